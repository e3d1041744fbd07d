#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

// A filled rectangle with a one-pixel border in the window text colour,
// drawn inside its box. It sits behind transparent labels.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);

    QColor fillColour() const { return fill_; }
    void setFillColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::white;
};

} // namespace ui
