#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ui {

// Controls placed at a fixed box given in twips, named as the windows'
// layouts name them (the name is the objectName). Nothing moves or grows.

enum class Fill { Transparent, Opaque };

// A label: one or more lines from the top, wrapped at the box's width.
QLabel* label(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font,
              Qt::Alignment horizontal = Qt::AlignLeft, Fill fill = Fill::Opaque);
// A one-line label for a value (an amount, a time, a title): a text wider than
// the box is drawn smaller rather than cut.
QLabel* valueLabel(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font,
                   Qt::Alignment horizontal = Qt::AlignLeft, Fill fill = Fill::Opaque);
QPushButton* button(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font);
QLineEdit* textBox(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font,
                   Qt::Alignment horizontal = Qt::AlignLeft);
QRadioButton* option(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font);
QGroupBox* frame(QWidget* parent, const QString& name, QRect twipsBox, const QString& caption, const QFont& font);

// Paints the widget's box in colour (opaque labels, windows).
void setBackground(QWidget* widget, const QColor& colour);
void setTextColour(QWidget* widget, const QColor& colour);
// A thin single-line border around a label.
void setSingleBorder(QLabel* label);

} // namespace ui
