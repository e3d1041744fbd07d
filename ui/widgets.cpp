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
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                          QPalette::ButtonText);
}

void Frame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineY = metrics.height() / 2;
    const QRect border = rect().adjusted(0, lineY, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.adjusted(1, 1, 0, 0));

    if (title().isEmpty())
        return;
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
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

QFont FittingLabel::drawnFont() const
{
    QFont f = font();
    const int available = contentsRect().width() - 2 * margin();
    const int needed = QFontMetrics(f).horizontalAdvance(text());
    if (needed <= available || needed <= 0)
        return f;
    const int size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    const int smallest = std::max(1, int(size * minimumScale_));
    int fitted = std::max(smallest, size * available / needed);
    // Proportional faces do not scale exactly: step down until it fits.
    for (f.setPixelSize(fitted); fitted > smallest && QFontMetrics(f).horizontalAdvance(text()) > available;)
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
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(f);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), text(), foregroundRole());
}

} // namespace ui
