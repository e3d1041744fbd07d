/*
 * Draws three widgets by hand: a button that splits a blank-free caption at its middle, an etched
 * frame with its caption on the top line, and a label that shrinks its font until its line fits.
 */
#include "ui/widgets.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ui {

void Button::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QString caption = option.text;
    // The caption is cleared so the style draws only the bevel; the text is drawn afterwards into
    // the contents area, with its own break.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A caption without blanks (Japanese) that needs two lines is broken in
    // the middle, "大画面" over "表示", not after as many characters as fit.
    if (!caption.contains(u' ') && caption.size() > 1
        && painter.fontMetrics().horizontalAdvance(caption) > area.width())
        caption.insert((caption.size() + 1) / 2, u'\n');
    // With the break at (size + 1) / 2, a five-character caption splits after its third, three
    // over two; TextWordWrap wraps any caption that has blanks.
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                          QPalette::ButtonText);
}

void Frame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The border starts half a line down so the caption's text sits centred on its top edge.
    const int lineY = metrics.height() / 2;
    const QRect border = rect().adjusted(0, lineY, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    // A dark line, then a light one a pixel further in, gives the etched look.
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.adjusted(1, 1, 0, 0));

    if (title().isEmpty())
        return;
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    // The caption's box is filled with the window colour to hide the border under it: 6 px in, 4
    // px wider than the text.
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

} // namespace ui

namespace ui {

FittingLabel::FittingLabel(const QString& text, QWidget* parent, double minimumScale)
    : QLabel(text, parent), minimumScale_(minimumScale)
{
    setWordWrap(false);
}

QRect FittingLabel::textArea() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

bool FittingLabel::fits(const QFont& f, const QRect& area) const
{
    // The whole width, and the whole height of the ink.
    const QFontMetrics metrics(f);
    return metrics.horizontalAdvance(text()) <= area.width()
           && (text().isEmpty() || metrics.tightBoundingRect(text()).height() <= area.height());
}

QFont FittingLabel::drawnFont() const
{
    QFont f = font();
    const QRect area = textArea();
    if (text().isEmpty() || fits(f, area))
        return f;
    const int size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    const int smallest = std::max(1, int(size * minimumScale_));
    const int needed = QFontMetrics(f).horizontalAdvance(text());
    // The first guess scales the size by width: a 12 px font needing 150 px in a 100 px area
    // starts at 12 * 100 / 150 = 8 px, never below smallest.
    int fitted = needed > area.width() ? std::max(smallest, size * area.width() / needed) : size;
    // Proportional faces do not scale exactly: step down until it fits.
    for (f.setPixelSize(fitted); fitted > smallest && !fits(f, area);)
        f.setPixelSize(--fitted);
    return f;
}

void FittingLabel::paintEvent(QPaintEvent* event)
{
    const QFont f = drawnFont();
    if (f == font()) {
        QLabel::paintEvent(event);
        return;
    }
    // Drawn smaller: centred on the line, where the text's own size left it.
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(f);
    const Qt::Alignment align = (alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter;
    style()->drawItemText(&painter, textArea(), int(align), palette(), isEnabled(), text(), foregroundRole());
}

} // namespace ui
