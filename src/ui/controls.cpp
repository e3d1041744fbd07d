/*
 * Builders for the windows' fixed-position controls: each goes through place, which names it, sets
 * its pixel box from twips and its font, then sets only the properties its kind needs. The
 * remaining functions adjust Tab order and colours of controls already built.
 */
#include "ui/controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <climits>

#include "ui/twips.h"
#include "ui/widgets.h"

namespace ui {

namespace {

// Returns the widget with the type it was given, so each builder can go on to set that type's own
// properties.
template <typename W>
W* place(W* widget, const QString& name, QRect box, const QFont& font)
{
    widget->setObjectName(name);
    // The twips box is converted to pixels by twipsRect and set as a fixed geometry; no layout
    // manages it.
    widget->setGeometry(twipsRect(box.x(), box.y(), box.width(), box.height()));
    widget->setFont(font);
    return widget;
}

} // namespace

QLabel* label(QWidget* parent, const QString& name, QRect box, const QString& text, const QFont& font,
              Qt::Alignment horizontal, Fill fill)
{
    auto* l = place(new FittingLabel(text, parent), name, box, font);
    // Text starts at the top so wrapped lines run downwards; plain text format shows the text
    // literally, never as rich text.
    l->setAlignment(horizontal | Qt::AlignTop);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    // Only opaque labels paint their background; transparent ones let the parent show through.
    l->setAutoFillBackground(fill == Fill::Opaque);
    return l;
}

QLabel* valueLabel(QWidget* parent, const QString& name, QRect box, const QString& text, const QFont& font,
                   Qt::Alignment horizontal, Fill fill)
{
    // As label, but without word wrap, so the text stays on one line.
    auto* l = place(new FittingLabel(text, parent), name, box, font);
    l->setAlignment(horizontal | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    l->setAutoFillBackground(fill == Fill::Opaque);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, QRect box, const QString& text, const QFont& font)
{
    auto* b = place(new Button(text, parent), name, box, font);
    // Neither default nor auto-default, so Enter does not press it, even when it has focus.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLineEdit* textBox(QWidget* parent, const QString& name, QRect box, const QString& text, const QFont& font,
                   Qt::Alignment horizontal)
{
    auto* e = place(new QLineEdit(text, parent), name, box, font);
    e->setAlignment(horizontal | Qt::AlignVCenter);
    // Lifts QLineEdit's default limit of 32767 characters.
    e->setMaxLength(INT_MAX);
    // No inner margins, so the text has the whole of a small box.
    e->setTextMargins(0, 0, 0, 0);
    return e;
}

QLineEdit* countBox(QWidget* parent, const QString& name, QRect box, const QString& text, const QFont& font)
{
    auto* e = place(new CountBox(text, parent), name, box, font);
    e->setAskedFont(font);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaxLength(INT_MAX);
    return e;
}

QRadioButton* option(QWidget* parent, const QString& name, QRect box, const QString& text, const QFont& font)
{
    return place(new QRadioButton(text, parent), name, box, font);
}

void setTabChain(const QList<QWidget*>& chain)
{
    // Each widget is chained to the next; a list of fewer than two does nothing.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void tabStopOnChecked(const QList<QRadioButton*>& group)
{
    // Captures the group by value, so the lambda keeps its own copy of the list.
    auto update = [group] {
        for (QRadioButton* option : group)
            option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton* option : group)
        QObject::connect(option, &QRadioButton::toggled, option, update);
    // Sets the policies for the current state before any toggle happens.
    update();
}

QGroupBox* frame(QWidget* parent, const QString& name, QRect box, const QString& caption, const QFont& font)
{
    return place(new Frame(caption, parent), name, box, font);
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette p = widget->palette();
    p.setColor(widget->backgroundRole(), colour);
    // Base is set too, because editable widgets such as line edits fill their field with Base
    // rather than the background role.
    p.setColor(QPalette::Base, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette p = widget->palette();
    p.setColor(widget->foregroundRole(), colour);
    // Text likewise covers widgets that draw their text in Text rather than the foreground role.
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

void setSingleBorder(QLabel* label)
{
    // A plain single-line rectangle, one pixel wide.
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    // QLabel indents the text of a framed label by half an "x", at the top
    // too, which pushes a small label's text into its bottom border.
    label->setIndent(0);
    label->setMargin(1);
}

} // namespace ui
