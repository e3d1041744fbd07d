#include "full/large_display.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/twips.h"

namespace full {

namespace {

// The names the labels carry (objectName).
namespace names {
const QString timeLabel = QStringLiteral("bigtlab");
const QString targetTimeLabel = QStringLiteral("bigmokutimelab");
const QString costLabel = QStringLiteral("bioglab1");
} // namespace names

// How a place's mode is written in the settings.
const QString windowMode = QStringLiteral("window");
const QString maximisedMode = QStringLiteral("maximised");
const QString fullScreenMode = QStringLiteral("full-screen");

// Where it is drawn up to go on its screen, and its client area (twips).
const QRect drawnUpBox{2160, 1650, 14280, 8745};
const QPoint drawnUpPlace(ui::px(drawnUpBox.x()), ui::px(drawnUpBox.y()));

// The pointer hides over a full-screen display once still this long; where
// it is is looked at this often.
constexpr int pointerStillMs = 2000;
constexpr int pointerWatchMs = 250;

} // namespace

const QString LargeDisplay::name = QStringLiteral("Form2");

LargeDisplay::LargeDisplay(QWidget* mainWindow)
    : ui::DiscardedOnClose(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    mainWindow_ = mainWindow;
    setObjectName(name);
    setWindowTitle(QStringLiteral("ミルトア　大画面表示"));
    ui::placeWindow(this, drawnUpBox, mainWindow);
    // The edges do not make it smaller, but it may grow: window managers
    // offer the maximise box only to a window they may resize.
    setMinimumSize(size());

    using ui::face::pGothic;
    timeLabel_ = ui::valueLabel(this, names::timeLabel, {600, 480, 5055, 1095}, {}, ui::font(pGothic, 36));
    // Lies over the time where the two boxes meet.
    targetTimeLabel_ = ui::valueLabel(this, names::targetTimeLabel, {840, 1320, 4815, 495}, {},
                                      ui::font(ui::face::pMincho, 18), Qt::AlignRight);
    ui::setTextColour(targetTimeLabel_, QColor(0x80, 0x80, 0x80));
    costLabel_ = ui::valueLabel(this, names::costLabel, {480, 4200, 13695, 4215}, QStringLiteral("0円"),
                                ui::font(pGothic, 150), Qt::AlignRight);

    setBackColour(QApplication::palette().color(QPalette::Button));

    composition_ = new ui::Composition(this, ui::Composition::Size::Follow);
    pointerWatch_ = new QTimer(this);
    pointerWatch_->setInterval(pointerWatchMs);
    connect(pointerWatch_, &QTimer::timeout, this, &LargeDisplay::watchPointer);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* gone) {
        if (gone == room_ && isVisible())
            QTimer::singleShot(0, this, &LargeDisplay::comeBack); // once Qt has moved its windows
    });
}

void LargeDisplay::openForTheRoom(const shell::DisplayPlace& last)
{
    QScreen* home = mainWindow_ ? mainWindow_->screen() : QGuiApplication::primaryScreen();
    room_ = nullptr;
    maximisedBefore_ = false;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* lastScreen = nullptr;
    for (QScreen* screen : screens)
        if (!last.mode.isEmpty() && screen->name() == last.screen)
            lastScreen = screen;
    if (lastScreen && (last.mode == fullScreenMode || last.mode == maximisedMode)) {
        room_ = lastScreen;
        move(room_->geometry().topLeft() + drawnUpPlace);
        setWindowState(last.mode == fullScreenMode ? Qt::WindowFullScreen : Qt::WindowMaximized);
        return;
    }
    if (lastScreen && last.mode == windowMode)
        return; // as a window, where it was drawn up to go
    for (QScreen* screen : screens) {
        if (screen != home) {
            room_ = screen;
            break;
        }
    }
    if (!room_)
        return;
    move(room_->geometry().center() - QPoint(width() / 2, height() / 2));
    setWindowState(Qt::WindowFullScreen);
}

shell::DisplayPlace LargeDisplay::place() const
{
    return {screen() ? screen()->name() : QString(), isFullScreen()  ? fullScreenMode
                                                     : isMaximized() ? maximisedMode
                                                                     : windowMode};
}

void LargeDisplay::hideEvent(QHideEvent* event)
{
    // Put away by the program or the user, not minimised.
    if (!event->spontaneous())
        emit leaving(place());
    ui::DiscardedOnClose::hideEvent(event);
}

void LargeDisplay::comeBack()
{
    room_ = nullptr;
    setWindowState(Qt::WindowNoState);
    QScreen* home = mainWindow_ ? mainWindow_->screen() : QGuiApplication::primaryScreen();
    if (!home)
        return;
    resize(composition_->drawnUp());
    // Where it was drawn up to go on that screen, moved the least to be whole.
    const QRect available = home->availableGeometry();
    const QRect wanted(home->geometry().topLeft() + drawnUpPlace, size());
    move(ui::fitFrame(wanted, available).topLeft());
    show();
}

double LargeDisplay::scale() const { return composition_->factor(); }

void LargeDisplay::setFullScreen(bool on)
{
    if (on == isFullScreen())
        return;
    if (on) {
        maximisedBefore_ = isMaximized();
        showFullScreen();
    } else if (maximisedBefore_) {
        showMaximized();
    } else {
        showNormal();
    }
}

void LargeDisplay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier)
        toggleFullScreen();
    else if (event->key() == Qt::Key_Escape && isFullScreen())
        setFullScreen(false);
    else
        ui::DiscardedOnClose::keyPressEvent(event);
}

void LargeDisplay::mouseDoubleClickEvent(QMouseEvent*) { toggleFullScreen(); }

void LargeDisplay::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // The pointer is watched only while the display fills a screen.
        if (isFullScreen()) {
            pointerAt_ = QCursor::pos();
            stillTicks_ = 0;
            pointerWatch_->start();
        } else {
            pointerWatch_->stop();
            unsetCursor();
        }
        alignCost();
    }
    ui::DiscardedOnClose::changeEvent(event);
}

void LargeDisplay::resizeEvent(QResizeEvent* event)
{
    ui::DiscardedOnClose::resizeEvent(event);
    alignCost(); // the composition has followed the new size by now
}

void LargeDisplay::alignCost()
{
    // Made large for the room (maximised or full screen, on a small screen
    // too, or grown), the cost stands in the middle; as a window, where it
    // was drawn up.
    const bool forTheRoom = isMaximized() || isFullScreen() || scale() > 1;
    const Qt::Alignment vertical = costLabel_->alignment() & Qt::AlignVertical_Mask;
    costLabel_->setAlignment(vertical | (forTheRoom ? Qt::AlignHCenter : Qt::AlignRight));
}

void LargeDisplay::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* fullScreen = menu.addAction(QStringLiteral("全画面表示"));
    fullScreen->setCheckable(true);
    fullScreen->setChecked(isFullScreen());
    fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    menu.addSeparator();
    QAction* closing = menu.addAction(QStringLiteral("閉じる"));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == fullScreen)
        toggleFullScreen();
    else if (chosen == closing)
        close();
}

void LargeDisplay::watchPointer()
{
    const QPoint at = QCursor::pos();
    if (at != pointerAt_) {
        pointerAt_ = at;
        stillTicks_ = 0;
        unsetCursor();
    } else if (++stillTicks_ == pointerStillMs / pointerWatchMs) {
        setCursor(Qt::BlankCursor);
    }
}

void LargeDisplay::setBackColour(const QColor& colour)
{
    for (QWidget* area : {static_cast<QWidget*>(this), static_cast<QWidget*>(timeLabel_),
                          static_cast<QWidget*>(targetTimeLabel_), static_cast<QWidget*>(costLabel_)})
        ui::setBackground(area, colour);
}

} // namespace full
