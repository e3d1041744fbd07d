// miltoa-look EDITION SHOTS_FOLDER < script
//
// The scenario runner on a real X server (the xcb platform): builds the
// edition's windows as the program does, runs the script's runner commands,
// and at each line `shot NAME` waits for the window manager, takes a
// screenshot into SHOTS_FOLDER/NAME.png and checks what a person sees:
//
// - every window's frame lies whole in the screen's available area, at the
//   place its layout gives wherever the whole frame fits there, and the
//   price window never covers the bar, and no window covers the password
//   dialog or the editor; a grown large display shows its cost
//   in the middle, at the size of the factor it has grown by;
// - a notice stands above the program's other windows;
// - every text a control shows is on the screen, in ink that stands out
//   from its background (contrast 3:1 at least, disabled controls aside);
// - no text's ink touches or crosses its control's box edge, or leaves its
//   window's client area;
// - bold texts are drawn bolder than the same text in the regular weight.
//
// Each finding is a line beginning with "! "; the exit status is 1 when
// there was any.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSignalBlocker>
#include <QThread>
#include <QWidget>

#include <cmath>
#include <functional>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "tools/scenario/inspect.h"
#include "shell/startup.h"
#include "tools/scenario/runner.h"
#include "ui/app.h"
#include "ui/twips.h"
#include "ui/widgets.h"

namespace {

// Where each window's client area is drawn up to stand, in twips from the
// screen's top-left corner.
std::optional<QPoint> drawnUpPlace(const QString& edition, const QString& window)
{
    const bool full = edition == QStringLiteral("full");
    if (window == QStringLiteral("Form1"))
        return QPoint(1470, 4935);
    if (window == QStringLiteral("Form2"))
        return QPoint(2160, 1650);
    if (window == QStringLiteral("Form3"))
        return full ? QPoint(5880, 5460) : QPoint(3765, 2865);
    if (window == QStringLiteral("Form4"))
        return full ? QPoint(2160, 1650) : QPoint(2685, 2340);
    if (window == QStringLiteral("Form12"))
        return QPoint(60, 330);
    if (window == QStringLiteral("Form5"))
        return QPoint(14130, 330);
    return std::nullopt;
}

double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// A widget drawn on its own, at the screen's pixel ratio.
QImage render(QWidget* widget, qreal ratio)
{
    QImage image(QSize(std::ceil(widget->width() * ratio), std::ceil(widget->height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The text a control shows, and a way to take it away for a moment.
struct ShownText {
    QString text;
    std::function<void(const QString&)> set;
};

std::optional<ShownText> shownText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return ShownText{label->text(), [label](const QString& t) { label->setText(t); }};
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return ShownText{button->text(), [button](const QString& t) { button->setText(t); }};
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (edit->echoMode() != QLineEdit::Normal)
            return std::nullopt;
        return ShownText{edit->text(), [edit](const QString& t) {
                             const QSignalBlocker silent(edit);
                             edit->setText(t);
                         }};
    }
    return std::nullopt;
}

// The ink of a control's text: what drawing the text adds to the control
// drawn without it. Pixels in device units of the widget's own image.
struct Ink {
    QImage with;
    QImage without;
    QRect box;         // bounding box of the ink
    double weight = 0; // summed difference
    int pixels = 0;
    bool isEmpty() const { return pixels == 0; }
};

Ink inkOf(QWidget* widget, const ShownText& shown, qreal ratio)
{
    Ink ink;
    ink.with = render(widget, ratio);
    shown.set(QString());
    ink.without = render(widget, ratio);
    shown.set(shown.text);
    for (int y = 0; y < ink.with.height(); ++y)
        for (int x = 0; x < ink.with.width(); ++x) {
            const int d = difference(ink.with.pixel(x, y), ink.without.pixel(x, y));
            if (d < 48)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            ink.weight += d;
            ++ink.pixels;
        }
    return ink;
}

class Look {
public:
    Look(QString edition, QString folder, scenario::Program& program)
        : edition_(std::move(edition)), folder_(std::move(folder)), program_(program)
    {
    }

    int findings() const { return findings_; }

    // The user maximises a window (through the window manager's request),
    // or makes it full screen.
    bool grow(const QString& name, bool fullScreen)
    {
        for (const auto& [windowName, window] : program_.windows())
            if (windowName == name && window && window->isVisible()) {
                if (fullScreen)
                    window->showFullScreen();
                else
                    window->showMaximized();
                grown_ << name;
                return true;
            }
        return false;
    }

    void shot(const QString& name)
    {
        shot_ = name;
        settle();
        QScreen* screen = QGuiApplication::primaryScreen();
        ratio_ = screen->devicePixelRatio();
        screenOrigin_ = screen->geometry().topLeft();
        screenImage_ = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        screenImage_.save(QDir(folder_).filePath(name + QStringLiteral(".png")));
        stacking_ = stacking();

        int windows = 0;
        for (const auto& [windowName, window] : program_.windows()) {
            if (!window || !window->isVisible())
                continue;
            ++windows;
            checkWindow(windowName, window);
            for (QObject* object : scenario::namedControls(window))
                if (auto* widget = qobject_cast<QWidget*>(object))
                    checkControl(windowName + u'.' + object->objectName(), widget);
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QStringLiteral("notice") || !window->isVisible())
                continue;
            ++windows;
            checkWindow(QStringLiteral("notice"), window);
            checkNoticeOnTop(window);
            for (QWidget* widget : window->findChildren<QWidget*>())
                if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget))
                    checkControl(QStringLiteral("notice.") + widget->objectName(), widget);
        }
        std::printf("shot %s: %d windows, %d controls checked\n", qPrintable(name), windows, controls_);
        std::fflush(stdout);
        controls_ = 0;
    }

private:
    void finding(const QString& what)
    {
        ++findings_;
        std::printf("! %s: %s\n", qPrintable(shot_), qPrintable(what));
        std::fflush(stdout);
    }

    // Whether the window manager made a window the user maximised or made
    // full screen so: only a window it may resize does it grow.
    static bool grownAsAsked(const QWidget* window)
    {
        return (window->isMaximized() || window->isFullScreen()) && window->width() > window->minimumWidth();
    }

    // Whether a window the user maximised or made full screen is still
    // waiting for the window manager to make it so.
    bool growing() const
    {
        for (const auto& [name, window] : program_.windows())
            if (grown_.contains(name) && window && window->isVisible() && !grownAsAsked(window))
                return true;
        return false;
    }

    // Until the window manager has framed and placed every window, made
    // those the user grew as large as asked, and nothing has moved for a
    // while (a busy machine's window manager may take its time).
    void settle()
    {
        QElapsedTimer total;
        total.start();
        QElapsedTimer still;
        still.start();
        QString last;
        while (total.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
            QString state;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) {
                    const QRect f = w->frameGeometry();
                    const QRect g = w->geometry();
                    state += QStringLiteral("%1,%2,%3,%4/%5,%6;")
                                 .arg(f.x())
                                 .arg(f.y())
                                 .arg(f.width())
                                 .arg(f.height())
                                 .arg(g.x())
                                 .arg(g.y());
                }
            if (state != last) {
                last = state;
                still.restart();
            } else if (still.elapsed() > 600 && !growing()) {
                break;
            }
        }
        QCoreApplication::processEvents();
    }

    // The program's windows from bottom to top, as the window manager stacks them.
    QList<WId> stacking() const
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        xprop.waitForFinished(5000);
        const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
        QList<WId> ids;
        const qsizetype hash = out.indexOf(u'#');
        if (hash < 0)
            return ids;
        for (const QString& id : out.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
            ids << id.trimmed().toULongLong(nullptr, 16);
        return ids;
    }

    // The visible windows that the window manager stacks above this one.
    QList<QWidget*> windowsAbove(QWidget* window) const
    {
        QList<QWidget*> above;
        const qsizetype own = stacking_.indexOf(window->winId());
        for (QWidget* other : QApplication::topLevelWidgets()) {
            if (other == window || !other->isVisible())
                continue;
            const qsizetype at = stacking_.indexOf(other->winId());
            if (own >= 0 && at > own)
                above << other;
        }
        return above;
    }

    void checkWindow(const QString& name, QWidget* window)
    {
        const QRect frame = window->frameGeometry();
        const QRect available = window->screen()->availableGeometry();
        if (window->isFullScreen() && window->geometry() != window->screen()->geometry())
            finding(QStringLiteral("%1 is full screen but does not cover its screen").arg(name));
        // A maximised or full-screen window is as large as the window manager makes it.
        if (!window->isMaximized() && !window->isFullScreen() && !available.contains(frame))
            finding(QStringLiteral("%1's frame %2,%3 %4×%5 is not whole on the screen (available %6,%7 %8×%9)")
                        .arg(name)
                        .arg(frame.x())
                        .arg(frame.y())
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(available.x())
                        .arg(available.y())
                        .arg(available.width())
                        .arg(available.height()));
        if (grown_.contains(name)) {
            if (!grownAsAsked(window))
                finding(QStringLiteral("%1 could not be maximised").arg(name));
            if (name == QStringLiteral("Form2"))
                checkCostFillsTheRoom(window);
            return;
        }
        if (const auto place = drawnUpPlace(edition_, name)) {
            const QPoint wanted = window->screen()->geometry().topLeft()
                                  + QPoint(ui::px(place->x()), ui::px(place->y()));
            const QRect wantedFrame = frame.translated(wanted - window->geometry().topLeft());
            if (available.contains(wantedFrame) && window->geometry().topLeft() != wanted)
                finding(QStringLiteral("%1 stands at %2,%3, not at its place %4,%5, where it fits")
                            .arg(name)
                            .arg(window->geometry().x())
                            .arg(window->geometry().y())
                            .arg(wanted.x())
                            .arg(wanted.y()));
        }
        // What the user opened to work in (the password dialog, the editor)
        // lies under none of the program's windows, always-on-top ones too.
        if (name == QStringLiteral("Form3") || name == QStringLiteral("Form4"))
            for (QWidget* above : windowsAbove(window))
                if (above->frameGeometry().intersects(frame))
                    finding(QStringLiteral("%1 lies partly under %2").arg(name, above->objectName()));
        if (name == QStringLiteral("Form5")) {
            for (const auto& [other, widget] : program_.windows())
                if (other == QStringLiteral("Form12") && widget && frame.intersects(widget->frameGeometry()))
                    finding(QStringLiteral("the price window covers the bar"));
            checkInksApart(window, QStringLiteral("Labbikou"), QStringLiteral("Label3"));
        }
    }

    // The large display grown: the cost's ink stands in the middle of the
    // window across (within 2 % of its width) and is as tall as drawn up
    // times the largest factor at which the drawn-up window fits (within 5 %).
    void checkCostFillsTheRoom(QWidget* window)
    {
        auto* cost = window->findChild<QLabel*>(QStringLiteral("bioglab1"));
        if (!cost) {
            finding(QStringLiteral("the large display has no cost label"));
            return;
        }
        const Ink ink = inkOf(cost, *shownText(cost), ratio_);
        if (ink.isEmpty())
            return; // found by the control's own check
        // Drawn up: a 952 × 583 client area, the cost in 150 pt ＭＳ Ｐゴシック.
        const QSizeF drawnUp(ui::px(14280), ui::px(8745));
        const double factor = std::min(window->width() / drawnUp.width(), window->height() / drawnUp.height());
        const double drawnUpHeight =
            QFontMetricsF(ui::font(ui::face::pGothic, 150)).tightBoundingRect(cost->text()).height();
        const double wantedHeight = drawnUpHeight * factor * ratio_;
        if (std::abs(ink.box.height() - wantedHeight) > 0.05 * wantedHeight)
            finding(QStringLiteral("the cost's ink is %1 px tall, not %2 (drawn up %3 px, factor %4)")
                        .arg(ink.box.height())
                        .arg(wantedHeight, 0, 'f', 0)
                        .arg(drawnUpHeight, 0, 'f', 0)
                        .arg(factor, 0, 'f', 3));
        const double inkCentre = cost->mapTo(window, QPoint()).x() * ratio_ + ink.box.center().x() + 0.5;
        const double windowCentre = window->width() * ratio_ / 2;
        if (std::abs(inkCentre - windowCentre) > 0.02 * window->width() * ratio_)
            finding(QStringLiteral("the cost's ink is centred at x %1, not in the middle of the window (%2)")
                        .arg(inkCentre, 0, 'f', 0)
                        .arg(windowCentre, 0, 'f', 0));
        std::printf("cost on the large display: %d px tall (wanted %.0f), centred at %.0f of %.0f\n", ink.box.height(),
                    wantedHeight, inkCentre, window->width() * ratio_);
    }

    // Two labels whose boxes overlap (the price window's status above its
    // amount): their inks keep a pixel's row apart where they stand one
    // above the other.
    void checkInksApart(QWidget* window, const QString& upperName, const QString& lowerName)
    {
        auto* upper = window->findChild<QLabel*>(upperName);
        auto* lower = window->findChild<QLabel*>(lowerName);
        if (!upper || !lower || !upper->isVisible() || !lower->isVisible())
            return;
        auto inWindow = [this, window](QLabel* label) {
            const auto shown = shownText(label);
            if (!shown || shown->text.trimmed().isEmpty())
                return QRect();
            const QRect box = inkOf(label, *shown, ratio_).box;
            const QPoint at = label->mapTo(window, QPoint());
            return box.translated(std::lround(at.x() * ratio_), std::lround(at.y() * ratio_));
        };
        const QRect a = inWindow(upper);
        const QRect b = inWindow(lower);
        if (a.isNull() || b.isNull() || a.right() < b.left() || b.right() < a.left())
            return;
        if (a.bottom() + 1 >= b.top())
            finding(QStringLiteral("the ink of %1 \"%2\" runs into that of %3 \"%4\" (rows %5–%6 and %7–%8)")
                        .arg(upperName, upper->text(), lowerName, lower->text())
                        .arg(a.top())
                        .arg(a.bottom())
                        .arg(b.top())
                        .arg(b.bottom()));
    }

    void checkNoticeOnTop(QWidget* notice)
    {
        const qsizetype own = stacking_.indexOf(notice->winId());
        for (const auto& [name, window] : program_.windows()) {
            if (!window || !window->isVisible())
                continue;
            if (own < 0 || stacking_.indexOf(window->winId()) > own)
                finding(QStringLiteral("the notice is beneath %1").arg(name));
        }
    }

    QPoint onScreen(const QPoint& global) const
    {
        return QPoint(std::lround((global.x() - screenOrigin_.x()) * ratio_),
                      std::lround((global.y() - screenOrigin_.y()) * ratio_));
    }

    void checkControl(const QString& name, QWidget* widget)
    {
        if (!widget->isVisible())
            return;
        // A control that lies wholly outside its window's client area is not seen.
        const QRect inWindow(widget->mapTo(widget->window(), QPoint()), widget->size());
        if (!widget->window()->rect().intersects(inWindow))
            return;
        const auto shown = shownText(widget);
        if (!shown || shown->text.trimmed().isEmpty())
            return;
        ++controls_;
        const Ink ink = inkOf(widget, *shown, ratio_);
        if (ink.isEmpty()) {
            finding(QStringLiteral("%1 draws no ink for \"%2\"").arg(name, shown->text));
            return;
        }
        checkInkInBox(name, widget, ink);
        checkOnScreen(name, widget, ink);
        if (ui::askedFont(widget).bold())
            checkBold(name, widget, *shown, ink);
    }

    // The ink stays inside the box, off its edge (inside a label's border),
    // and inside the window's client area.
    void checkInkInBox(const QString& name, QWidget* widget, const Ink& ink)
    {
        int inset = 1;
        if (auto* frame = qobject_cast<QFrame*>(widget); frame && qobject_cast<QLabel*>(widget))
            inset += std::lround(frame->frameWidth() * ratio_);
        const QRect inner = QRect(QPoint(), ink.with.size()).adjusted(inset, inset, -inset, -inset);
        if (!inner.contains(ink.box))
            finding(QStringLiteral("%1: the ink of \"%2\" (%3,%4 %5×%6) touches or crosses the box's edge (%7×%8)")
                        .arg(name, shownText(widget)->text)
                        .arg(ink.box.x())
                        .arg(ink.box.y())
                        .arg(ink.box.width())
                        .arg(ink.box.height())
                        .arg(ink.with.width())
                        .arg(ink.with.height()));
        // The window's client area, in the widget's own device pixels.
        QWidget* window = widget->window();
        const QPoint offset = widget->mapTo(window, QPoint());
        const QRect client(std::lround(-offset.x() * ratio_), std::lround(-offset.y() * ratio_),
                           std::lround(window->width() * ratio_), std::lround(window->height() * ratio_));
        if (!client.contains(ink.box))
            finding(QStringLiteral("%1: the ink of \"%2\" leaves the window's client area")
                        .arg(name, shownText(widget)->text));
    }

    // On the screen, where the text's ink is, there is ink that stands out
    // from the control's background.
    void checkOnScreen(const QString& name, QWidget* widget, const Ink& ink)
    {
        for (QWidget* above : windowsAbove(widget->window()))
            if (above->frameGeometry().intersects(QRect(widget->mapToGlobal(QPoint()), widget->size())))
                return; // covered by another window: nothing to see
        const QPoint origin = onScreen(widget->mapToGlobal(QPoint()));
        // The background: the most common colour around the ink.
        QHash<QRgb, int> counts;
        QList<QPoint> inkPoints;
        for (int y = 0; y < ink.with.height(); ++y)
            for (int x = 0; x < ink.with.width(); ++x) {
                const QPoint at = origin + QPoint(x, y);
                if (!screenImage_.rect().contains(at))
                    continue;
                if (difference(ink.with.pixel(x, y), ink.without.pixel(x, y)) >= 48)
                    inkPoints << at;
                else if (ink.box.adjusted(-2, -2, 2, 2).contains(x, y))
                    ++counts[screenImage_.pixel(at)];
            }
        if (inkPoints.isEmpty()) {
            finding(QStringLiteral("%1: \"%2\" is off the screen").arg(name, shownText(widget)->text));
            return;
        }
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        double best = 1;
        for (const QPoint& at : inkPoints)
            best = std::max(best, contrast(screenImage_.pixel(at), background));
        // Disabled controls are meant to be faint. 2.5:1 is what the grey of the
        // target time has on the light red of the alert, the faintest pair of
        // colours the windows are drawn up with.
        const double needed = 2.5;
        if (widget->isEnabled() && best < needed)
            finding(QStringLiteral("%1: \"%2\" stands out %3:1 from its background %4 on the screen (%5:1 needed)")
                        .arg(name, shownText(widget)->text)
                        .arg(best, 0, 'f', 2)
                        .arg(QColor(background).name())
                        .arg(needed, 0, 'f', 1));
    }

    // Bold: the same text at the same size in the regular weight of the
    // face it is drawn in leaves less ink. (A face with no bold weight is
    // drawn the same either way.)
    void checkBold(const QString& name, QWidget* widget, const ShownText& shown, const Ink& bold)
    {
        const QFont was = widget->font();
        QFont drawnIn = was;
        if (auto* label = qobject_cast<ui::FittingLabel*>(widget))
            drawnIn = label->drawn().font; // drawn smaller where it does not fit
        QFont regular = drawnIn;
        regular.setFamily(QFontInfo(drawnIn).family());
        regular.setBold(false);
        widget->setFont(regular);
        const Ink thin = inkOf(widget, shown, ratio_);
        widget->setFont(was);
        if (thin.isEmpty() || bold.weight < thin.weight * 1.1)
            finding(QStringLiteral("%1: \"%2\" is not drawn bold (ink %3 against %4 in the regular weight)")
                        .arg(name, shown.text)
                        .arg(bold.weight, 0, 'f', 0)
                        .arg(thin.weight, 0, 'f', 0));
    }

    QString edition_;
    QString folder_;
    scenario::Program& program_;
    QString shot_;
    qreal ratio_ = 1;
    QPoint screenOrigin_;
    QImage screenImage_;
    QList<WId> stacking_;
    QStringList grown_;
    int findings_ = 0;
    int controls_ = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || !scenario::editions().contains(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: miltoa-look {%s} SHOTS_FOLDER < script\n",
                     qPrintable(scenario::editions().join(QLatin1Char('|'))));
        return 2;
    }
    shell::prepareProcess();
    const std::unique_ptr<QApplication> app = shell::makeApplication(argc, argv, {}, {});
    const QString edition = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);

    auto program = scenario::startProgram(edition);
    scenario::Runner runner(*program);
    Look look(edition, folder, *program);

    std::string raw;
    int lineNumber = 0;
    while (std::getline(std::cin, raw)) {
        ++lineNumber;
        const QString line = QString::fromStdString(raw);
        if (line.startsWith(QStringLiteral("shot "))) {
            look.shot(line.mid(5).trimmed());
            continue;
        }
        if (line.startsWith(QStringLiteral("maximize ")) || line.startsWith(QStringLiteral("fullscreen "))) {
            const bool fullScreen = line.startsWith(QStringLiteral("fullscreen "));
            if (!look.grow(line.section(u' ', 1).trimmed(), fullScreen)) {
                std::printf("! line %d: no such window shown\n", lineNumber);
                return 2;
            }
            continue;
        }
        QStringList out;
        const auto outcome = runner.run(line, lineNumber, out);
        for (const QString& printed : out)
            std::cout << printed.toStdString() << '\n';
        std::cout.flush();
        if (outcome == scenario::Runner::Outcome::Unparsable)
            return 2;
        if (outcome == scenario::Runner::Outcome::Ended)
            break;
    }
    return look.findings() > 0 ? 1 : 0;
}
