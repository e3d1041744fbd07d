#include "ui/widgets.h"

#include "ui/app.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

int pixelSizeOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

int smallestPixelSize(int size) { return std::max(1, int(std::ceil(size * FittingLabel::smallestScale))); }

} // namespace

void Button::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    QFont f = font();
    const QFontMetrics metrics(f);
    if (metrics.horizontalAdvance(caption) > area.width() && caption.size() > 1) {
        // A caption without blanks (Japanese) that needs two lines is broken
        // in the middle, "大画面" over "表示", not after as many characters as
        // fit; where two lines do not fit either, it is drawn smaller.
        const QString broken = caption.contains(u' ') ? caption
                                                      : caption.left((caption.size() + 1) / 2) + u'\n'
                                                            + caption.mid((caption.size() + 1) / 2);
        const QRect twoLines = metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, broken);
        if (area.contains(twoLines)) {
            caption = broken;
        } else {
            const int size = pixelSizeOf(f);
            for (int s = size;
                 s > smallestPixelSize(size) && QFontMetrics(f).horizontalAdvance(caption) > area.width();)
                f.setPixelSize(--s);
            painter.setFont(f);
        }
    }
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

namespace {

// Where a text's ink and advance lie, from its baseline's start: the box
// that must fit, and the ink alone (its vertical extent).
struct Extent {
    QRect box;
    QRect ink;
};

// At a fractional pixel ratio (150 %) glyphs are drawn at fractional pixel
// sizes that whole-pixel metrics round away, so the ink is measured in
// fractions and given the device pixel that antialiasing adds on each side.
Extent extentOf(const QFont& font, const QString& text, qreal ratio)
{
    QRect ink;
    int advance = 0;
    if (ratio == std::round(ratio)) {
        const QFontMetrics metrics(font);
        ink = metrics.tightBoundingRect(text);
        advance = metrics.horizontalAdvance(text);
    } else {
        const QFontMetricsF metrics(font);
        const qreal spill = 1 / ratio;
        ink = metrics.tightBoundingRect(text).adjusted(-spill, -spill, spill, spill).toAlignedRect();
        advance = int(std::ceil(metrics.horizontalAdvance(text)));
    }
    const int left = std::min(0, ink.left());
    const int right = std::max(advance, ink.right() + 1);
    return {QRect(left, ink.top(), right - left, ink.height()), ink};
}

QFont regularFont(const QFont& font)
{
    QFont regular = font;
    regular.setFamily(faceName(font));
    regular.setBold(false);
    return regular;
}

bool fits(const Extent& extent, const QRect& area)
{
    return extent.box.width() <= area.width() && extent.box.height() <= area.height();
}

} // namespace

FittingLabel::FittingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(false); }

QRect FittingLabel::textArea() const
{
    // The ink stays at least a pixel off the box's edge.
    const int m = std::max(margin(), 1);
    QRect area = contentsRect().adjusted(m, m, -m, -m);
    // Whatever of the box lies outside its frame or its window is not seen.
    QPoint offset;
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        area &= w->parentWidget()->rect().translated(-offset);
    }
    if (lower_ && !lower_->isHidden() && lower_->parentWidget() == parentWidget()) {
        const Drawn below = lower_->drawn();
        if (!below.text.isEmpty() && below.block.isNull()) {
            const QRect ink = extentOf(below.font, below.text, lower_->devicePixelRatioF())
                                  .ink.translated(below.baseline + lower_->pos() - pos());
            if (ink.left() <= area.right() && ink.right() >= area.left() && ink.top() <= area.bottom() + 1)
                area.setBottom(std::min(area.bottom(), ink.top() - 2));
        }
    }
    return area;
}

void FittingLabel::keepAbove(FittingLabel* lower)
{
    lower_ = lower;
    lowerText_ = lower->text();
    lower->installEventFilter(this);
}

bool FittingLabel::eventFilter(QObject* watched, QEvent* event)
{
    // A label's new text is painted next: this one follows it.
    if (watched == lower_ && event->type() == QEvent::Paint && lower_->text() != lowerText_) {
        lowerText_ = lower_->text();
        update();
    }
    return QLabel::eventFilter(watched, event);
}

FittingLabel::Drawn FittingLabel::drawn() const
{
    Drawn d{font(), text(), {}, {}, false};
    const QRect area = textArea();
    if (d.text.isEmpty() || area.isEmpty())
        return d;
    const int size = pixelSizeOf(d.font);
    const int smallest = smallestPixelSize(size);

    const qreal ratio = devicePixelRatioF();
    Extent extent = extentOf(d.font, d.text, ratio);
    if (wordWrap() && extent.box.width() > area.width()) {
        // Wrapped onto lines from the top: as large as the lines fit the box.
        const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap;
        auto height = [&](const QFont& f) { return QFontMetrics(f).boundingRect(area, flags, d.text).height(); };
        for (int s = size; height(d.font) > area.height() && s > smallest;)
            d.font.setPixelSize(--s);
        d.block = area;
        return d;
    }
    for (int s = size; !fits(extent, area) && s > smallest;) {
        d.font.setPixelSize(--s);
        extent = extentOf(d.font, d.text, ratio);
    }
    const QFontMetrics metrics(d.font);
    if (extent.box.width() > area.width()) {
        d.text = metrics.elidedText(d.text, Qt::ElideRight, area.width());
        d.cut = true;
        extent = extentOf(d.font, d.text, ratio);
    }

    int x = area.left() - extent.box.left();
    if (alignment() & Qt::AlignRight)
        x = area.right() + 1 - (extent.box.left() + extent.box.width());
    else if (alignment() & Qt::AlignHCenter)
        x = area.left() + (area.width() - extent.box.width()) / 2 - extent.box.left();

    // Where the label's alignment puts the line, then moved the least that
    // keeps the ink inside the area. The line is that of the face's regular
    // stand-in, whose proportions are those the layouts were drawn up for
    // (the bold stand-ins stand much taller).
    const QFontMetrics line(regularFont(d.font));
    int baseline = area.top() + line.ascent();
    if (alignment() & Qt::AlignVCenter)
        baseline = area.top() + (area.height() - line.height()) / 2 + line.ascent();
    else if (alignment() & Qt::AlignBottom)
        baseline = area.bottom() + 1 - line.descent();
    const int inkTop = baseline + extent.ink.top();
    const int inkBottom = baseline + extent.ink.bottom();
    if (extent.ink.height() > area.height())
        baseline = area.top() + (area.height() - extent.ink.height()) / 2 - extent.ink.top();
    else if (inkBottom > area.bottom())
        baseline -= inkBottom - area.bottom();
    else if (inkTop < area.top())
        baseline += area.top() - inkTop;
    d.baseline = QPoint(x, baseline);
    return d;
}

void FittingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const Drawn d = drawn();
    if (d.text.isEmpty() || textArea().isEmpty())
        return;
    painter.setFont(d.font);
    painter.setPen(palette().color(foregroundRole()));
    if (!d.block.isNull())
        painter.drawText(d.block, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap,
                         d.text);
    else
        painter.drawText(d.baseline, d.text);
}

bool FittingLabel::event(QEvent* event)
{
    // A text cut with "…" shows whole in its tooltip.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const Drawn d = drawn();
        if (d.cut)
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

CountBox::CountBox(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    // Its own one-pixel border in place of the style's frame, which takes
    // room that four digits need.
    setFrame(false);
    connect(this, &QLineEdit::textChanged, this, &CountBox::fitText);
}

void CountBox::setAskedFont(const QFont& font)
{
    asked_ = font;
    QWidget::setFont(font);
    fitText();
}

int CountBox::textWidth() const
{
    // QLineEdit keeps two pixels on either side of the text, and one for the cursor.
    const QMargins margins = textMargins();
    return contentsRect().width() - margins.left() - margins.right() - 2 * 2 - 1;
}

void CountBox::fitText()
{
    QFont f = asked_;
    const int size = pixelSizeOf(asked_);
    const int smallest = smallestPixelSize(size);
    const int room = textWidth();
    for (int s = size; s > smallest && QFontMetrics(f).horizontalAdvance(text()) > room;)
        f.setPixelSize(--s);
    if (f != font())
        QWidget::setFont(f);
}

void CountBox::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fitText();
}

void CountBox::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QColor outline = hasFocus() ? palette().color(QPalette::Highlight)
                                      : palette().color(QPalette::Window).darker(140);
    painter.setPen(outline);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QFont askedFont(const QWidget* widget)
{
    if (auto* box = qobject_cast<const CountBox*>(widget))
        return box->askedFont();
    return widget->font();
}

} // namespace ui
