#pragma once

#include "ui/lazy_window.h"

class QLabel;

namespace full {

// Form2, the large display for a projector: the elapsed time, the target
// time and the running cost in 150-point digits. It holds no state of its
// own: the main window writes its texts and colours. Its close box
// discards it; the main window's next write creates it again.
class LargeDisplay : public ui::DiscardedOnClose {
    Q_OBJECT
public:
    explicit LargeDisplay(QWidget* mainWindow);

    QLabel* bigtlab() const { return bigtlab_; }
    QLabel* bigmokutimelab() const { return bigmokutimelab_; }
    QLabel* bioglab1() const { return bioglab1_; }

    // The back colour of the window and its three labels.
    void setBackColour(const QColor& colour);

private:
    QLabel* bigtlab_ = nullptr;
    QLabel* bigmokutimelab_ = nullptr;
    QLabel* bioglab1_ = nullptr;
};

} // namespace full
