#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

namespace scenario {

// The named controls of a window: every descendant with an objectName,
// sorted by the names' code points.
QList<QObject*> namedControls(QWidget* window);

// The control of a window by its name, or nullptr.
QObject* control(QWidget* window, const QString& name);

// `dump` and `layout` lines of one window and its controls.
QStringList dumpWindow(const QString& name, QWidget* window);
QStringList layoutWindow(const QString& name, QWidget* window);

// A text as a JSON string.
QString jsonString(const QString& text);

} // namespace scenario
