#pragma once

#include "ui/lazy_window.h"

class QLabel;

namespace mini {

// Form5, the price window: a small white strip that stays above all other
// windows with the running cost, the elapsed time and a status word. It
// holds no state of its own; its close box discards it, and the bar's next
// write creates it again.
class PriceWindow : public ui::DiscardedOnClose {
    Q_OBJECT
public:
    explicit PriceWindow(QWidget* bar);

    QLabel* labbikou() const { return labbikou_; }
    QLabel* timelab() const { return timelab_; }
    QLabel* label3() const { return label3_; }

private:
    QLabel* labbikou_ = nullptr;
    QLabel* timelab_ = nullptr;
    QLabel* label3_ = nullptr;
};

} // namespace mini
