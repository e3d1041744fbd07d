#pragma once

#include "ui/lazy_window.h"

class QLabel;

namespace full {

// The large display for a projector: the elapsed time, the target time and
// the running cost in 150-point digits. It holds no state of its own: the
// main window writes its texts and colours. Its close box discards it; the
// main window's next write creates it again.
class LargeDisplay : public ui::DiscardedOnClose {
    Q_OBJECT
public:
    // Its name (objectName), as the scenario runner knows it.
    static const QString name;

    explicit LargeDisplay(QWidget* mainWindow);

    QLabel* timeLabel() const { return timeLabel_; }
    QLabel* targetTimeLabel() const { return targetTimeLabel_; }
    QLabel* costLabel() const { return costLabel_; }

    // The back colour of the window and its three labels.
    void setBackColour(const QColor& colour);

private:
    QLabel* timeLabel_ = nullptr;
    QLabel* targetTimeLabel_ = nullptr;
    QLabel* costLabel_ = nullptr;
};

} // namespace full
