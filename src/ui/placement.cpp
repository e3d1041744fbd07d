#include "ui/placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/composition.h"
#include "ui/twips.h"

namespace ui {

namespace {

int fitSpan(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

double distance(const QPoint& a, const QPoint& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

bool keepingOnScreen = true;

} // namespace

QRect fitFrame(const QRect& frame, const QRect& available)
{
    return {QPoint(fitSpan(frame.x(), frame.width(), available.x(), available.width()),
                   fitSpan(frame.y(), frame.height(), available.y(), available.height())),
            frame.size()};
}

QRect placeFrame(const QRect& wanted, const QRect& available, const std::optional<QRect>& avoid, bool avoidAlways)
{
    if (available.contains(wanted) && !(avoidAlways && avoid && wanted.intersects(*avoid)))
        return wanted;
    const QRect fitted = fitFrame(wanted, available);
    if (!avoid || !fitted.intersects(*avoid))
        return fitted;
    // Beside the avoided frame: below, above, right or left of it, whichever
    // is nearest to where the window was to go.
    const std::array<QPoint, 4> beside{{
        {wanted.x(), avoid->bottom() + 1},
        {wanted.x(), avoid->top() - wanted.height()},
        {avoid->right() + 1, wanted.y()},
        {avoid->left() - wanted.width(), wanted.y()},
    }};
    std::optional<QRect> best;
    for (const QPoint& place : beside) {
        const QRect candidate = fitFrame(QRect(place, wanted.size()), available);
        if (candidate.intersects(*avoid) || !available.contains(candidate))
            continue;
        if (!best || distance(candidate.topLeft(), wanted.topLeft()) < distance(best->topLeft(), wanted.topLeft()))
            best = candidate;
    }
    return best.value_or(fitted);
}

QRect roomBeside(const QRect& available, const QRect& onTop)
{
    const QRect covered = available.intersected(onTop);
    if (covered.isEmpty())
        return available;
    const std::array<QRect, 4> rooms{{
        QRect(QPoint(available.left(), covered.bottom() + 1), available.bottomRight()),
        QRect(available.topLeft(), QPoint(available.right(), covered.top() - 1)),
        QRect(QPoint(covered.right() + 1, available.top()), available.bottomRight()),
        QRect(available.topLeft(), QPoint(covered.left() - 1, available.bottom())),
    }};
    const auto area = [](const QRect& room) { return room.isValid() ? qint64(room.width()) * room.height() : 0; };
    return *std::max_element(rooms.begin(), rooms.end(),
                             [&area](const QRect& a, const QRect& b) { return area(a) < area(b); });
}

namespace {

QMargins frameMargins(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Watches one window: places it when it is first shown, and again when the
// window manager's frame around it appears (its size is known only then,
// and Qt reports no event for it: the window is looked at for a moment).
class ScreenKeeper : public QObject {
public:
    ScreenKeeper(QWidget* window, QWidget* mainWindow, std::optional<QPoint> twipsTopLeft, Overlap overlap)
        : QObject(window), window_(window), main_(mainWindow), twips_(twipsTopLeft), overlap_(overlap)
    {
        window->installEventFilter(this);
        watch_.setInterval(40);
        connect(&watch_, &QTimer::timeout, this, &ScreenKeeper::watchFrame);
        // After a few seconds the window is left alone, whatever its frame.
        giveUp_.setSingleShot(true);
        giveUp_.setInterval(3000);
        connect(&giveUp_, &QTimer::timeout, &watch_, &QTimer::stop);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show && !placed_) {
            placed_ = true;
            // Shown maximised or full screen, it is where it was put.
            if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
                return false;
            // A window without a place of its own (a dialog) is given one by
            // Qt after this event, centred on its parent: it is taken then.
            if (twips_) {
                wantedClient_ = wantedClient();
                place(estimatedMargins());
            } else {
                placeLater_ = true;
            }
            giveUp_.start();
            watch_.start();
        }
        return false;
    }

private:
    void watchFrame()
    {
        // Once the frame is there and stays, or the user or the window
        // manager has taken the window over (maximised, minimised), the
        // window is left alone.
        if (!window_->isVisible() || window_->windowState() != Qt::WindowNoState) {
            watch_.stop();
            return;
        }
        const QMargins now = frameMargins(window_);
        if (placeLater_) {
            placeLater_ = false;
            wantedClient_ = window_->geometry().topLeft();
            place(now);
            return;
        }
        if (now != margins_) {
            place(now);
            steady_ = 0;
        } else if (!now.isNull() && ++steady_ > 5) {
            watch_.stop();
        }
    }

    QScreen* screen() const
    {
        if (main_ && main_ != window_ && main_->screen())
            return main_->screen();
        return QGuiApplication::primaryScreen();
    }

    QPoint wantedClient() const
    {
        if (!twips_)
            return window_->geometry().topLeft();
        QScreen* s = screen();
        const QPoint origin = s ? s->geometry().topLeft() : QPoint();
        return origin + QPoint(px(twips_->x()), px(twips_->y()));
    }

    // Before the window manager has framed the window: as the main window is
    // framed, when it is.
    QMargins estimatedMargins() const
    {
        const QMargins own = frameMargins(window_);
        if (!own.isNull() || !main_ || main_ == window_ || !main_->isVisible())
            return own;
        return frameMargins(main_);
    }

    void place(const QMargins& margins)
    {
        margins_ = margins;
        QScreen* s = screen();
        if (!s)
            return;
        // A main window that stays on top of every window (the mini bar),
        // and the program's other windows that do (its price window), would
        // hide what it opens: that goes beside them.
        QRect area = s->availableGeometry();
        std::optional<QRect> avoid;
        const bool mainShown = main_ && main_ != window_ && main_->isVisible();
        if (mainShown && (main_->windowFlags() & Qt::WindowStaysOnTopHint)) {
            // (At its drawn-up size: a composition made smaller to fit beside
            // them would fit anywhere, and grow back over them.)
            const Composition* composition = Composition::of(window_);
            const QSize size = composition ? composition->drawnUp() : window_->size();
            const QRect asDrawnUp = QRect(wantedClient_, size).marginsAdded(margins);
            QList<QRect> onTop{main_->frameGeometry()};
            for (QWidget* other : QApplication::topLevelWidgets())
                if (other != window_ && other != main_ && other->isVisible()
                    && (other->windowFlags() & Qt::WindowStaysOnTopHint) && other->windowType() != Qt::ToolTip
                    && other->windowType() != Qt::Popup)
                    onTop << other->frameGeometry();
            bool hidden = !area.contains(asDrawnUp);
            for (const QRect& covering : onTop)
                hidden = hidden || asDrawnUp.intersects(covering);
            if (hidden)
                for (const QRect& covering : onTop)
                    area = roomBeside(area, covering);
        } else if (overlap_ == Overlap::AvoidMainWindow && mainShown) {
            avoid = main_->frameGeometry();
        }
        // What does not fit the screen is made smaller as a whole.
        if (Composition* composition = Composition::of(window_))
            composition->fitInto(area.size().shrunkBy(margins));
        const QRect client(wantedClient_, window_->size());
        const QRect wanted = client.marginsAdded(margins);
        // No window manager frames the windows (none runs): nothing would
        // let the user move this one off the main window's controls.
        const bool unmanaged = margins.isNull() && mainShown && frameMargins(main_).isNull();
        const QRect frame = placeFrame(wanted, area, avoid, unmanaged);
        const QPoint topLeft = frame.topLeft() + QPoint(margins.left(), margins.top());
        if (topLeft == window_->geometry().topLeft())
            return;
        window_->move(window_->pos() + (topLeft - window_->geometry().topLeft()));
    }

    QWidget* window_;
    QPointer<QWidget> main_;
    std::optional<QPoint> twips_;
    Overlap overlap_;
    QPoint wantedClient_;
    QMargins margins_;
    bool placed_ = false;
    bool placeLater_ = false;
    QTimer watch_;
    QTimer giveUp_;
    int steady_ = 0;
};

} // namespace

void setKeepingOnScreen(bool keep) { keepingOnScreen = keep; }

void keepOnScreen(QWidget* window, QWidget* mainWindow, std::optional<QPoint> twipsTopLeft, Overlap overlap)
{
    if (keepingOnScreen)
        new ScreenKeeper(window, mainWindow, twipsTopLeft, overlap);
}

void placeWindow(QWidget* window, const QRect& twipsBox, QWidget* mainWindow, Overlap overlap)
{
    window->setGeometry(twipsRect(twipsBox.x(), twipsBox.y(), twipsBox.width(), twipsBox.height()));
    keepOnScreen(window, mainWindow, twipsBox.topLeft(), overlap);
}

} // namespace ui
