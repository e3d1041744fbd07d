// Random user events through the scenario runner, against the real windows
// of an edition. A seeded generator picks, step by step, what a user could
// do next from what the windows show (a click on any control of a shown
// window, a typed or pasted text, a key, seconds passing, a window closed),
// and after every step the invariants that always hold are checked.
//
//   random_events EDITION SEED SCENARIOS STEPS
//
// Prints the failing scenario (a file miltoa-scenario can replay) and exits
// 1 when an invariant breaks.
#include <QApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

#include "tests/support/home.h"
#include "tools/scenario/runner.h"
#include "ui/app.h"

namespace {

// Texts for the type and replace steps: numbers in and out of range, signs, spaces, decimals, an
// exponent, full-width digits, the empty string, case and trailing-space variants of one word,
// values past 32 bits, titles with commas and quotes, and a character outside the basic plane.
const QStringList texts{"0",
                        "1",
                        "5",
                        "05",
                        "12",
                        "9999",
                        "10000",
                        "99989",
                        "99999",
                        "-3",
                        "+1",
                        " 7",
                        "7 ",
                        "1a",
                        "1.5",
                        "0.5",
                        "1e3",
                        "abc",
                        "１",
                        "９",
                        "",
                        "tomle",
                        "TOMLE",
                        "tomle ",
                        "12.5",
                        "13.5",
                        "2147483647",
                        "3000000000",
                        "部長",
                        "社長, 兼 CEO",
                        "課長\"代理\"",
                        "😀",
                        "〜−",
                        "ｱｲｳ",
                        "9999999999999999999999999"};

// One control line of a dump. The name is the window and the control joined by a dot, and kind is
// a single word such as edit.
struct Control {
    QString name; // Window.control
    QString kind;
    bool enabled = false;
};

// The controls of the shown windows, from a dump.
QList<Control> shownControls(const QStringList& dump)
{
    // A control is kept only when its own line says shown=1 and its window's line says exists=1
    // shown=1. The window set is built first, so a control line may come before or after its
    // window line.
    QSet<QString> shownWindows;
    static const QRegularExpression window(QStringLiteral("^(Form\\d+) exists=1 shown=1"));
    for (const QString& line : dump)
        if (auto m = window.match(line); m.hasMatch())
            shownWindows.insert(m.captured(1));
    QList<Control> controls;
    static const QRegularExpression control(QStringLiteral("^((Form\\d+)\\.\\S+) kind=(\\w+).* shown=1 enabled=(\\d)"));
    for (const QString& line : dump) {
        auto m = control.match(line);
        if (m.hasMatch() && shownWindows.contains(m.captured(2)))
            controls.append({m.captured(1), m.captured(3), m.captured(4) == QStringLiteral("1")});
    }
    return controls;
}

// Reads the first line that begins with the control name and a space. For text, the quoted value
// is matched with its backslash escapes left in place, so spaces and escaped quotes stay in it.
// Any other key takes the run of non-space characters after " key=". A missing line or key gives
// an empty string, the same as an empty value.
QString field(const QStringList& dump, const QString& control, const QString& key)
{
    for (const QString& line : dump)
        if (line.startsWith(control + u' ')) {
            static const QRegularExpression text(QStringLiteral(" text=\"((?:[^\"\\\\]|\\\\.)*)\""));
            if (key == QStringLiteral("text")) {
                auto m = text.match(line);
                return m.hasMatch() ? m.captured(1) : QString();
            }
            const QRegularExpression value(QStringLiteral(" %1=(\\S+)").arg(key));
            auto m = value.match(line);
            return m.hasMatch() ? m.captured(1) : QString();
        }
    return {};
}

// What must hold after every step. Returns what broke, or nothing.
QString brokenInvariant(const QStringList& dump, const QString& edition, bool justReset)
{
    // Hours need two or more digits, and minutes and seconds must be 00 to 59, as in "01時間05分30秒".
    // An empty label is not checked.
    static const QRegularExpression time(QStringLiteral("^(\\d{2,})時間([0-5]\\d)分([0-5]\\d)秒$"));
    const QString timeLabel = edition == QStringLiteral("full") ? QStringLiteral("Form1.timelab")
                                                                : QStringLiteral("Form5.timelab");
    for (const QString& label : {timeLabel, QStringLiteral("Form2.bigtlab")}) {
        const QString t = field(dump, label, QStringLiteral("text"));
        if (!t.isEmpty() && !time.match(t).hasMatch())
            return QStringLiteral("%1 shows \"%2\"").arg(label, t);
    }
    // Commas and 円 are removed before parsing, so "1,400円" becomes 1400. Text that is not an
    // integer, or a value above 999999, breaks the invariant, and the message quotes the label as
    // shown.
    for (const QString& label :
         {QStringLiteral("Form1.Label3"), QStringLiteral("Form2.bioglab1"), QStringLiteral("Form5.Label3")}) {
        QString amount = field(dump, label, QStringLiteral("text"));
        if (amount.isEmpty())
            continue;
        amount.remove(u',').remove(u'円');
        bool ok = false;
        const qlonglong yen = amount.toLongLong(&ok);
        if (!ok || yen > 999999)
            return QStringLiteral("%1 shows \"%2\"").arg(label, field(dump, label, QStringLiteral("text")));
    }
    const QString main = edition == QStringLiteral("full") ? QStringLiteral("Form1") : QStringLiteral("Form12");
    // justReset comes from the dump taken before the step, while this check reads the dump taken
    // after it.
    if (justReset && field(dump, main + QStringLiteral(".Command1"), QStringLiteral("enabled")) != QStringLiteral("0"))
        return QStringLiteral("Command1 is enabled straight after a Reset");
    // At most one of each secondary window.
    QHash<QString, int> windows;
    // The windows are counted from the live application rather than from the dump, so two
    // top-level widgets named the same Form break the invariant even if one is hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QStringLiteral("Form")))
            ++windows[w->objectName()];
    for (auto it = windows.cbegin(); it != windows.cend(); ++it)
        if (it.value() > 1)
            return QStringLiteral("%1 windows named %2").arg(it.value()).arg(it.key());
    return {};
}

QStringList shownWindows(const QStringList& dump)
{
    QStringList windows;
    static const QRegularExpression window(QStringLiteral("^(Form\\d+) exists=1 shown=1"));
    for (const QString& line : dump)
        if (auto m = window.match(line); m.hasMatch())
            windows << m.captured(1);
    return windows;
}

QString nextStep(QRandomGenerator& random, const QList<Control>& controls, const QStringList& windows,
                 const QString& main)
{
    // One draw from 0 to 99 picks the step: below 45 a click, below 55 a typed text, below 65 a
    // replacement, below 70 one to three backspaces, below 75 a key, below 97 a tick, otherwise a
    // close. Without controls or edit boxes the draw falls through, so 50 with no boxes becomes a
    // key press.
    const auto pick = [&](const QStringList& list) { return list.at(random.bounded(qsizetype(list.size()))); };
    QList<Control> boxes;
    for (const Control& c : controls)
        if (c.kind == QStringLiteral("edit"))
            boxes << c;
    const int what = random.bounded(100);
    if (what < 45 && !controls.isEmpty()) {
        const Control& c = controls.at(random.bounded(qsizetype(controls.size())));
        return QStringLiteral("click ") + c.name;
    }
    if (what < 55 && !boxes.isEmpty())
        return QStringLiteral("type %1 %2").arg(boxes.at(random.bounded(qsizetype(boxes.size()))).name, pick(texts));
    if (what < 65 && !boxes.isEmpty()) {
        const QString text = pick(texts);
        // An empty text becomes "0", so the replace step never gets an empty argument.
        return QStringLiteral("replace %1 %2")
            .arg(boxes.at(random.bounded(qsizetype(boxes.size()))).name, text.isEmpty() ? QStringLiteral("0") : text);
    }
    if (what < 70 && !boxes.isEmpty())
        return QStringLiteral("backspace %1 %2")
            .arg(boxes.at(random.bounded(qsizetype(boxes.size()))).name)
            .arg(random.bounded(1, 4));
    if (what < 75)
        return QStringLiteral("press ") + pick({"Tab", "Space", "Return", "Escape", "Backspace"});
    if (what < 97)
        return QStringLiteral("tick ") + pick({"1", "1", "2", "5", "30", "59", "60", "61", "180", "600", "3600"});
    // Now and then a secondary window is closed; the main window very rarely.
    QStringList closable = windows;
    closable.removeAll(main);
    // The main window is closed when no other window is shown, and otherwise on one draw in
    // twenty.
    if (closable.isEmpty() || random.bounded(20) == 0)
        return QStringLiteral("close ") + main;
    return QStringLiteral("close ") + pick(closable);
}

} // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform is used unless the caller chose one, so a run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Bad usage exits with 2, unlike 1 for a broken invariant. A seed or count that is not a
    // number reads as 0.
    if (args.size() != 5 || !scenario::editions().contains(args[1])) {
        std::fprintf(stderr, "usage: random_events EDITION SEED SCENARIOS STEPS\n");
        return 2;
    }
    const QString edition = args[1];
    const quint32 seed = args[2].toUInt();
    const int scenarios = args[3].toInt();
    const int steps = args[4].toInt();
    ui::setUpApplication(app);
    // Debug and warning messages are dropped, and the rest are printed to stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });

    // One generator serves every scenario in turn, so the seed fixes the whole run, and scenario s
    // depends on the draws made before it.
    QRandomGenerator random(seed);
    const QString main = edition == QStringLiteral("full") ? QStringLiteral("Form1") : QStringLiteral("Form12");
    long events = 0;
    for (int s = 0; s < scenarios; ++s) {
        // Each scenario gets a fresh home and program. The home is declared first, so the program
        // is destroyed before it.
        const support::TestHome home;
        auto program = scenario::startProgram(edition);
        scenario::Runner runner(*program);
        // The played lines start with a comment naming the edition, seed and scenario, and each
        // step is appended before it runs, so the printout ends with the step that broke.
        QStringList played{QStringLiteral("# random_events %1 %2, scenario %3").arg(edition).arg(seed).arg(s)};
        QStringList dump;
        // The first dump, taken as step 0, gives the first step its controls and windows to choose
        // from.
        runner.run(QStringLiteral("dump"), 0, dump);
        for (int step = 0; step < steps; ++step) {
            const QString line = nextStep(random, shownControls(dump), shownWindows(dump), main);
            played << line;
            // A reset counts only when Command1 of the main window was enabled in the dump taken
            // before the click.
            const bool resetPressed = line == QStringLiteral("click %1.Command1").arg(main)
                                      && field(dump, main + QStringLiteral(".Command1"), QStringLiteral("enabled"))
                                             == QStringLiteral("1");
            QStringList out;
            const auto outcome = runner.run(line, step + 1, out);
            ++events;
            QString broken;
            // An unparsable line, or any output line starting with "!", is a failure, and the
            // runner's output becomes the message.
            if (outcome == scenario::Runner::Outcome::Unparsable || !out.filter(QRegularExpression("^!")).isEmpty())
                broken = out.join(u'\n');
            // When the program ends, this scenario stops and the next one starts with a fresh
            // home.
            if (outcome == scenario::Runner::Outcome::Ended)
                break;
            dump.clear();
            // The dump after each step feeds both the invariant check and the choice of the next
            // step.
            runner.run(QStringLiteral("dump"), step + 1, dump);
            if (broken.isEmpty())
                broken = brokenInvariant(dump, edition, resetPressed);
            if (!broken.isEmpty()) {
                std::printf("%s\n", qPrintable(played.join(u'\n')));
                std::printf("# broken after the last line: %s\n", qPrintable(broken));
                return 1;
            }
        }
    }
    // events counts every step run across all scenarios, including the one that ended a scenario.
    std::printf("random_events %s: %d scenarios, %ld events, seed %u: every invariant held\n", qPrintable(edition),
                scenarios, events, seed);
    return 0;
}
