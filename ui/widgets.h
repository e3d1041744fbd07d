#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ui {

// A push button whose caption wraps onto further lines when it is wider than
// the button, as the windows' narrow buttons ("大画面表示") need.
class Button : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A frame: an etched border with its caption on the top line. Its controls
// are placed from the frame's own top-left corner.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui

namespace ui {

// A one-line label that keeps its box: a text wider (or taller) than the box
// is drawn in a smaller size of the label's font, just small enough to fit
// (down to minimumScale of the size; below that it is cut at the box's
// edge). The running cost at the cap must show whole in the face that stands
// in, and a title must not run into the border of a small framed label.
class FittingLabel : public QLabel {
    Q_OBJECT
public:
    explicit FittingLabel(const QString& text, QWidget* parent = nullptr, double minimumScale = 0.3);

    // The font the text is drawn in now.
    QFont drawnFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textArea() const;
    bool fits(const QFont& f, const QRect& area) const;

    double minimumScale_;
};

} // namespace ui
