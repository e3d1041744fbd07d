/*
 * Starts one edition's main window inside this process and plays scenario lines against it.
 * startProgram builds an EditionProgram that owns the main window and a clock that only moves when
 * told to. Runner::run parses one line, resolves Window.control names through the program's
 * windows and inspect's control(), drives widgets with QTest mouse and key events, and appends its
 * output to out. After each command that does not return early, it lets events settle and gives
 * the keyboard back to the window that had it when a no-focus window took it. The Outcome tells
 * the caller whether to go on, stop on an error, or stop because the program ended.
 */
#include "tools/scenario/runner.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "full/main_window.h"
#include "mini/mini_bar.h"
#include "shell/startup.h"
#include "tools/scenario/inspect.h"
#include "ui/placement.h"

namespace scenario {

namespace {

// An edition's program: its main window, built as the program builds it,
// with a Timer2 that only the runner fires.
template <typename MainWindow>
class EditionProgram final : public Program {
public:
    // The program's own start-up, with a Timer2 that only the runner fires.
    // MILTOA_SCENARIO_CLOCK: the wall clock starts there and moves only with
    // the seconds that `tick` lets pass.
    explicit EditionProgram(const QProcessEnvironment& environment)
        : now_(QDateTime::fromString(environment.value(QStringLiteral("MILTOA_SCENARIO_CLOCK")), Qt::ISODate)),
          main_(new MainWindow(
              shell::sessionSetup(shell::Environment::of(environment), shell::TimerMode::Manual,
                                  now_.isValid() ? shell::Clock([this] { return now_; }) : shell::Clock())))
    {
        // The close command reads this flag after settling, to report ended.
        QObject::connect(main_, &shell::MeterWindow::ended, [this] { ended_ = true; });
        main_->show();
        main_->activateWindow();
    }
    // main_ is a QPointer, so if the window was already deleted elsewhere this deletes null and
    // does nothing.
    ~EditionProgram() override { delete main_; }

    QList<QPair<QString, QWidget*>> windows() override
    {
        // Once the window is gone there are no windows to list, so dump and layout print nothing.
        return main_ ? main_->windows() : QList<QPair<QString, QWidget*>>{};
    }
    bool timerRunning() const override { return main_ && main_->timerRunning(); }
    // Called only from tick, after timerRunning, which is false when main_ is null.
    void fireTimer() override { main_->fireTimer(); }
    // If no clock was given, now_ is invalid, addSecs keeps it invalid, and the window uses its
    // default Clock in any case.
    void passTime(int seconds) override { now_ = now_.addSecs(seconds); }
    bool ended() const override { return ended_; }

private:
    // Declared before main_ so it is built first; the clock lambda reads now_ on each call, so
    // passTime moves the time that the window sees.
    QDateTime now_;
    QPointer<MainWindow> main_;
    bool ended_ = false;
};

// Accepts only plain non-negative integers: "0" gives no repeats, while "-1", "+2", an empty word
// or a non-number fail. count is written even when the text is rejected.
bool parseCount(const QString& text, int& count)
{
    bool ok = false;
    count = text.toInt(&ok);
    return ok && count >= 0 && !text.startsWith(u'+');
}

// Lets the windows settle after an event: posted events, deferred deletes.
void settle()
{
    // One pass handles posted events, deferred deletes are then sent explicitly, and a last pass
    // handles whatever those deletions posted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void typeCharacter(QWidget* target, const QString& character)
{
    // Each call gets one code point. Printable ASCII 0x21 to 0x7E goes as a key click, a space as
    // Key_Space, and anything else, including a code point above the BMP held as two UTF-16 units,
    // goes as Key_unknown carrying the text.
    const QChar c = character.at(0);
    if (character.size() == 1 && c.unicode() > 0x20 && c.unicode() < 0x7F)
        QTest::keyClick(target, char(c.unicode()));
    else if (character == QStringLiteral(" "))
        QTest::keyClick(target, Qt::Key_Space);
    else
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, character, Qt::NoModifier);
}

} // namespace

namespace {

// The environment the program starts with. Under Wine, %APPDATA% and
// %ProgramData% are Wine's own whatever the caller sets: the XDG folders an
// outside test gives stand in for them, so that the same test can point
// either runner at its files (on Windows the user's settings then live
// beside the data, in $XDG_DATA_HOME/miltoa, as they do in %APPDATA%\miltoa).
QProcessEnvironment programEnvironment()
{
    // Only on Windows: XDG_DATA_HOME is copied into APPDATA, and the first entry of the
    // colon-separated XDG_CONFIG_DIRS goes into ProgramData, so /etc/a:/etc/b gives /etc/a.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
    if (environment.contains(QStringLiteral("XDG_DATA_HOME")))
        environment.insert(QStringLiteral("APPDATA"), environment.value(QStringLiteral("XDG_DATA_HOME")));
    if (environment.contains(QStringLiteral("XDG_CONFIG_DIRS")))
        environment.insert(QStringLiteral("ProgramData"),
                           environment.value(QStringLiteral("XDG_CONFIG_DIRS")).section(u':', 0, 0));
#endif
    return environment;
}

} // namespace

std::unique_ptr<Program> startProgram(const QString& edition)
{
    // The offscreen platform has no screen anyone looks at, only a fixed
    // area of its own: there the windows keep the places they are drawn up
    // with, which is what the layouts show. (On a real screen, as for the
    // look tool, they are kept on it as in the programs.)
    ui::setKeepingOnScreen(QGuiApplication::platformName() != QLatin1String("offscreen"));
    std::unique_ptr<Program> program;
    // An unknown edition leaves the program null; main checks the edition against editions()
    // before calling this.
    if (edition == QStringLiteral("full"))
        program = std::make_unique<EditionProgram<full::MainWindow>>(programEnvironment());
    else if (edition == QStringLiteral("mini"))
        program = std::make_unique<EditionProgram<mini::MiniBar>>(programEnvironment());
    // Lets the window shown in the constructor finish showing and activating before the first
    // command runs.
    settle();
    return program;
}

QStringList editions() { return {QStringLiteral("full"), QStringLiteral("mini")}; }

QWidget* Runner::window(const QString& name)
{
    // A name can be listed with a null widget; windowNamed and window are therefore kept apart, so
    // an unknown name is an error while a known but missing window reads as not shown.
    for (const auto& [windowName, widget] : program_.windows())
        if (windowName == name)
            return widget;
    return nullptr;
}

bool Runner::windowNamed(const QString& name) const
{
    for (const auto& entry : program_.windows())
        if (entry.first == name)
            return true;
    return false;
}

// Splits at the first dot, so a control name may itself contain dots; ".Ok" and "Main." are
// rejected. An unknown window or control sets unparsable and why. A window or control that exists
// but is hidden writes "! not shown:" and returns nullptr with unparsable left unset.
QWidget* Runner::shownControl(const QString& qualified, QStringList& out, bool& unparsable, QString& why)
{
    const qsizetype dot = qualified.indexOf(u'.');
    if (dot <= 0 || dot == qualified.size() - 1) {
        unparsable = true;
        why = QStringLiteral("expected Window.control, got \"%1\"").arg(qualified);
        return nullptr;
    }
    const QString windowName = qualified.left(dot);
    if (!windowNamed(windowName)) {
        unparsable = true;
        why = QStringLiteral("no window %1").arg(windowName);
        return nullptr;
    }
    QWidget* w = window(windowName);
    // The window is checked before the control lookup, so a name inside a hidden window reads as
    // not shown even when no such control exists.
    if (!w || !w->isVisible()) {
        out << QStringLiteral("! not shown: ") + qualified;
        return nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(control(w, qualified.mid(dot + 1)));
    if (!widget) {
        unparsable = true;
        why = QStringLiteral("no control %1").arg(qualified);
        return nullptr;
    }
    if (!widget->isVisible()) {
        out << QStringLiteral("! not shown: ") + qualified;
        return nullptr;
    }
    return widget;
}

namespace {

// The offscreen platform activates every window it shows. A desktop leaves
// the keyboard where it was when the window asks not to take the focus (the
// price window): so does the runner.
void keepActivation(const QPointer<QWidget>& before)
{
    QWidget* now = QApplication::activeWindow();
    // Hands the keyboard back only when the earlier active window still exists and is visible, and
    // the new active window differs from it and carries WindowDoesNotAcceptFocus.
    if (before && now && now != before && before->isVisible() && (now->windowFlags() & Qt::WindowDoesNotAcceptFocus)) {
        before->activateWindow();
        settle();
    }
}

} // namespace

Runner::Outcome Runner::run(const QString& line, int lineNumber, QStringList& out)
{
    // A QPointer reads null if the command deletes that window, so keepActivation does not touch a
    // dead widget.
    const QPointer<QWidget> activeBefore = QApplication::activeWindow(); // it may close meanwhile
    auto unparsable = [&](const QString& why) {
        out << QStringLiteral("! line %1: %2").arg(lineNumber).arg(why);
        return Outcome::Unparsable;
    };

    // Blank and comment lines return at once, without settling.
    if (line.trimmed().isEmpty() || line.startsWith(u'#'))
        return Outcome::Ok;

    // Only the first space splits, and the rest keeps its own spaces; "dump " gives hasRest with
    // an empty rest, which names no window unless one is named by the empty string.
    const qsizetype space = line.indexOf(u' ');
    const QString command = space < 0 ? line : line.left(space);
    const QString rest = space < 0 ? QString() : line.mid(space + 1);
    const bool hasRest = space >= 0;

    bool bad = false;
    QString why;

    if (command == QStringLiteral("click")) {
        if (!hasRest || rest.contains(u' '))
            return unparsable(QStringLiteral("click takes one control"));
        QWidget* widget = shownControl(rest, out, bad, why);
        if (bad)
            return unparsable(why);
        if (widget)
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    } else if (command == QStringLiteral("type") || command == QStringLiteral("replace")) {
        if (!hasRest)
            return unparsable(command + QStringLiteral(" takes a box and a text"));
        // The text may contain spaces; with no text, type only focuses the box and replace clears
        // it.
        const qsizetype gap = rest.indexOf(u' ');
        const QString name = gap < 0 ? rest : rest.left(gap);
        const QString text = gap < 0 ? QString() : rest.mid(gap + 1);
        QWidget* widget = shownControl(name, out, bad, why);
        if (bad)
            return unparsable(why);
        if (widget) {
            auto* box = qobject_cast<QLineEdit*>(widget);
            if (!box)
                return unparsable(name + QStringLiteral(" is not a text box"));
            // Focus is given as if by a mouse click, before any key is sent, so the keys reach the
            // box.
            box->setFocus(Qt::MouseFocusReason);
            if (command == QStringLiteral("type")) {
                // The cursor moves to the end without selecting, so typed text is appended.
                box->end(false);
                // The text is split by code point, so a surrogate pair stays one character.
                for (char32_t c : text.toUcs4())
                    typeCharacter(box, QString::fromUcs4(&c, 1));
            } else {
                box->selectAll();
                // With all text selected, a Delete key clears it through the box's own editing.
                if (text.isEmpty())
                    QTest::keyClick(box, Qt::Key_Delete);
                else
                    box->insert(text); // one edit, as pasting over the selection
            }
        }
    } else if (command == QStringLiteral("backspace")) {
        if (!hasRest)
            return unparsable(QStringLiteral("backspace takes a box"));
        const QStringList words = rest.split(u' ');
        int count = 1;
        // "backspace Main.Box" sends one key, "backspace Main.Box 3" sends three and "0" sends
        // none; a third word, or an empty word from a double space, is rejected.
        if (words.size() > 2 || (words.size() == 2 && !parseCount(words[1], count)))
            return unparsable(QStringLiteral("backspace takes a box and a count"));
        QWidget* widget = shownControl(words[0], out, bad, why);
        if (bad)
            return unparsable(why);
        if (widget) {
            auto* box = qobject_cast<QLineEdit*>(widget);
            if (!box)
                return unparsable(words[0] + QStringLiteral(" is not a text box"));
            box->setFocus(Qt::MouseFocusReason);
            box->end(false);
            for (int i = 0; i < count; ++i)
                QTest::keyClick(box, Qt::Key_Backspace);
        }
    } else if (command == QStringLiteral("press")) {
        static const QHash<QString, Qt::Key> keys{{QStringLiteral("Tab"), Qt::Key_Tab},
                                                  {QStringLiteral("Space"), Qt::Key_Space},
                                                  {QStringLiteral("Return"), Qt::Key_Return},
                                                  {QStringLiteral("Escape"), Qt::Key_Escape},
                                                  {QStringLiteral("Backspace"), Qt::Key_Backspace}};
        // rest must match a key name exactly; press with no argument leaves rest empty and is
        // rejected.
        if (!keys.contains(rest))
            return unparsable(QStringLiteral("press takes Tab, Space, Return, Escape or Backspace"));
        // The keys go to the focused widget, else to the active window; if there is neither,
        // nothing is sent and the line still counts as Ok.
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        if (target) {
            const Qt::Key key = keys.value(rest);
            if (key == Qt::Key_Space)
                QTest::keyClick(target, Qt::Key_Space, Qt::NoModifier);
            else
                QTest::keyClick(target, key);
        }
    } else if (command == QStringLiteral("tick")) {
        int count = 1;
        if (hasRest && !parseCount(rest, count))
            return unparsable(QStringLiteral("tick takes a number of seconds"));
        // Each second first moves the clock by one, then fires the timer only if it is running, so
        // "tick 3" means three steps and a fire that stops the timer prevents the steps after it.
        for (int i = 0; i < count; ++i) {
            program_.passTime(1);
            if (program_.timerRunning())
                program_.fireTimer();
        }
    } else if (command == QStringLiteral("close")) {
        // A name no window carries is an error; a known window that is missing or hidden reads as
        // not shown.
        if (!hasRest || !windowNamed(rest))
            return unparsable(QStringLiteral("close takes a window"));
        QWidget* w = window(rest);
        if (!w || !w->isVisible()) {
            out << QStringLiteral("! not shown: ") + rest;
        } else {
            w->close();
            // Settling first delivers the close and any ended signal, so program_.ended() is
            // current; on Ended the run returns before the final settle.
            settle();
            if (program_.ended()) {
                out << QStringLiteral("ended");
                return Outcome::Ended;
            }
        }
    } else if (command == QStringLiteral("dump") || command == QStringLiteral("layout")) {
        // With no argument every window is printed in the program's order; a listed but missing
        // window gives its exists=0 line.
        if (hasRest && !windowNamed(rest))
            return unparsable(QStringLiteral("no window %1").arg(rest));
        for (const auto& [name, widget] : program_.windows()) {
            if (hasRest && name != rest)
                continue;
            out << (command == QStringLiteral("dump") ? dumpWindow(name, widget) : layoutWindow(name, widget));
        }
    } else if (command == QStringLiteral("focus")) {
        if (hasRest)
            return unparsable(QStringLiteral("focus takes nothing"));
        // The result stays "-" when nothing has focus, when focus lies outside the listed windows,
        // or when no named control contains it.
        QString focus = QStringLiteral("-");
        if (QWidget* f = QApplication::focusWidget()) {
            for (const auto& [name, widget] : program_.windows()) {
                if (!widget || f->window() != widget)
                    continue;
                // Climbs from the focus widget toward its window and reports the first ancestor
                // that control() finds under its own name, so an inner part of a named box reports
                // that box.
                for (QWidget* w = f; w && w != widget; w = w->parentWidget())
                    if (control(widget, w->objectName()) == w) {
                        focus = name + u'.' + w->objectName();
                        break;
                    }
            }
        }
        out << QStringLiteral("focus=") + focus;
    } else {
        // Any other first word, including a wrong case such as "Click", is an error.
        return unparsable(QStringLiteral("unknown command \"%1\"").arg(command));
    }

    // Settling comes before keepActivation, so any activation caused by the command has happened
    // before it is checked.
    settle();
    keepActivation(activeBefore);
    return Outcome::Ok;
}

} // namespace scenario
