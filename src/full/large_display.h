#pragma once

#include <QPointer>

#include "shell/session.h"
#include "ui/composition.h"
#include "ui/lazy_window.h"

class QHideEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QScreen;
class QTimer;

namespace full {

// The large display for a projector: the elapsed time, the target time and
// the running cost in 150-point digits. It holds no state of its own: the
// main window writes its texts and colours. Its close box discards it; the
// main window's next write creates it again.
//
// Made larger (maximised, full screen) its composition grows as one to fill
// the window, centred. F11 and a double-click toggle full screen, Esc leaves
// it; over a full-screen display the mouse pointer hides once it has been
// still for two seconds. Grown, the cost stands in the middle of the room's
// view; its context menu offers full screen and closing (the only way to
// close it where no window manager gives it a close box).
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

    // Where the room sees it, before it is shown: maximised or full screen
    // on the screen where the user last had it so, when that screen is
    // there; else, when there is more than one screen, full screen on one
    // that does not hold the main window; else where it was drawn up to go.
    void openForTheRoom(const shell::DisplayPlace& last);
    // Where it is now, to be remembered.
    shell::DisplayPlace place() const;

    // Full screen, or back to the state it had before.
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!isFullScreen()); }

    // The factor its composition is drawn at (1 as drawn up).
    double scale() const;

signals:
    // It is put away (its close box, the program's end): where it was.
    void leaving(const shell::DisplayPlace& place);

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void watchPointer();
    void alignCost();
    // Its screen went away (the projector unplugged): back, windowed and
    // whole, on the main window's screen.
    void comeBack();

    QPointer<QWidget> mainWindow_;
    QPointer<QScreen> room_;

    ui::Composition* composition_ = nullptr;
    QTimer* pointerWatch_ = nullptr;
    QPoint pointerAt_;
    int stillTicks_ = 0;
    bool maximisedBefore_ = false;

    QLabel* timeLabel_ = nullptr;
    QLabel* targetTimeLabel_ = nullptr;
    QLabel* costLabel_ = nullptr;
};

} // namespace full
