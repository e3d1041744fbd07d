/*
 * Paints a box filled with the fill colour and outlined one pixel in the window text colour; an
 * unchanged colour skips the repaint, and mouse events pass through.
 */
#include "ui/shape.h"

#include <QPainter>

namespace ui {

Shape::Shape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void Shape::setFillColour(const QColor& colour)
{
    if (fill_ == colour)
        return;
    fill_ = colour;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace ui
