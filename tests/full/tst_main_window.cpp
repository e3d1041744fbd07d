// The full edition's main window, offscreen, driven through its real widgets
// by their names.
#include <QtTest>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "base/locations.h"
#include "base/settings.h"
#include "costtable/access_code.h"
#include "costtable/cost_table_file.h"
#include "full/main_window.h"
#include "tests/support/window_setup.h"
#include "ui/app.h"
#include "ui/placement.h"
#include "ui/widgets.h"

namespace {

// Looks a child up by object name and type. A missing control ends the whole run through qFatal
// with the name, so a renamed or retyped widget fails loudly instead of dereferencing null later
// in a test.
template <typename T>
T* child(QWidget& window, const char* name)
{
    auto* widget = window.findChild<T*>(QString::fromUtf8(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// Returns null until a message box named "notice" exists. Callers test for null before isVisible()
// and wrap the check in QTRY_VERIFY, because the notice may appear only after the event loop runs.
QMessageBox* notice(QWidget& window) { return window.findChild<QMessageBox*>(QStringLiteral("notice")); }

// A meeting started with one attendee, and 大画面表示 pressed: the large display.
full::LargeDisplay* startAndShowTheLargeDisplay(full::MainWindow& mainWindow)
{
    // One grade-2 attendee is needed first: with every count at zero the start button Command3
    // stays disabled (see countBoxesAndButtons), so its click would do nothing.
    child<QPushButton>(mainWindow, "g2com")->click();
    child<QPushButton>(mainWindow, "Command3")->click();
    child<QPushButton>(mainWindow, "bigcom")->click();
    // Pressing bigcom shows the display, so the pointer returned here is already visible; callers
    // still check it for null.
    return mainWindow.largeDisplay();
}

} // namespace

// Each slot gets its own freshly built main window, while home_ and its files persist across
// slots. init() rewrites the table before every slot, so a broken or edited file from one slot
// never reaches the next.
class TestMainWindow : public QObject {
    Q_OBJECT

    support::TestHome home_;

    // The path every window in these tests reads. initTestCase checks that the program's standard
    // location resolves to the same file.
    QString tablePath() const { return home_.tablePath(); }
    // Replaces the table file's bytes; a write failure is reported through QVERIFY.
    void putTable(const QByteArray& bytes) { QVERIFY(home_.putTable(bytes)); }

private slots:
    // Runs once before all slots. The location check below matters: if the standard place differed
    // from the test home, windows would load some other file and every cost assertion would test
    // nothing.
    void initTestCase()
    {
        // Applies the application-wide setup before any window is built, so fonts and styles match
        // what the program uses.
        ui::setUpApplication(*qApp);
        // Offscreen the windows keep the places they are drawn up with (its
        // fixed area is no screen anyone looks at).
        ui::setKeepingOnScreen(false);
        // The programs' own place for the file is this home's, too.
        QCOMPARE(QDir::cleanPath(base::Locations::standard(QProcessEnvironment::systemEnvironment()).costTable()),
                 QDir::cleanPath(tablePath()));
    }

    // Restores the meeting table before each slot. Its grade-9 cost is 200 and its grade-1 cost is
    // 45, as loadShowsTheTitles asserts; later slots derive their amounts from these.
    void init() { putTable(support::meetingTable()); }

    // Timer2 must already run right after construction, before any meeting starts. Its rhythm is
    // fixed at one repeating precise second, and it must keep running when the window is
    // minimised.
    void timer2RunsFromCreationAndWhileMinimised()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        auto* timer = mainWindow.findChild<QTimer*>(QStringLiteral("Timer2"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QVERIFY(!timer->isSingleShot());
        mainWindow.show();
        mainWindow.showMinimized();
        // A minimised window must not stop ticking. The next check waits up to 3 s for the real
        // timer to update the time label, not fireTimer.
        QVERIFY(timer->isActive());
        // The real timer drives the meter: one expiry is one tick.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(mainWindow, "timelab")->text(), QStringLiteral("00時間00分00秒"), 3000);
    }

    // Starting must join the running one-second rhythm rather than restart it, and pausing must
    // stop the timer.
    void startingKeepsTheTimersRhythmAndPauseStopsIt()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        auto* timer = mainWindow.findChild<QTimer*>(QStringLiteral("Timer2"));
        mainWindow.show();
        child<QPushButton>(mainWindow, "g3com")->click();
        // Lets roughly 300 ms of the current interval run down, so a restart would show up as
        // remainingTime jumping back toward 1000.
        QTest::qWait(300);
        const int remaining = timer->remainingTime();
        child<QPushButton>(mainWindow, "Command3")->click();
        QVERIFY(timer->isActive());
        // If the start had called start() on the timer again, remainingTime would be close to 1000
        // and exceed the value taken before the click.
        QVERIFY(timer->remainingTime() <= remaining); // not restarted
        // The second press of the same button pauses, and the timer stops with it.
        child<QPushButton>(mainWindow, "Command3")->click();
        QVERIFY(!timer->isActive());
        // The third press resumes, and the timer is active again.
        child<QPushButton>(mainWindow, "Command3")->click();
        QVERIFY(timer->isActive());
    }

    // The nine title labels g1ylab to g9ylab are paired by index with grades 1 to 9 in the meeting
    // table.
    void loadShowsTheTitles()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        // Index i holds grade i+1; the titles list below follows the same order.
        const char* labels[] = {"g1ylab", "g2ylab", "g3ylab", "g4ylab", "g5ylab",
                                "g6ylab", "g7ylab", "g8ylab", "g9ylab"};
        const QStringList titles{"新入社員", "一般社員", "主任", "係長", "課長", "次長", "部長", "本部長", "役員"};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(child<QLabel>(mainWindow, labels[i])->text(), titles[i]);
        // Costs come from the same file as the titles: grade 9 costs 200 and grade 1 costs 45.
        QCOMPARE(mainWindow.meter().costTable().cost(meter::Grade(9)), 200);
        QCOMPARE(mainWindow.meter().costTable().cost(meter::Grade(1)), 45);
        // A good file raises no notice at all, not even a hidden one.
        QVERIFY(!notice(mainWindow));
    }

    // A table that fails to load must be explained by a non-modal notice naming the file. The
    // meter then runs with an empty table, and the file stays untouched.
    void aBadFileAtStartUpIsExplained()
    {
        // A single line of two quoted fields: readable text, but not a valid cost table.
        putTable(QByteArray("\"a\",\"b\"\r\n"));
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        // The notice is shown after construction, so the test polls until it exists and is
        // visible.
        QTRY_VERIFY(notice(mainWindow) && notice(mainWindow)->isVisible());
        QVERIFY(notice(mainWindow)->text().contains(tablePath()));
        // Non-modal: the meter keeps counting while the message is up, which the tick below
        // confirms.
        QVERIFY(!notice(mainWindow)->isModal());
        // Nothing from the bad file is used: titles are empty and every cost is 0.
        QCOMPARE(child<QLabel>(mainWindow, "g9ylab")->text(), QString());
        QCOMPARE(mainWindow.meter().costTable().cost(meter::Grade(9)), 0);
        // The meter is not held up by the message.
        mainWindow.fireTimer();
        // The tick was processed while the notice was open; no meeting is running, so the time
        // label shows zero.
        QCOMPARE(child<QLabel>(mainWindow, "timelab")->text(), QStringLiteral("00時間00分00秒"));
        // The file is left as it was.
        QFile file(tablePath());
        // The program must not rewrite or repair a bad file; the exact original bytes are still
        // there.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\"a\",\"b\"\r\n"));
    }

    // Start reads the file again. If that read fails, the notice names the file and the meter
    // keeps the costs it already had.
    void aFailedReReadKeepsChargingTheLastCosts()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        // One grade-9 attendee, charged 200 under the meeting table loaded at construction.
        child<QPushButton>(mainWindow, "g9com")->click();
        // The file is broken only after the window has loaded the good table, so only the reread
        // triggered by start can fail.
        putTable(QByteArray("broken"));
        child<QPushButton>(mainWindow, "Command3")->click();
        QTRY_VERIFY(notice(mainWindow) && notice(mainWindow)->isVisible());
        QVERIFY(notice(mainWindow)->text().contains(tablePath()));
        // Sixty one-second ticks with one grade-9 attendee at the kept cost of 200 come to 200円; a
        // zeroed table would show 0円.
        for (int i = 0; i < 60; ++i)
            mainWindow.fireTimer();
        QCOMPARE(child<QLabel>(mainWindow, "Label3")->text(), QStringLiteral("200円"));
    }

    // Count boxes and their buttons share one count per grade, and the meter reads the box text on
    // every edit. Start is enabled only while some count is above zero.
    void countBoxesAndButtons()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        auto* box = child<QLineEdit>(mainWindow, "g6text");
        auto* start = child<QPushButton>(mainWindow, "Command3");
        // All counts start at zero, so start is disabled.
        QVERIFY(!start->isEnabled());
        child<QPushButton>(mainWindow, "g6com")->click();
        QCOMPARE(box->text(), QStringLiteral("1"));
        // The meter holds counts as double values, so it is compared with 1.0.
        QCOMPARE(mainWindow.meter().count(meter::Grade(6)).value(), 1.0);
        QVERIFY(start->isEnabled());
        // The user's typing is seen by the meter, keystroke by keystroke.
        box->setFocus();
        // Moves the cursor to the end without selecting. The typed "2" is therefore appended to
        // "1", giving "12" rather than replacing the text.
        box->end(false);
        QTest::keyClicks(box, "2");
        // The meter already sees 12 after that single keystroke, with no Return or focus change
        // needed.
        QCOMPARE(mainWindow.meter().count(meter::Grade(6)).value(), 12.0);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        // Two backspaces empty the box, and the box then shows "0" rather than staying blank.
        QCOMPARE(box->text(), QStringLiteral("0"));
        // Zero attendees in every grade again, so start is disabled.
        QVERIFY(!start->isEnabled());
        // Return in a box presses nothing: there is no default button.
        child<QPushButton>(mainWindow, "g6com")->click();
        // The g6com click above makes the count 1 and enables start. A default button would
        // therefore fire on Return, and this spy would catch it.
        QSignalSpy pressed(start, &QPushButton::clicked);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(pressed.count(), 0);
    }

    // The accessible names spell out the grade number and the action for screen readers; the
    // visible button text stays the short original.
    void screenReadersHearTheGradeAndTheAction()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        QCOMPARE(child<QPushButton>(mainWindow, "g3com")->accessibleName(),
                 QStringLiteral("Grade 3 の出席者を 1 人増やす"));
        // g32com is the decrease button of grade 3, paired with the increase button g3com.
        QCOMPARE(child<QPushButton>(mainWindow, "g32com")->accessibleName(),
                 QStringLiteral("Grade 3 の出席者を 1 人減らす"));
        QCOMPARE(child<QLineEdit>(mainWindow, "g5text")->accessibleName(), QStringLiteral("Grade 5 の出席者数"));
        QCOMPARE(child<QPushButton>(mainWindow, "g3com")->text(), QStringLiteral("▲出")); // what is seen stays
    }

    // Tab order follows grades from 9 down to 1, each increase button before its decrease button,
    // then the target buttons, the alert option, Command2 and the count boxes from grade 1 up.
    void tabOrder()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        // Focus exists only once the window is active; without this wait focusWidget() could be
        // null.
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("g9com"));
        QStringList order{QApplication::focusWidget()->objectName()};
        // Thirty Tab presses after the starting widget give 31 names: the 20 listed in expected
        // plus the 11 checked afterwards.
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        const QStringList expected{"g9com",  "g92com", "g8com",  "g82com", "g7com",     "g72com",     "g6com",
                                   "g62com", "g5Com",  "g52com", "g4com",  "g42com",    "g3com",      "g32com",
                                   "g2com",  "g22com", "g1com",  "g12com", "mokuupcom", "mokudowncom"};
        // Object names are compared exactly as the form gives them, including g5Com with its
        // capital C.
        QCOMPARE(order.mid(0, expected.size()), expected);
        // Then the selected alert option, Command2 (the other buttons are
        // disabled) and the count boxes.
        QCOMPARE(order.mid(expected.size(), 11),
                 (QStringList{"aloff", "Command2", "g1text", "g2text", "g3text", "g4text", "g5text", "g6text", "g7text",
                              "g8text", "g9text"}));
    }

    // Controls sit at fixed places. Growing or shrinking the window moves none of them, and the
    // window offers minimise but not maximise.
    void resizingMovesNothingAndThereIsNoMaximise()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        auto* label3 = child<QLabel>(mainWindow, "Label3");
        // Label3 stands in for the layout; its geometry is compared exactly after both resizes.
        const QRect before = label3->geometry();
        mainWindow.resize(900, 700);
        QCOMPARE(label3->geometry(), before);
        mainWindow.resize(300, 200);
        QCOMPARE(label3->geometry(), before);
        // The window flags carry no maximise hint but do carry a minimise hint.
        QVERIFY(!(mainWindow.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(mainWindow.windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    // QFontInfo reports the face actually resolved, not the one requested. The check passes when a
    // Japanese-capable IPA or CJK JP face stands in for each listed control.
    void japaneseFacesStandIn()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        for (const char* name : {"Label3", "g9ylab", "Labbikou", "Label7", "bigcom"}) {
            // A failure message names the control and the family it was drawn in.
            const QString family = QFontInfo(child<QWidget>(mainWindow, name)->font()).family();
            QVERIFY2(family.startsWith(QLatin1String("IPA")) || family.contains(QLatin1String("CJK JP")),
                     qPrintable(QStringLiteral("%1 is drawn in %2").arg(name, family)));
        }
    }

    // The widest amounts must draw uncut within the label, with no more than a 15% shrink from the
    // label's own font size.
    void theLargestAmountsFitTheirLabels()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        // Drawn whole, and no smaller than it must be.
        auto fits = [&](const char* name, const QString& text) {
            // Both labels are FittingLabels. drawn() reports the font actually used and whether
            // text was cut.
            auto* label = qobject_cast<ui::FittingLabel*>(child<QLabel>(mainWindow, name));
            label->setText(text);
            const ui::FittingLabel::Drawn drawn = label->drawn();
            // Three conditions: nothing cut, the text's width fits the contents rectangle, and the
            // drawn pixel size is at least 0.85 times the label's font size.
            return !drawn.cut && QFontMetrics(drawn.font).horizontalAdvance(text) <= label->contentsRect().width()
                   && drawn.font.pixelSize() >= label->font().pixelSize() * 0.85;
        };
        // 999,999円 is the widest cost the label is expected to hold.
        QVERIFY(fits("Label3", QStringLiteral("999,999円")));
        QVERIFY(fits("ycoslab", QStringLiteral("999,999円")));
        // Three-digit hours: the longest time text tested.
        QVERIFY(fits("timelab", QStringLiteral("100時間00分00秒")));
        auto* status = child<QLabel>(mainWindow, "Labbikou");
        // The status line must fit its width in one line in its own font.
        QVERIFY(QFontMetrics(status->font()).horizontalAdvance(status->text()) <= status->width()); // one line
    }

    // Closing the main window must emit ended exactly once, close other top-level windows of the
    // program, and stop Timer2.
    void closingEndsTheProgramWithItsWindows()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        // A separate top-level widget with no link to the main window; the close must still reach
        // it.
        QWidget other;
        other.show();
        QSignalSpy ended(&mainWindow, &full::MainWindow::ended);
        // close() returns true only if the close event was accepted.
        QVERIFY(mainWindow.close());
        QCOMPARE(ended.count(), 1);
        QVERIFY(!other.isVisible());
        // The tick timer is stopped, so no tick arrives after the program has ended.
        QVERIFY(!mainWindow.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
    }

    // The large display is made on the first tick, hidden, at 952 x 583 and no smaller. It is a
    // parentless window, and bigcom shows the single instance.
    void theLargeDisplay()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        // Before the first tick there is no large display.
        QVERIFY(!mainWindow.largeDisplay());
        // One tick creates it, but it stays hidden until bigcom is pressed.
        mainWindow.fireTimer();
        full::LargeDisplay* largeDisplay = mainWindow.largeDisplay();
        QVERIFY(largeDisplay);
        QVERIFY(!largeDisplay->isVisible());
        QCOMPARE(largeDisplay->size(), QSize(952, 583));
        // It can grow (window managers offer the maximise box only so), never shrink.
        QCOMPARE(largeDisplay->minimumSize(), QSize(952, 583));
        // The maximum size exceeds the minimum, so the window can grow; the maximise hint is set.
        QVERIFY(largeDisplay->maximumSize().width() > 952 && largeDisplay->maximumSize().height() > 583);
        QVERIFY(largeDisplay->windowFlags() & Qt::WindowMaximizeButtonHint);
        // No parent widget, so it is a top-level window of its own.
        QVERIFY(!largeDisplay->parentWidget()); // a window of its own, with its own taskbar entry

        // One attendee and a started meeting, then bigcom shows the display.
        child<QPushButton>(mainWindow, "g2com")->click();
        child<QPushButton>(mainWindow, "Command3")->click();
        child<QPushButton>(mainWindow, "bigcom")->click();
        QVERIFY(largeDisplay->isVisible());
        // A second press reuses the existing display rather than making another.
        child<QPushButton>(mainWindow, "bigcom")->click();
        QCOMPARE(mainWindow.largeDisplay(), largeDisplay); // one instance

        // The cap in 150-point digits fits and stays right-aligned.
        auto* cost = qobject_cast<ui::FittingLabel*>(largeDisplay->costLabel());
        // The largest cost must draw whole at 170 pixels or more and keep right alignment.
        cost->setText(QStringLiteral("999,999円"));
        QVERIFY(!cost->drawn().cut);
        QVERIFY(QFontMetrics(cost->drawn().font).horizontalAdvance(cost->text()) <= cost->width());
        QVERIFY(cost->drawn().font.pixelSize() >= 170);
        QVERIFY(cost->alignment() & Qt::AlignRight);

        // Its close box discards it; the meter goes on.
        QVERIFY(largeDisplay->close());
        // Closing discards the instance, so the accessor returns null.
        QVERIFY(!mainWindow.largeDisplay());
        // The main timer keeps running after the display closes.
        QVERIFY(mainWindow.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
        // The next tick makes a new hidden display.
        mainWindow.fireTimer();
        QVERIFY(mainWindow.largeDisplay());
        QVERIFY(!mainWindow.largeDisplay()->isVisible());

        // Closing the main window takes the shown large display with it.
        child<QPushButton>(mainWindow, "bigcom")->click();
        // Shown again, it must be hidden when the main window closes.
        QVERIFY(mainWindow.largeDisplay()->isVisible());
        mainWindow.close();
        QVERIFY(!mainWindow.largeDisplay()->isVisible());
    }

    // Made larger, the large display's composition grows as one, centred;
    // back at its drawn-up size, every label is exactly as drawn up.
    void theLargeDisplayFillsAWindowMadeLarger()
    {
        // The display scales its whole 952 x 583 composition by one factor and centres it. Back at
        // that size, geometry, font and alignment must match the originals exactly.
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        // Started with one attendee and shown; costLabel and timeLabel are sampled below.
        full::LargeDisplay* display = startAndShowTheLargeDisplay(mainWindow);
        QVERIFY(display && display->isVisible());
        QLabel* cost = display->costLabel();
        QLabel* time = display->timeLabel();
        // Original rectangles and font, taken at the drawn-up size, are kept as the reference for
        // each scaled case.
        const QRect costBox = cost->geometry();
        const QRect timeBox = time->geometry();
        const QFont costFont = cost->font();
        cost->setText(QStringLiteral("999,999円"));

        // A window size paired with the scale it must produce.
        struct Size {
            QSize area;
            double factor;
        };
        // The scale is the smaller of width/952 and height/583. For 1920x1080 that is 1080/583 ≈
        // 1.852 (height bound); for 3840x1200 it is 1200/583; for 1280x1024 it is 1280/952 ≈ 1.345
        // (width bound).
        for (const Size& size :
             {Size{{1920, 1080}, 1080.0 / 583}, Size{{3840, 1200}, 1200.0 / 583}, Size{{1280, 1024}, 1280.0 / 952}}) {
            display->resize(size.area);
            QCOMPARE(display->size(), size.area);
            // Compared to 1e-9, so the factor must be computed exactly this way.
            const double f = display->scale();
            QVERIFY2(qAbs(f - size.factor) < 1e-9, qPrintable(QString::number(f)));
            // The composition, drawn up at 952 x 583, is centred.
            const QPointF origin((size.area.width() - 952 * f) / 2, (size.area.height() - 583 * f) / 2);
            for (const auto& [label, box] : {std::pair{cost, costBox}, std::pair{time, timeBox}}) {
                // Each label's box is its drawn-up box scaled by f and shifted by the centring
                // offset. For 1920x1080, x offset = (1920 − 952·1.852)/2 ≈ 78.2 and y offset = 0.
                const QRectF wanted(origin + QPointF(box.topLeft()) * f, QSizeF(box.size()) * f);
                const QRect got = label->geometry();
                // One pixel of slack in position and two in size allow for rounding to whole
                // pixels.
                QVERIFY2(qAbs(got.x() - wanted.x()) <= 1 && qAbs(got.y() - wanted.y()) <= 1
                             && qAbs(got.width() - wanted.width()) <= 2 && qAbs(got.height() - wanted.height()) <= 2,
                         qPrintable(QStringLiteral("%1 x%2").arg(label->objectName()).arg(f)));
            }
            // The font grows by the same factor, rounded: the original pixel size times f.
            QCOMPARE(cost->font().pixelSize(), qRound(costFont.pixelSize() * f));
            // The cap still fits its label, drawn larger.
            auto* fitting = qobject_cast<ui::FittingLabel*>(cost);
            QVERIFY(!fitting->drawn().cut);
            // The cap's drawn size must reach 170 scaled by f, truncated to int.
            QVERIFY(fitting->drawn().font.pixelSize() >= int(170 * f));
            // Grown for the room, the cost stands in the middle across.
            QCOMPARE(cost->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }

        // Back at 952 x 583 after three resizes; exact equality shows no rounding from earlier
        // sizes carries over.
        display->resize(952, 583);
        QCOMPARE(display->scale(), 1.0);
        QCOMPARE(cost->geometry(), costBox);
        QCOMPARE(time->geometry(), timeBox);
        QCOMPARE(cost->font(), costFont);
        // Right alignment returns once the display is no longer grown.
        QCOMPARE(cost->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    // With a second screen (a projector), the large display opens full
    // screen on it; with one, where it was drawn up to go, as a window.
    // (Run once on one screen, once on two: full_main_window_two_screens.)
    void theLargeDisplayOpensForTheRoom()
    {
        // With several screens the display must open full screen on screens().at(1), away from the
        // main window. With one screen it opens as a window at 144,110.
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        full::LargeDisplay* display = startAndShowTheLargeDisplay(mainWindow);
        QVERIFY(display && display->isVisible());
        const QList<QScreen*> screens = QGuiApplication::screens();
        // With a single screen the display opens windowed at its drawn-up place and size, and the
        // slot ends there.
        if (screens.size() == 1) {
            QVERIFY(!display->isFullScreen());
            QCOMPARE(display->geometry(), QRect(144, 110, 952, 583));
            return;
        }
        // With more than one screen it opens full screen.
        QVERIFY(display->isFullScreen());
        QVERIFY(display->screen() != mainWindow.screen());
        // The second screen in Qt's list specifically, not just any other screen.
        QCOMPARE(display->screen(), screens.at(1));
        // Its full-screen geometry lies within that screen.
        QVERIFY(screens.at(1)->geometry().contains(display->geometry()));

        // Closed and opened again: there again.
        QVERIFY(display->close());
        // Opening again after a close gives a new instance, again full screen on screen 1.
        child<QPushButton>(mainWindow, "bigcom")->click();
        QVERIFY(mainWindow.largeDisplay()->isFullScreen());
        QCOMPARE(mainWindow.largeDisplay()->screen(), screens.at(1));
        // Shown already, the button only brings it up as it is.
        mainWindow.largeDisplay()->setFullScreen(false);
        child<QPushButton>(mainWindow, "bigcom")->click();
        QVERIFY(!mainWindow.largeDisplay()->isFullScreen());
    }

    // Where the user last had it (its screen, and full screen, maximised or
    // a window) is kept in their miltoa.conf and used again.
    void theLargeDisplayOpensWhereItWasLast()
    {
        // The settings file of this home. It is removed first so nothing from earlier runs decides
        // where the display opens.
        const QString settings = home_.places().settings();
        QFile::remove(settings);
        // Reads the settings afresh on each call, so a window built later sees what an earlier
        // window saved on closing.
        auto setup = [&] {
            shell::SessionSetup given = windowSetup(home_);
            given.settingsFile = settings;
            given.settings = base::Settings::read(home_.places());
            return given;
        };
        // With one screen, last() is that screen, so projector is also the only screen's name in
        // the saved settings.
        const bool twoScreens = QGuiApplication::screens().size() > 1;
        QScreen* projector = QGuiApplication::screens().last();
        {
            full::MainWindow mainWindow(setup());
            mainWindow.show();
            full::LargeDisplay* display = startAndShowTheLargeDisplay(mainWindow);
            // Opens full screen only when a second screen exists.
            QCOMPARE(display->isFullScreen(), twoScreens);
            // With one screen, maximising gives a mode other than window to record.
            if (!twoScreens)
                display->showMaximized();
            // Closing the display writes its screen and mode to the settings file, which is read
            // back below.
            QVERIFY(display->close());
            const base::Settings kept = base::Settings::read(home_.places());
            QCOMPARE(kept.largeDisplayScreen, projector->name());
            QCOMPARE(kept.largeDisplayMode, twoScreens ? QStringLiteral("full-screen") : QStringLiteral("maximised"));

            // Opened again in the same run: the same.
            child<QPushButton>(mainWindow, "bigcom")->click();
            // Reopened in the same run, it takes the kept screen and mode.
            display = mainWindow.largeDisplay();
            QCOMPARE(display->screen(), projector);
            QVERIFY(twoScreens ? display->isFullScreen() : display->isMaximized());
            // Left as a window when the program ends.
            display->showNormal();
            // Closing the main window while the display is shown as a plain window records the
            // mode as window.
            mainWindow.close();
        }
        // The file now holds the window mode from the last close.
        QCOMPARE(base::Settings::read(home_.places()).largeDisplayMode, QStringLiteral("window"));
        // A new main window reading that file opens the display neither full screen nor maximised.
        full::MainWindow mainWindow(setup());
        mainWindow.show();
        startAndShowTheLargeDisplay(mainWindow);
        QVERIFY(!mainWindow.largeDisplay()->isFullScreen() && !mainWindow.largeDisplay()->isMaximized());
        // Removes the settings file so later slots do not inherit this placement.
        QFile::remove(settings);
    }

    // F11, Escape, a double-click and the context menu each change full screen. Leaving full
    // screen returns to the state held before, and the pointer hides while it is still.
    void theLargeDisplayGoesFullScreen()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        full::LargeDisplay* display = startAndShowTheLargeDisplay(mainWindow);
        // Key and mouse events are only delivered reliably once the window is exposed.
        QVERIFY(display && QTest::qWaitForWindowExposed(display));

        // F11 enters full screen; Escape leaves it.
        QTest::keyClick(display, Qt::Key_F11);
        QVERIFY(display->isFullScreen());
        QTest::keyClick(display, Qt::Key_Escape);
        QVERIFY(!display->isFullScreen());
        QVERIFY(display->isVisible());
        // Escape outside full screen neither closes nor hides the display.
        QTest::keyClick(display, Qt::Key_Escape); // not full screen: nothing
        QVERIFY(display->isVisible() && !display->isFullScreen());

        // A double-click anywhere, on a label too, toggles it.
        QTest::mouseDClick(display->costLabel(), Qt::LeftButton);
        // The double-click landed on the cost label but toggles the whole display.
        QVERIFY(display->isFullScreen());
        // Still, the pointer hides; it comes back when full screen ends.
        QTRY_COMPARE_WITH_TIMEOUT(display->cursor().shape(), Qt::BlankCursor, 5000);
        // A second double-click leaves full screen, and the arrow pointer returns at once.
        QTest::mouseDClick(display, Qt::LeftButton);
        QVERIFY(!display->isFullScreen());
        QCOMPARE(display->cursor().shape(), Qt::ArrowCursor);

        // Maximised before, maximised after.
        display->showMaximized();
        // Entered from maximised, a second F11 returns to maximised rather than to a plain window.
        QTest::keyClick(display, Qt::Key_F11);
        QVERIFY(display->isFullScreen());
        QTest::keyClick(display, Qt::Key_F11);
        QVERIFY(display->isMaximized());

        // Its context menu: full screen, and closing (where no window
        // manager gives it a close box).
        chooseFromContextMenu(display->costLabel(), QStringLiteral("全画面表示"));
        // The menu entry works from the cost label as well as from the display itself.
        QVERIFY(display->isFullScreen());
        chooseFromContextMenu(display, QStringLiteral("全画面表示"));
        QVERIFY(display->isMaximized());
        // A guard pointer, because closing may delete the display; polling a plain pointer
        // afterwards could read freed memory.
        QPointer<full::LargeDisplay> closing = display;
        chooseFromContextMenu(display, QStringLiteral("閉じる"));
        // Passes whether the close deleted the display or only hid it.
        QTRY_VERIFY(!closing || !closing->isVisible());
    }

    // Opens the context menu of a widget, as the right mouse button does,
    // and chooses the entry with the given text.
    static void chooseFromContextMenu(QWidget* widget, const QString& entry)
    {
        // Set only when the matching entry was triggered; left false, it fails the check at the
        // end.
        bool chosen = false;
        // The zero-delay timer runs once the menu is open. The test relies on the menu blocking
        // inside sendEvent, so this lambda runs before sendEvent returns.
        QTimer::singleShot(0, widget, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failed QVERIFY here returns only from the lambda; chosen stays false and the final
            // check reports the entry.
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                if (action->text() == entry) {
                    // Makes the entry active, then Return triggers it as a keyboard user would.
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    return;
                }
            // No entry matched: the menu is closed so sendEvent can return.
            menu->close();
        });
        // Aims at the widget's centre, passing both the local and the global position the event
        // needs.
        const QPoint at(widget->width() / 2, widget->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        QVERIFY2(chosen, qPrintable(entry));
    }

    // The editor's new title shows at once, but its costs count only from the next start or pause
    // press. Until then the old grade-9 cost of 200 keeps being charged.
    void theEditorsTitlesShowAtOnceAndItsCostsAtTheNextStart()
    {
        // The access code is installed so the password typed below opens the editor.
        QVERIFY(home_.files().accessCode.installDefault().ok());
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        child<QPushButton>(mainWindow, "g9com")->click();
        child<QPushButton>(mainWindow, "Command3")->click();
        // Thirty ticks at 200 put half a minute on the bill before editing.
        for (int i = 0; i < 30; ++i)
            mainWindow.fireTimer();

        // Command2 opens the password dialog, which windows() lists at index 2.
        child<QPushButton>(mainWindow, "Command2")->click();
        QWidget* form3 = mainWindow.windows().at(2).second;
        QVERIFY(form3 && form3->isVisible());
        QCOMPARE(form3->geometry().topLeft(), QPoint(392, 364));
        auto* code = form3->findChild<QLineEdit*>(QStringLiteral("パスワード"));
        QTest::keyClicks(code, "tomle");
        QTest::mouseClick(form3->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        // Flushes deferred deletions, so the closed dialog's entry reads null in the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!mainWindow.windows().at(2).second);
        // The editor is listed at index 3 and is shown once the code is accepted.
        QWidget* editor = mainWindow.windows().at(3).second;
        QVERIFY(editor && editor->isVisible());
        // Grade 9's title box is g9mtxt and its cost box is g9ctxt.
        editor->findChild<QLineEdit*>(QStringLiteral("g9mtxt"))->setText(QStringLiteral("社長"));
        editor->findChild<QLineEdit*>(QStringLiteral("g9ctxt"))->setText(QStringLiteral("1000"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("OKcom")), Qt::LeftButton);
        // OK saves and closes the editor, so its entry is null.
        QVERIFY(!mainWindow.windows().at(3).second);

        QCOMPARE(child<QLabel>(mainWindow, "g9ylab")->text(), QStringLiteral("社長"));
        // Still 200 after the save: the new cost waits for the next press.
        QCOMPARE(mainWindow.meter().costTable().cost(meter::Grade(9)), 200); // until the next press
        for (int i = 0; i < 30; ++i)
            mainWindow.fireTimer();
        // Thirty plus thirty ticks at 200 come to 200円.
        QCOMPARE(child<QLabel>(mainWindow, "Label3")->text(), QStringLiteral("200円"));
        // The pause reads the file, so the meter now holds the new grade-9 cost of 1000.
        child<QPushButton>(mainWindow, "Command3")->click(); // a pause also reads the file
        QCOMPARE(mainWindow.meter().costTable().cost(meter::Grade(9)), 1000);
        child<QPushButton>(mainWindow, "Command3")->click();
        for (int i = 0; i < 60; ++i)
            mainWindow.fireTimer();
        // 200円 so far plus sixty ticks at 1000 gives 1,200円, shown with a thousands separator.
        QCOMPARE(child<QLabel>(mainWindow, "Label3")->text(), QStringLiteral("1,200円"));
    }

    void alertOptionsAndTarget()
    {
        full::MainWindow mainWindow(windowSetup(home_));
        mainWindow.show();
        // One press of mokuupcom raises the target shown in mfunlab from 0 to 15.
        child<QPushButton>(mainWindow, "mokuupcom")->click();
        QCOMPARE(child<QLabel>(mainWindow, "mfunlab")->text(), QStringLiteral("15"));
        QTest::mouseClick(child<QRadioButton>(mainWindow, "alon"), Qt::LeftButton);
        QVERIFY(mainWindow.meter().alertOn());
        child<QPushButton>(mainWindow, "g1com")->click();
        child<QPushButton>(mainWindow, "Command3")->click();
        // After start, Command1 returns the alert option to off and the target to 0.
        child<QPushButton>(mainWindow, "Command1")->click();
        QVERIFY(child<QRadioButton>(mainWindow, "aloff")->isChecked());
        QVERIFY(!mainWindow.meter().alertOn());
        QCOMPARE(child<QLabel>(mainWindow, "mfunlab")->text(), QStringLiteral("0"));
    }
};

// QTEST_MAIN makes the application and runs every private slot in order, with init before each;
// the moc include supplies Q_OBJECT's code.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
