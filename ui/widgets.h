#pragma once

#include <QGroupBox>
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
