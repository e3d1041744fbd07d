/*
 * Scales a window's controls together by one factor, so the window shrinks to fit a screen or
 * grows with a resizable window. The constructor records the window's drawn-up size, its size
 * limits and each control's box and font, and every later scaling starts from that record, so
 * factors never compound. Controls added after construction are not in the record.
 */
#include "ui/composition.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

Composition::Composition(QWidget* window, Size size)
    : QObject(window), window_(window), size_(size), drawnUp_(window->size()), minimum_(window->minimumSize()),
      maximum_(window->maximumSize())
{
    setObjectName(QStringLiteral("composition"));
    // Child windows parented here are skipped; every other descendant, at any depth, is recorded.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isWindow())
            continue;
        parts_.append({widget, widget->geometry(), widget->font(), widget->testAttribute(Qt::WA_SetFont),
                       widget->parentWidget() == window});
    }
    window->installEventFilter(this);
}

Composition* Composition::of(const QWidget* window)
{
    // Found by the object name the constructor sets, among direct children only.
    return window->findChild<Composition*>(QStringLiteral("composition"), Qt::FindDirectChildrenOnly);
}

double Composition::factorFor(QSize drawnUp, QSize area)
{
    if (drawnUp.isEmpty() || area.isEmpty())
        return 1.0;
    // The tighter axis wins: drawn up at 400×300 in an area of 200×300 gives min(0.5, 1.0) = 0.5.
    return std::min(double(area.width()) / drawnUp.width(), double(area.height()) / drawnUp.height());
}

void Composition::fitInto(QSize room)
{
    // Capped at 1, so fitting only ever shrinks; an unchanged factor does nothing.
    const double f = std::min(1.0, factorFor(drawnUp_, room));
    if (f == fitted_)
        return;
    fitted_ = f;
    const QSize size(int(std::floor(drawnUp_.width() * f)), int(std::floor(drawnUp_.height() * f)));
    const auto scaled = [f](QSize limit, QSize drawn) {
        return QSize(limit.width() == drawn.width() ? int(std::floor(limit.width() * f)) : limit.width(),
                     limit.height() == drawn.height() ? int(std::floor(limit.height() * f)) : limit.height());
    };
    // The limits that were the drawn-up size (a fixed size, or a window
    // that may only grow) move with it.
    window_->setMinimumSize(f == 1.0 ? minimum_ : scaled(minimum_, drawnUp_).boundedTo(size));
    window_->setMaximumSize(f == 1.0 ? maximum_ : scaled(maximum_, drawnUp_).expandedTo(size));
    window_->resize(size);
    // A Follow window is rescaled by eventFilter when the resize reaches it.
    if (size_ == Size::Fixed)
        apply(f);
}

bool Composition::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Resize && size_ == Size::Follow)
        apply(factorFor(drawnUp_, window_->size()));
    return QObject::eventFilter(watched, event);
}

void Composition::apply(double f)
{
    factor_ = f;
    // Nothing was ever moved, so nothing needs restoring.
    if (f == 1.0 && !scaled_)
        return; // as drawn up, untouched
    scaled_ = f != 1.0;
    // Centres the scaled composition: a 1000×600 window drawn up at 400×300 gets f = 2 and offset
    // ((1000 − 800) / 2, 0) = (100, 0).
    const QPoint offset = f == 1.0 ? QPoint()
                                   : QPoint(int(std::lround((window_->width() - drawnUp_.width() * f) / 2)),
                                            int(std::lround((window_->height() - drawnUp_.height() * f) / 2)));
    for (const Part& part : parts_) {
        // A control deleted since construction is skipped.
        if (!part.widget)
            continue;
        if (f == 1.0) {
            part.widget->setGeometry(part.box);
            part.widget->setFont(part.ownFont ? part.font : QFont());
            continue;
        }
        // Edges scaled, not sizes, so that controls that meet stay met.
        const int left = int(std::lround(part.box.x() * f));
        const int top = int(std::lround(part.box.y() * f));
        // With f = 1.5, a box at x 10 of width 15 spans lround(15) to lround(37.5), that is 15 to
        // 38; a neighbour starting at x 25 also starts at 38.
        const int right = int(std::lround((part.box.x() + part.box.width()) * f));
        const int bottom = int(std::lround((part.box.y() + part.box.height()) * f));
        QRect box(left, top, right - left, bottom - top);
        // Controls inside frames are placed relative to their already scaled parent, so only the
        // window's direct children take the offset.
        if (part.topLevel)
            box.translate(offset);
        part.widget->setGeometry(box);
        QFont font = part.font;
        // Point sizes scale fractionally; pixel sizes are rounded and kept at least 1.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * f);
        else if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * f))));
        part.widget->setFont(font);
    }
}

} // namespace ui
