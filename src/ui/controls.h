#pragma once

#include <QColor>
#include <QFont>
#include <QList>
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

// A label: one line, or more from the top, wrapped at the box's width.
QLabel* label(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font,
              Qt::Alignment horizontal = Qt::AlignLeft, Fill fill = Fill::Opaque);
// A one-line label for a value (an amount, a time, a title): drawn whole
// inside its box, smaller where it must be, else cut with "…".
QLabel* valueLabel(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font,
                   Qt::Alignment horizontal = Qt::AlignLeft, Fill fill = Fill::Opaque);
QPushButton* button(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font);
QLineEdit* textBox(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font,
                   Qt::Alignment horizontal = Qt::AlignLeft);
// A grade's count box: right-aligned, with narrow margins; a count of four
// digits shows whole.
QLineEdit* countBox(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font);
QRadioButton* option(QWidget* parent, const QString& name, QRect twipsBox, const QString& text, const QFont& font);
// Tab goes from each widget to the next, in this order.
void setTabChain(const QList<QWidget*>& chain);
// In a group of options Tab stops at the selected one, whichever it is (the
// arrow keys move within the group).
void tabStopOnChecked(const QList<QRadioButton*>& group);
QGroupBox* frame(QWidget* parent, const QString& name, QRect twipsBox, const QString& caption, const QFont& font);

// Paints the widget's box in colour (opaque labels, windows).
void setBackground(QWidget* widget, const QColor& colour);
void setTextColour(QWidget* widget, const QColor& colour);
// A thin single-line border around a label.
void setSingleBorder(QLabel* label);

} // namespace ui
