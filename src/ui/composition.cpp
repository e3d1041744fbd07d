#include "ui/composition.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

Composition::Composition(QWidget* window) : QObject(window), window_(window), drawnUp_(window->size())
{
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isWindow())
            continue;
        parts_.append({widget, widget->geometry(), widget->font(), widget->testAttribute(Qt::WA_SetFont),
                       widget->parentWidget() == window});
    }
    window->installEventFilter(this);
}

double Composition::factorFor(QSize drawnUp, QSize area)
{
    if (drawnUp.isEmpty() || area.isEmpty())
        return 1.0;
    // Only larger: a window smaller than drawn up shows its composition as
    // drawn up from the top-left corner.
    return std::max(1.0, std::min(double(area.width()) / drawnUp.width(), double(area.height()) / drawnUp.height()));
}

bool Composition::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

void Composition::apply()
{
    factor_ = factorFor(drawnUp_, window_->size());
    const double f = factor_;
    if (f == 1.0 && !scaled_)
        return; // as drawn up, untouched
    scaled_ = f != 1.0;
    const QPoint offset = f == 1.0 ? QPoint()
                                   : QPoint(int(std::lround((window_->width() - drawnUp_.width() * f) / 2)),
                                            int(std::lround((window_->height() - drawnUp_.height() * f) / 2)));
    for (const Part& part : parts_) {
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
        const int right = int(std::lround((part.box.x() + part.box.width()) * f));
        const int bottom = int(std::lround((part.box.y() + part.box.height()) * f));
        QRect box(left, top, right - left, bottom - top);
        if (part.topLevel)
            box.translate(offset);
        part.widget->setGeometry(box);
        QFont font = part.font;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * f);
        else if (font.pixelSize() > 0)
            font.setPixelSize(int(std::lround(font.pixelSize() * f)));
        part.widget->setFont(font);
    }
}

} // namespace ui
