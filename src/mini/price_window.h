#pragma once

#include "ui/lazy_window.h"

class QLabel;

namespace mini {

// The price window: a small white strip that stays above all other windows
// with the running cost, the elapsed time and a status word. It holds no
// state of its own; its close box discards it, and the bar's next write
// creates it again.
class PriceWindow : public ui::DiscardedOnClose {
    Q_OBJECT
public:
    // Its name (objectName), as the scenario runner knows it.
    static const QString name;

    explicit PriceWindow(QWidget* bar);

    QLabel* statusLabel() const { return statusLabel_; }
    QLabel* timeLabel() const { return timeLabel_; }
    QLabel* amountLabel() const { return amountLabel_; }

private:
    QLabel* statusLabel_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QLabel* amountLabel_ = nullptr;
};

} // namespace mini
