// The meter engine without a window: the tick, run control, attendee counts,
// and the target time, planned cost and alert.
#include <QtTest>

#include "tests/support/fake_view.h"

using namespace meter;

namespace {
// The elapsed-time text the view holds at zero; the idle, Reset and pending-reset tests compare
// against it, so it must match the meter's time format exactly.
const QString zeroTime = QStringLiteral("00時間00分00秒");
// Converts the meter's UTF-16 texts (countText, shownCost, shownTime) to QString so they can be
// compared with the view's QString fields.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }
} // namespace

// Each slot builds its own Rig, so no meter, view or cost table state carries from one test to the
// next; rig.seconds(n) stands in for n ticks of the timer.
class TestMeter : public QObject {
    Q_OBJECT
private slots:
    // --- the tick -----------------------------------------------------------

    void idleTicksHoldTheTimeAtZeroAndChargeNothing()
    {
        Rig rig;
        rig.costs({{2, 100}});
        rig.up(2, 3);
        // 125 ticks without a start: the time stays at zero, yet each tick still works out the
        // subtotals.
        rig.seconds(125);
        QCOMPARE(rig.view.time, zeroTime);
        // The subtotal is still computed while idle: 3 attendees at 100 gives 300. It is never
        // added to the total, as the next check shows.
        QCOMPARE(rig.meter.subtotal(Grade(2)), 300.0);
        QCOMPARE(rig.meter.totalCost(), 0.0);
        QVERIFY(rig.view.cost.isNull()); // the window's own "0円" stays
        QCOMPARE(rig.meter.state(), RunState::Idle);
        QVERIFY(rig.view.status1.isNull());
    }

    void oneMinuteOfAMeeting()
    {
        Rig rig;
        rig.costs({{2, 100}, {5, 250}});
        rig.up(2, 3);
        rig.up(5);
        rig.start();
        // One running tick advances the time to one second and writes the running status; the
        // subtotals are 3 × 100 = 300 and 1 × 250 = 250.
        rig.seconds(1);
        QCOMPARE(rig.view.time, QStringLiteral("00時間00分01秒"));
        QCOMPARE(rig.view.status1, QStringLiteral("　積　算　中"));
        QCOMPARE(rig.view.status2, QStringLiteral(" （出席/退席者が出た場合、その都度人数を変更して下さい。）"));
        QCOMPARE(rig.meter.subtotal(Grade(2)), 300.0);
        QCOMPARE(rig.meter.subtotal(Grade(5)), 250.0);
        rig.seconds(58);
        QCOMPARE(rig.view.time, QStringLiteral("00時間00分59秒"));
        QVERIFY(rig.view.cost.isNull());

        // Clearing the log leaves only what the 60th tick writes, so the check below sees exactly
        // which texts that tick updates.
        rig.view.log.clear();
        rig.seconds(1);
        QCOMPARE(rig.view.time, QStringLiteral("00時間01分00秒"));
        // The cost text changes only when a minute completes: 300 + 250 = 550 yen, with the
        // seconds rolling back to 0 and the minutes to 1.
        QCOMPARE(rig.view.cost, QStringLiteral("550円"));
        QCOMPARE(rig.meter.seconds(), 0);
        QCOMPARE(rig.meter.minutes(), 1);
        QCOMPARE(rig.view.log, QStringList{"cost 550円"}); // no status on the tick that ends at 0 seconds
        rig.seconds(1);
        // From the next tick on, the status is written again.
        QCOMPARE(rig.view.log.last(), QStringLiteral("status 　積　算　中"));
    }

    void aMinuteIsChargedAtTheCountsOfItsLastTick()
    {
        Rig rig;
        rig.costs({{2, 100}, {5, 250}});
        rig.up(2, 3);
        rig.up(5);
        rig.start();
        // Grade 2 goes from 3 to 4 at second 30 and back to 3 at second 40, so at the 60th tick it
        // holds 3 again.
        rig.seconds(30);
        rig.up(2); // changed within the minute...
        rig.seconds(10);
        rig.meter.countDown(Grade(2)); // ...and back before it completes
        rig.seconds(20);
        // The first minute is charged only at the counts of its completing tick: 3 × 100 + 1 × 250
        // = 550, as if nothing had changed.
        QCOMPARE(rig.meter.totalCost(), 550.0);

        // 59 more ticks bring the time to 1:59. Grade 5 then goes to 2, one tick before the second
        // minute completes.
        rig.seconds(59);
        rig.up(5); // one tick before the minute completes: charged for all of it
        rig.seconds(1);
        // The second minute is charged 3 × 100 + 2 × 250 = 800, so the total is 550 + 800 = 1,350,
        // shown with a thousands comma.
        QCOMPARE(rig.meter.totalCost(), 550.0 + 300 + 500);
        QCOMPARE(rig.view.cost, QStringLiteral("1,350円"));
    }

    void oneAttendeeRunsOn_data()
    {
        QTest::addColumn<int>("costPerMinute");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<double>("total");
        // Rows: cost per minute, ticks, expected time text, hours, cost text and total. 3599 ticks
        // give 59 completed minutes at 1 yen, so 59 yen.
        QTest::newRow("the last second of the first hour") << 1 << 3599 << "00時間59分59秒" << 0 << "59円" << 59.0;
        QTest::newRow("minutes roll into hours") << 1 << 3600 << "01時間00分00秒" << 1 << "60円" << 60.0;
        // 360,000 ticks are 6,000 minutes at 1 yen. The hours field grows past two digits to
        // "100".
        QTest::newRow("a hundred hours") << 1 << 100 * 3600 << "100時間00分00秒" << 100 << "6,000円" << 6000.0;
        // 3 minutes at 333,333 give exactly 999,999. The meter must still be Running, so only
        // going past that sum caps it.
        QTest::newRow("exactly the cap does not stop")
            << 333333 << 180 << "00時間03分00秒" << 0 << "999,999円" << 999999.0;
    }
    void oneAttendeeRunsOn()
    {
        QFETCH(int, costPerMinute);
        QFETCH(int, seconds);
        QFETCH(QString, time);
        QFETCH(int, hours);
        QFETCH(QString, cost);
        QFETCH(double, total);
        Rig rig;
        rig.costs({{1, costPerMinute}});
        rig.up(1);
        rig.start();
        // With logging off, the rig does not keep a log line for every one of the up to 360,000
        // ticks.
        rig.view.logging = false; // up to 360,000 ticks: what they show at the end is what counts
        rig.seconds(seconds);
        QCOMPARE(rig.view.time, time);
        QCOMPARE(rig.meter.hours(), hours);
        QCOMPARE(rig.view.cost, cost);
        QCOMPARE(rig.meter.totalCost(), total);
        QCOMPARE(rig.meter.state(), RunState::Running);
        QCOMPARE(rig.view.status1, QStringLiteral("　積　算　中"));
    }

    void theCapStopsTheMeter()
    {
        Rig rig;
        // At 400,000 a minute, two minutes give 800,000. The third would bring the total to
        // 1,200,000, so it is held at 999,999.
        rig.costs({{1, 400000}});
        rig.up(1);
        rig.start();
        rig.seconds(120);
        QCOMPARE(rig.view.cost, QStringLiteral("800,000円"));
        rig.seconds(60);
        QCOMPARE(rig.meter.totalCost(), 999999.0);
        QCOMPARE(rig.view.cost, QStringLiteral("999,999円"));
        QCOMPARE(rig.view.status1, QStringLiteral("　積　算　終　了"));
        QCOMPARE(rig.view.status2, QStringLiteral(" （申し訳ありません。これ以上の積算はできません。）"));
        // At the cap the timer stops and Start is disabled. The state becomes Capped, not Paused,
        // so the Start caption is left as it was.
        QVERIFY(!rig.meter.timerRunning());
        QVERIFY(!rig.view.startEnabled);
        QCOMPARE(rig.view.caption, QStringLiteral("休憩/終了")); // unchanged
        QCOMPARE(rig.meter.state(), RunState::Capped);
        QCOMPARE(rig.view.time, QStringLiteral("00時間03分00秒"));
        rig.seconds(10);
        QCOMPARE(rig.view.time, QStringLiteral("00時間03分00秒")); // no tick while stopped

        // A count change enables Start again; the meter runs on from the cap
        // until its next completed minute caps it again.
        rig.up(2);
        // Any count change brings Start back after the cap, even though the total is already at
        // 999,999.
        QVERIFY(rig.view.startEnabled);
        rig.start();
        QCOMPARE(rig.meter.state(), RunState::Running);
        // Time runs on from 03:00, not from zero; the next completed minute, at 04:00, caps the
        // meter again at once.
        rig.seconds(59);
        QCOMPARE(rig.view.time, QStringLiteral("00時間03分59秒"));
        rig.seconds(1);
        QCOMPARE(rig.meter.state(), RunState::Capped);
        QCOMPARE(rig.view.cost, QStringLiteral("999,999円"));
    }

    void aRateThatIsNoNumberStopsAtTheCap()
    {
        // Counts far beyond a double against costs of both signs make no number.
        Rig rig;
        rig.costs({{1, 5}, {2, -5}});
        // Each count is 400 ones, far above the largest double. The test expects the meter to stop
        // at the cap rather than show the result.
        rig.type(1, QString(400, u'1'));
        rig.type(2, QString(400, u'1'));
        rig.start();
        rig.seconds(60);
        QCOMPARE(rig.meter.state(), RunState::Capped);
        QCOMPARE(rig.view.cost, QStringLiteral("999,999円"));
    }

    void nobodyLeftPausesTheMeter()
    {
        Rig rig;
        rig.costs({{3, 100}});
        rig.up(3);
        rig.start();
        rig.seconds(70);
        // At 70 seconds the last attendee leaves. Start is disabled at once, but the meter keeps
        // running until the next tick.
        rig.meter.countDown(Grade(3));
        QVERIFY(!rig.view.startEnabled); // at once, while running
        QCOMPARE(rig.meter.state(), RunState::Running);
        rig.seconds(1);
        // The tick at 71 seconds both advances the time and pauses; AutoPaused is told apart from
        // a pressed pause by its own status texts.
        QCOMPARE(rig.meter.state(), RunState::AutoPaused);
        QVERIFY(!rig.meter.timerRunning());
        QCOMPARE(rig.view.caption, QStringLiteral("再開"));
        QCOMPARE(rig.view.status1, QStringLiteral("出席者がいなくなりました。"));
        QCOMPARE(rig.view.status2, QStringLiteral(" （再開する場合は出席者数を入力し「再開」を押して下さい。）"));
        QCOMPARE(rig.view.time, QStringLiteral("00時間01分11秒"));

        // Bringing someone back enables Start; the caption already says resume, because the
        // automatic pause set it.
        rig.up(3);
        QVERIFY(rig.view.startEnabled);
        QCOMPARE(rig.view.caption, QStringLiteral("再開"));
        rig.start();
        rig.seconds(1);
        QCOMPARE(rig.view.time, QStringLiteral("00時間01分12秒"));
        // Only the first minute, completed at second 60, has been charged. The run resumed at 1:12
        // and has not reached 2:00, so the total is 100.
        QCOMPARE(rig.meter.totalCost(), 100.0);
    }

    void theAutomaticPauseWaitsATickAtAWholeHour()
    {
        Rig rig;
        rig.costs({{3, 100}});
        rig.up(3);
        rig.start();
        // The last attendee leaves one tick before the hour. The tick that rolls the time to
        // 01:00:00 still runs; only the next tick, at 01:00:01, pauses the meter.
        rig.seconds(3599);
        rig.meter.countDown(Grade(3));
        rig.seconds(1);
        QCOMPARE(rig.view.time, QStringLiteral("01時間00分00秒"));
        QCOMPARE(rig.meter.state(), RunState::Running);
        rig.seconds(1);
        QCOMPARE(rig.meter.state(), RunState::AutoPaused);
        QCOMPARE(rig.view.time, QStringLiteral("01時間00分01秒"));
    }

    // --- run control ----------------------------------------------------------

    void startPauseResume()
    {
        Rig rig;
        rig.costs({{4, 10}});
        rig.up(4);
        // Reset stays disabled until the first Start press; that press also enables Reset and the
        // display.
        QVERIFY(!rig.view.resetEnabled);
        rig.start();
        QCOMPARE(rig.view.caption, QStringLiteral("休憩/終了"));
        QVERIFY(rig.meter.timerRunning());
        QVERIFY(rig.view.resetEnabled);
        QVERIFY(rig.view.displayEnabled);
        QVERIFY(rig.view.status1.isNull()); // starting writes no status
        // tableReads counts the rig's cost-table reads; each Start press reads the table once, so
        // it is 1 here and 3 after pause and resume.
        QCOMPARE(rig.tableReads, 1);
        rig.seconds(75);

        // A second press on the same button pauses the meter; its caption turns to resume and the
        // timer stops.
        rig.start();
        QCOMPARE(rig.meter.state(), RunState::Paused);
        QCOMPARE(rig.view.caption, QStringLiteral("再開"));
        QCOMPARE(rig.view.status1, QStringLiteral("　休憩中/終了。"));
        QCOMPARE(rig.view.status2, QStringLiteral(" （再開される場合は「再開」を押して下さい。）"));
        QVERIFY(!rig.meter.timerRunning());
        // 100 rig seconds while paused leave the time at 1:15, because the timer is not running.
        rig.seconds(100);
        QCOMPARE(rig.view.time, QStringLiteral("00時間01分15秒"));

        rig.start();
        QCOMPARE(rig.meter.state(), RunState::Running);
        QCOMPARE(rig.view.caption, QStringLiteral("休憩/終了"));
        // Resuming writes no status of its own. The pause status stays until the next running tick
        // writes the running status.
        QCOMPARE(rig.view.status1, QStringLiteral("　休憩中/終了。")); // until the next tick
        rig.seconds(1);
        QCOMPARE(rig.view.time, QStringLiteral("00時間01分16秒"));
        QCOMPARE(rig.view.status1, QStringLiteral("　積　算　中"));
        QCOMPARE(rig.tableReads, 3);
    }

    void everyPressReadsTheCostTableAgain()
    {
        Rig rig;
        rig.costs({{1, 100}});
        rig.up(1);
        rig.start();
        rig.seconds(30);
        // The cost is edited, then the meter is paused: the new cost counts
        // from the first minute completed after that press.
        rig.fileTable->cost(Grade(1)) = 200;
        // Editing the file does not change the meter's table; only the next press reads it again.
        QCOMPARE(rig.meter.costTable().cost(Grade(1)), 100);
        rig.start();
        QCOMPARE(rig.meter.costTable().cost(Grade(1)), 200);
        // Resumed at 0:30, 30 more ticks complete the first minute. That minute is charged wholly
        // at the newly read 200, not split between old and new.
        rig.start();
        rig.seconds(30);
        QCOMPARE(rig.meter.totalCost(), 200.0);
    }

    void aFailedReadKeepsTheCostsLastRead()
    {
        Rig rig;
        rig.costs({{1, 100}});
        // The table is read here while the file still holds 100; fileTable is then emptied, so the
        // read at the Start press finds no table.
        rig.meter.costTable();
        rig.fileTable.reset();
        rig.up(1);
        rig.start();
        // The press still counts as one read, and the meter goes on charging the 100 it already
        // held.
        QCOMPARE(rig.tableReads, 1);
        rig.seconds(60);
        QCOMPARE(rig.meter.totalCost(), 100.0); // never silently 0
    }

    void resetWhileRunning()
    {
        Rig rig;
        rig.costs({{2, 100}});
        rig.up(2, 2);
        rig.start();
        // A 15-minute target and the alert are set first, so the checks below can see Reset clear
        // both.
        rig.meter.targetUp();
        rig.meter.selectAlert(true);
        rig.seconds(90);
        // Reset at 1:30 while running, with one minute of 2 × 100 = 200 already charged.
        rig.meter.pressReset();

        // Shown as zero at once...
        QCOMPARE(rig.view.cost, QStringLiteral("0円"));
        QCOMPARE(rig.view.time, zeroTime);
        QCOMPARE(rig.view.caption, QStringLiteral("開始"));
        QCOMPARE(rig.view.status1, QStringLiteral("出席者数を入力し「開始」を押して下さい。"));
        QCOMPARE(rig.view.status2, QString(""));
        for (const auto& box : rig.view.boxes)
            QCOMPARE(box, QStringLiteral("0"));
        QVERIFY(!rig.view.startEnabled);
        QVERIFY(!rig.view.resetEnabled);
        QVERIFY(!rig.view.displayEnabled);
        QCOMPARE(rig.view.targetHours, QStringLiteral("0"));
        QCOMPARE(rig.view.targetMinutes, QStringLiteral("0"));
        QCOMPARE(rig.view.planned, QStringLiteral("0円"));
        QVERIFY(!rig.view.targetTimeVisible);
        // Reset switches the alert off through the view once; alertOffSelections counts those
        // calls.
        QCOMPARE(rig.view.alertOffSelections, 1);
        QVERIFY(!rig.meter.alertOn());
        QCOMPARE(rig.view.alert, AlertColour::Default);
        QCOMPARE(rig.meter.subtotal(Grade(2)), 0.0);
        // ...but the tick's counters are zeroed by the next tick.
        QCOMPARE(rig.meter.minutes(), 1);
        QCOMPARE(rig.meter.pendingResets(), 1);
        QVERIFY(rig.meter.timerRunning());
        // The next tick applies the pending reset: counters and total go to 0 and the state is
        // Idle, so later ticks show zero time again.
        rig.seconds(1);
        QCOMPARE(rig.meter.totalCost(), 0.0);
        QCOMPARE(rig.meter.minutes(), 0);
        QCOMPARE(rig.meter.pendingResets(), 0);
        QCOMPARE(rig.meter.state(), RunState::Idle);
        rig.seconds(100);
        QCOMPARE(rig.view.time, zeroTime);
    }

    void resetWhilePausedIsAppliedAfterTheNextStart()
    {
        Rig rig;
        rig.costs({{2, 100}});
        rig.up(2);
        rig.start();
        rig.seconds(90);
        // Paused at 1:30, then Reset. The reset waits for a tick, but a paused meter has none.
        rig.start();
        rig.meter.pressReset();
        QCOMPARE(rig.view.time, zeroTime);
        QVERIFY(!rig.meter.timerRunning()); // Reset leaves the timer alone
        QCOMPARE(rig.meter.state(), RunState::Idle);
        rig.up(2);
        rig.start();
        // The first tick after the restart only applies the pending reset, so the time is still
        // zero. Counting begins with the second tick.
        rig.seconds(1);
        QCOMPARE(rig.view.time, zeroTime);
        QCOMPARE(rig.view.cost, QStringLiteral("0円"));
        QCOMPARE(rig.meter.totalCost(), 0.0);
        rig.seconds(1);
        QCOMPARE(rig.view.time, QStringLiteral("00時間00分01秒"));
        // Ticks 2 to 60 after the restart reach 1:00 and charge the first minute: 1 × 100 = 100.
        rig.seconds(59);
        QCOMPARE(rig.view.cost, QStringLiteral("100円"));
    }

    void twoResetsBetweenTicksAreAppliedOnce()
    {
        Rig rig;
        rig.costs({{2, 100}});
        rig.up(2);
        rig.start();
        rig.seconds(61);
        rig.meter.pressReset();
        rig.meter.pressReset();
        // Each press adds one pending reset, but the next tick zeroes everything once: the zero
        // cost is written a single time.
        QCOMPARE(rig.meter.pendingResets(), 2);
        rig.view.log.clear();
        rig.seconds(1);
        QCOMPARE(rig.meter.pendingResets(), 0);
        QCOMPARE(rig.view.log.count(QStringLiteral("cost 0円")), 1);
    }

    void resetWithTheAlertAlreadyOffLeavesTheColoursAlone()
    {
        Rig rig;
        // No cost table is set; only the alert handling matters here.
        rig.up(1);
        rig.start();
        rig.view.log.clear();
        rig.meter.pressReset();
        // With the alert never selected, Reset neither selects it off nor writes any alert colour.
        QCOMPARE(rig.view.alertOffSelections, 0);
        QVERIFY(!rig.view.log.join('\n').contains("alert"));
    }

    // --- attendee counts ------------------------------------------------------

    void typedCounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("value");
        // Rows: text typed, text the box then shows, value charged and whether Start is enabled.
        QTest::addColumn<bool>("startEnabled");
        // "05" is kept as typed and counts 5. Empty, negative and full-width input fall back to
        // "0".
        QTest::newRow("a digit behind the 0") << "05"
                                              << "05" << 5.0 << true;
        QTest::newRow("all deleted") << ""
                                     << "0" << 0.0 << false;
        QTest::newRow("minus") << "-3"
                               << "0" << 0.0 << false;
        QTest::newRow("full-width digit") << QString::fromUtf8("１") << "0" << 0.0 << false;
        // Five digits are accepted up to some bound: 10000 passes, 99999 falls back to "0".
        QTest::newRow("five digits") << "10000"
                                     << "10000" << 10000.0 << true;
        QTest::newRow("too many nines") << "99999"
                                        << "0" << 0.0 << false;
        // A trailing letter is kept in the box; only the leading digits count, so "1a" is 1 and
        // "0x" is 0 and leaves Start off.
        QTest::newRow("letter after a digit") << "1a"
                                              << "1a" << 1.0 << true;
        QTest::newRow("fraction") << "1.5"
                                  << "1.5" << 1.5 << true;
        QTest::newRow("zero with a letter") << "0x"
                                            << "0x" << 0.0 << false;
    }
    void typedCounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, box);
        QFETCH(double, value);
        QFETCH(bool, startEnabled);
        Rig rig;
        rig.costs({{6, 100}});
        // rig.type enters the whole text into grade 6's box, as the edit would report it.
        rig.type(6, typed);
        QCOMPARE(q(rig.meter.countText(Grade(6))), box);
        QCOMPARE(rig.meter.count(Grade(6)).value(), value);
        QCOMPARE(rig.view.startEnabled, startEnabled);
        // Where the meter changed the typed text, the view's box must hold the meter's replacement
        // too, not only the meter's own copy.
        if (box != typed)
            QCOMPARE(rig.view.boxes[Grade(6)], box); // the rule's own replacement reached the box
        // What is charged is what the box shows.
        rig.meter.tick();
        QCOMPARE(rig.meter.subtotal(Grade(6)), value * 100);
    }

    void upAndDownFromATypedCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("box");
        // A step works on the count's value and writes the number back, so "05" goes up to "6" and
        // "1a" to "2".
        QTest::newRow("up from 05") << "05" << true << "6";
        QTest::newRow("down from 05") << "05" << false << "4";
        QTest::newRow("up from 1a") << "1a" << true << "2";
        QTest::newRow("up from 1.5") << "1.5" << true << "2.5";
        // 0.5 down would be negative, so the box falls back to "0". 9999 up reaches 10000, which
        // is still accepted.
        QTest::newRow("down from 0.5 falls back to 0") << "0.5" << false << "0";
        QTest::newRow("up from 9999") << "9999" << true << "10000";
    }
    void upAndDownFromATypedCount()
    {
        QFETCH(QString, typed);
        QFETCH(bool, up);
        QFETCH(QString, box);
        Rig rig;
        rig.type(3, typed);
        up ? rig.meter.countUp(Grade(3)) : rig.meter.countDown(Grade(3));
        QCOMPARE(rig.view.boxes[Grade(3)], box);
        QCOMPARE(q(rig.meter.countText(Grade(3))), box);
    }

    void downOnZeroKeepsZero()
    {
        Rig rig;
        rig.view.log.clear();
        rig.meter.countDown(Grade(4));
        QCOMPARE(q(rig.meter.countText(Grade(4))), QStringLiteral("0"));
        // Down on zero leaves the count at zero. The log holds only the Start update, so the box
        // is not written.
        QCOMPARE(rig.view.log, QStringList{"start off"}); // the box is not written
    }

    void upIntoTheRejectedRangeShowsTheOrderOfTheSteps_data()
    {
        QTest::addColumn<int>("grade");
        // Start ends enabled only for grades 6 to 9 (g >= 6), matching the order of steps the
        // comment in the test describes.
        QTest::addColumn<bool>("startEnabled");
        for (int g = 1; g <= 9; ++g)
            QTest::addRow("grade %d", g) << g << (g >= 6);
    }
    void upIntoTheRejectedRangeShowsTheOrderOfTheSteps()
    {
        // From 99989 the next count, 99990, is rejected and the box falls back
        // to "0". Grades 1-5 enable Start before the write, 6-9 after it.
        QFETCH(int, grade);
        QFETCH(bool, startEnabled);
        Rig rig;
        // From 99989 one step up gives 99990, which falls back to "0" with a value of 0.
        rig.type(grade, "99989");
        rig.meter.countUp(Grade(grade));
        QCOMPARE(rig.view.boxes[Grade(grade)], QStringLiteral("0"));
        QCOMPARE(rig.meter.count(Grade(grade)).value(), 0.0);
        QCOMPARE(rig.view.startEnabled, startEnabled);
    }

    void downOnTheLastAttendeeDisablesStart()
    {
        Rig rig;
        rig.up(2);
        rig.up(7);
        // Grade 7 still has one attendee after grade 2 goes back to 0, so Start stays enabled
        // until the last one leaves.
        rig.meter.countDown(Grade(2));
        QVERIFY(rig.view.startEnabled);
        rig.meter.countDown(Grade(7));
        QVERIFY(!rig.view.startEnabled);
    }

    void afterTheCapStartComesBackWithACountChange_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("startEnabled");
        // Each action is a step or typed text after the cap. A down on a grade already at 0
        // changes nothing and leaves Start off.
        QTest::newRow("up on another grade") << "up 5" << true;
        QTest::newRow("down on a grade above 0") << "down 1" << true; // 2 -> 1, someone left
        QTest::newRow("down on a grade at 0") << "down 5" << false;
        // Grade 9 down while still unset is treated as a change: its unset count is first written
        // as empty text, then as "0".
        QTest::newRow("down on grade 9 while unset") << "down 9" << true;
        QTest::newRow("typing") << "type 4 2" << true;
    }
    void afterTheCapStartComesBackWithACountChange()
    {
        QFETCH(QString, action);
        QFETCH(bool, startEnabled);
        Rig rig;
        // Two attendees at 600,000 a minute give 1,200,000 in the first minute, so the 60th tick
        // caps the meter.
        rig.costs({{1, 600000}});
        rig.up(1, 2);
        rig.start();
        rig.seconds(60);
        QCOMPARE(rig.meter.state(), RunState::Capped);
        QVERIFY(!rig.view.startEnabled);
        // The action is split into words: the step, then the grade, then, only for typing, the
        // text to type.
        const QStringList words = action.split(' ');
        const int grade = words[1].toInt();
        if (words[0] == "up")
            rig.meter.countUp(Grade(grade));
        else if (words[0] == "down")
            rig.meter.countDown(Grade(grade));
        else
            rig.type(grade, words[2]);
        QCOMPARE(rig.view.startEnabled, startEnabled);
    }

    void gradeNineDownPassesAnUnsetCountThroughTheEmptyText()
    {
        Rig rig;
        rig.meter.countDown(Grade(9));
        // The first three log lines show grade 9's box written with "" and then "0" before the
        // Start update. After that, the count is held as a Number.
        QCOMPARE(rig.view.log.mid(0, 3), (QStringList{"box 9 \"\"", "box 9 \"0\"", "start off"}));
        QCOMPARE(rig.meter.count(Grade(9)).form(), HeldCount::Form::Number);
        // Once set, the box already shows the count and nothing runs first.
        rig.view.log.clear();
        rig.meter.countDown(Grade(9));
        // Once set, a second down on zero writes only the Start state, like any other grade.
        QCOMPARE(rig.view.log, QStringList{"start off"});
    }

    void anyNonZeroCountMeansSomeoneAttends()
    {
        Rig rig;
        rig.type(8, "05");
        QVERIFY(rig.view.startEnabled);
        // The total counts the value 5 of "05", not the text, and any non-zero count enables
        // Start.
        QCOMPARE(rig.meter.attendeeTotal(), 5.0);
    }

    // --- target time, planned cost and alert ----------------------------------

    void targetSteps_data()
    {
        // Each up press adds 15 minutes and each down press takes 15 away, so four ups reach 1:00
        // and six reach 1:30.
        QTest::addColumn<QString>("presses"); // u = up, d = down
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("targetTime");
        QTest::addColumn<bool>("visible");
        QTest::newRow("0:15") << "u"
                              << "0"
                              << "15"
                              << "（目標時間 00時間15分）" << true;
        QTest::newRow("0:45 up gives 1:00") << "uuuu"
                                            << "1"
                                            << "0"
                                            << "（目標時間 01時間00分）" << true;
        QTest::newRow("1:00 down gives 0:45") << "uuuud"
                                              << "0"
                                              << "45"
                                              << "（目標時間 00時間45分）" << true;
        QTest::newRow("down at 0:00 stays, hidden") << "d"
                                                    << "0"
                                                    << "0"
                                                    << "" << false;
        // Down to 0:00 hides the target line but leaves its last text, the 0:15 one, in place.
        QTest::newRow("down to 0:00 hides the target") << "ud"
                                                       << "0"
                                                       << "0"
                                                       << "（目標時間 00時間15分）" << false;
        QTest::newRow("up again shows it") << "udu"
                                           << "0"
                                           << "15"
                                           << "（目標時間 00時間15分）" << true;
        QTest::newRow("1:30") << "uuuuuu"
                              << "1"
                              << "30"
                              << "（目標時間 01時間30分）" << true;
    }
    void targetSteps()
    {
        QFETCH(QString, presses);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, targetTime);
        QFETCH(bool, visible);
        Rig rig;
        // The target text starts out empty, so the "d" row shows that a down at 0:00 writes no
        // text and keeps it hidden.
        rig.view.targetTime = "";
        for (QChar c : presses)
            c == 'u' ? rig.meter.targetUp() : rig.meter.targetDown();
        QCOMPARE(rig.view.targetHours, hours);
        QCOMPARE(rig.view.targetMinutes, minutes);
        QCOMPARE(rig.view.targetTime, targetTime);
        QCOMPARE(rig.view.targetTimeVisible, visible);
    }

    void plannedCostBeforeAnyStart()
    {
        Rig rig;
        rig.costs({{2, 100}, {5, 250}});
        rig.up(2, 3);
        rig.up(5);
        for (int i = 0; i < 4; ++i)
            rig.meter.targetUp();
        // The planned cost is not computed when the target is set; a tick computes it, and an idle
        // tick does too.
        QVERIFY(rig.view.planned.isNull());
        rig.seconds(1);
        // Four ups give a 60-minute target. At 3 × 100 + 1 × 250 = 550 a minute, nothing charged
        // yet, that is 60 × 550 = 33,000.
        QCOMPARE(rig.view.planned, QStringLiteral("33,000円")); // 60 × 550
    }

    void plannedCostFollowsTheMeeting()
    {
        Rig rig;
        rig.costs({{2, 100}});
        rig.up(2);
        rig.meter.targetUp(); // 15 minutes
        rig.start();
        // At 5:30, five minutes have been charged (500). The remaining 10 minutes of the 15-minute
        // target at 100 a minute give 1,500.
        rig.seconds(60 * 5 + 30);
        QCOMPARE(rig.view.planned, QStringLiteral("1,500円")); // 500 so far + 10 × 100
        rig.up(2);
        rig.seconds(1);
        // With two attendees the rest of the target is priced at 200 a minute: 500 + 10 × 200 =
        // 2,500.
        QCOMPARE(rig.view.planned, QStringLiteral("2,500円")); // 500 + 10 × 200
        rig.seconds(60 * 10);
        // At the target the planned cost is no longer recomputed.
        QCOMPARE(rig.meter.elapsedMinutes(), 15);
        // 600 more ticks reach 15:31; the target has passed, so a further count change leaves the
        // planned cost as it was.
        rig.up(2);
        rig.seconds(5);
        QCOMPARE(rig.view.planned, QStringLiteral("2,500円"));
    }

    void whilePausedTheTargetReachesThePlannedCostOnlyAtTheNextRunningTick()
    {
        Rig rig;
        rig.costs({{2, 100}});
        rig.up(2);
        rig.meter.targetUp();
        rig.start();
        rig.seconds(60);
        // After one charged minute: 100 + 14 × 100 = 1,500.
        QCOMPARE(rig.view.planned, QStringLiteral("1,500円"));
        rig.start();
        // The target is raised to 30 minutes while paused; the target texts update at once.
        rig.meter.targetUp();
        QCOMPARE(rig.view.targetMinutes, QStringLiteral("30"));
        QCOMPARE(rig.view.targetTime, QStringLiteral("（目標時間 00時間30分）"));
        rig.seconds(5);
        // Paused ticks do not recompute the planned cost.
        QCOMPARE(rig.view.planned, QStringLiteral("1,500円"));
        rig.start();
        rig.seconds(1);
        // The first running tick does: 100 + 29 × 100 = 3,000.
        QCOMPARE(rig.view.planned, QStringLiteral("3,000円"));
    }

    void plannedCostTextIsCappedButNotTheCost()
    {
        Rig rig;
        rig.costs({{1, 20000}});
        rig.up(1);
        for (int i = 0; i < 4; ++i)
            rig.meter.targetUp();
        rig.seconds(1);
        // 60 minutes at 20,000 give 1,200,000; the text is held at 999,999, but plannedCost keeps
        // the real sum.
        QCOMPARE(rig.view.planned, QStringLiteral("999,999円"));
        QCOMPARE(rig.meter.plannedCost(), 1200000.0);
        rig.up(1);
        rig.seconds(1);
        QCOMPARE(rig.view.planned, QStringLiteral("999,999円"));
        // With two attendees: 60 × 40,000 = 2,400,000, still shown as 999,999.
        QCOMPARE(rig.meter.plannedCost(), 2400000.0);
    }

    void withoutATargetThePlannedCostIsZero()
    {
        Rig rig;
        rig.costs({{1, 20000}});
        rig.up(1);
        rig.meter.targetUp();
        rig.seconds(1);
        // A 15-minute target at 20,000 a minute gives 300,000.
        QCOMPARE(rig.view.planned, QStringLiteral("300,000円"));
        rig.meter.targetDown();
        rig.seconds(1);
        // Taking the target back to zero makes the planned cost 0, not the last sum.
        QCOMPARE(rig.view.planned, QStringLiteral("0円"));

        // Also after a planned cost above the cap.
        for (int i = 0; i < 8; ++i)
            rig.meter.targetUp();
        rig.seconds(1);
        // Eight ups are 120 minutes, 2,400,000 before the cap; eight downs then bring the text
        // back to 0.
        QCOMPARE(rig.view.planned, QStringLiteral("999,999円"));
        for (int i = 0; i < 8; ++i)
            rig.meter.targetDown();
        rig.seconds(1);
        QCOMPARE(rig.view.planned, QStringLiteral("0円"));
    }

    void alertColoursAroundTheTarget()
    {
        Rig rig;
        rig.costs({{1, 1}});
        rig.up(1);
        for (int i = 0; i < 4; ++i)
            rig.meter.targetUp();
        // A 60-minute target with the alert on: the colour goes to PreTarget at 57:00 and to
        // Target at 60:00.
        rig.meter.selectAlert(true);
        rig.start();
        rig.seconds(57 * 60 - 1);
        QCOMPARE(rig.view.time, QStringLiteral("00時間56分59秒"));
        QCOMPARE(rig.view.alert, AlertColour::Default);
        rig.seconds(1);
        // The tick that reaches 57:00, three minutes before the target, switches to the pre-target
        // colour.
        QCOMPARE(rig.view.alert, AlertColour::PreTarget);
        rig.seconds(3 * 60 - 1);
        QCOMPARE(rig.view.time, QStringLiteral("00時間59分59秒"));
        QCOMPARE(rig.view.alert, AlertColour::PreTarget);
        rig.seconds(1);
        QCOMPARE(rig.view.time, QStringLiteral("01時間00分00秒"));
        QCOMPARE(rig.view.alert, AlertColour::Target);
        rig.seconds(30 * 60);
        // The Target colour stays for the next half hour; only deselecting the alert brings
        // Default back.
        QCOMPARE(rig.view.alert, AlertColour::Target);

        rig.meter.selectAlert(false);
        // Switching the alert off restores the default colour at once, without waiting for a tick.
        QCOMPARE(rig.view.alert, AlertColour::Default);
    }

    void alertSwitchedOnLate()
    {
        Rig rig;
        rig.costs({{1, 1}});
        rig.up(1);
        for (int i = 0; i < 4; ++i)
            rig.meter.targetUp();
        rig.start();
        rig.seconds(58 * 60 - 1);
        QCOMPARE(rig.view.time, QStringLiteral("00時間57分59秒"));
        // The alert is switched on at 57:59, past the 57:00 mark that sets the pre-target colour.
        rig.meter.selectAlert(true);
        rig.view.log.clear();
        rig.seconds(2 * 60);
        // No pre-target colour is written for the rest of that stretch; the colour goes straight
        // from Default to Target at 60:00.
        QVERIFY(!rig.view.log.contains("alert 1"));
        QCOMPARE(rig.view.alert, AlertColour::Default);
        rig.seconds(1);
        QCOMPARE(rig.view.alert, AlertColour::Target);
    }

    void noTargetNoAlert()
    {
        Rig rig;
        rig.costs({{1, 1}});
        rig.up(1);
        // With no target set, the alert is on but ten minutes of ticks write no alert colour at
        // all.
        rig.meter.selectAlert(true);
        rig.start();
        rig.view.log.clear();
        rig.seconds(600);
        QVERIFY(!rig.view.log.join('\n').contains("alert"));
    }

    // --- what a window brought up now shows -------------------------------

    // The running cost and elapsed time the meter gives a window brought up
    // now are what it last showed: nothing before it first shows one (the
    // window's own start-up text stands), and after a Reset the zeros it
    // showed, while the tick's own counters wait for the next tick.
    void theShownCostAndTimeAreTheLastShown_data()
    {
        QTest::addColumn<bool>("mini");
        QTest::newRow("full") << false;
        QTest::newRow("mini") << true;
    }
    void theShownCostAndTimeAreTheLastShown()
    {
        QFETCH(bool, mini);
        // The test runs with both editions, so the same rule is checked for the full and the mini
        // texts.
        Rig rig(mini ? miniEdition : fullEdition);
        // Returns an empty string when the meter's shown cost and time match the view, or else a
        // message naming the first field that differs.
        const auto differs = [&rig]() -> QString {
            const auto& cost = rig.meter.shownCost();
            const auto& time = rig.meter.shownTime();
            // has_value() equal to isNull() catches a value on one side only; the second test
            // catches two present texts that differ.
            if (cost.has_value() == rig.view.cost.isNull() || (cost && q(*cost) != rig.view.cost))
                return QStringLiteral("cost: the view has \"%1\"").arg(rig.view.cost);
            if (time.has_value() == rig.view.time.isNull() || (time && q(*time) != rig.view.time))
                return QStringLiteral("time: the view has \"%1\"").arg(rig.view.time);
            return {};
        };
        // Before any tick nothing has been shown, so both are empty and the view's fields are
        // null.
        QVERIFY(!rig.meter.shownCost() && !rig.meter.shownTime());
        rig.costs({{2, 400000}});
        rig.up(2);
        // An idle tick shows the time but no cost, so shownCost stays empty.
        rig.seconds(3); // idle: the time is shown, no cost yet
        QVERIFY2(differs().isEmpty(), qPrintable(differs()));
        QVERIFY(!rig.meter.shownCost());
        rig.start();
        // 61 running ticks show a cost of 400,000 for the one completed minute.
        rig.seconds(61);
        QVERIFY2(differs().isEmpty(), qPrintable(differs()));
        rig.meter.pressReset(); // shown as zero; the total waits for the next tick
        QVERIFY(rig.meter.totalCost() > 0);
        QVERIFY2(differs().isEmpty(), qPrintable(differs()));
        // After Reset the boxes read "0", so two ups give grade 2 a count of 2: 800,000 a minute.
        rig.up(2, 2);
        rig.start();
        // The first tick only applies the pending reset. The next 120 charge 800,000 and then
        // 1,600,000, so the second minute caps the meter.
        rig.seconds(121); // the cap
        QCOMPARE(rig.meter.state(), RunState::Capped);
        QVERIFY2(differs().isEmpty(), qPrintable(differs()));
    }

    // --- the mini edition ---------------------------------------------------

    void miniEditionTexts()
    {
        Rig rig(miniEdition);
        rig.costs({{2, 100}, {5, 250}});
        rig.up(2, 3);
        rig.up(5);
        rig.start();
        // displayShown counts how many times the mini edition shows its display: once at the start
        // and again at the pause.
        QCOMPARE(rig.view.displayShown, 1);
        QCOMPARE(rig.view.caption, QStringLiteral("休憩/終了"));
        rig.seconds(60);
        // The mini edition writes the cost without the yen sign.
        QCOMPARE(rig.view.cost, QStringLiteral("550"));
        rig.seconds(1);
        QCOMPARE(rig.view.status1, QStringLiteral("　積　算　中"));
        rig.start();
        QCOMPARE(rig.view.displayShown, 2);
        // The mini captions use wide spacing in place of the full edition's resume and pause
        // texts.
        QCOMPARE(rig.view.caption, QStringLiteral("再　　開"));
        QCOMPARE(rig.view.status1, QStringLiteral("　休憩中/終了。"));

        rig.meter.pressReset();
        QCOMPARE(rig.view.caption, QStringLiteral("開　　始"));
        QCOMPARE(rig.view.status1, QStringLiteral("　休憩中/終了。")); // Reset writes no status
        QCOMPARE(rig.view.cost, QStringLiteral("0"));
        QCOMPARE(rig.view.time, zeroTime);
        // Reset in the mini edition writes no planned cost, so that field stays null.
        QVERIFY(rig.view.planned.isNull());

        rig.up(1);
        rig.start();
        rig.seconds(1);
        // As in the full edition, the first tick after the restart applies the pending reset, so
        // the cost is still 0.
        QCOMPARE(rig.view.cost, QStringLiteral("0"));
        rig.seconds(1);
        rig.meter.countDown(Grade(1));
        rig.seconds(1);
        QCOMPARE(rig.meter.state(), RunState::AutoPaused);
        QCOMPARE(rig.view.caption, QStringLiteral("再　　開"));
        // When nobody is left, the mini edition shows the end status, not the full edition's
        // nobody-left text.
        QCOMPARE(rig.view.status1, QStringLiteral("　積　算　終　了"));
    }

    void miniEditionCap()
    {
        Rig rig(miniEdition);
        // Two attendees at 600,000 a minute pass the cap in the first minute; the text is capped
        // without the yen sign.
        rig.costs({{1, 600000}});
        rig.up(1, 2);
        rig.start();
        rig.seconds(60);
        QCOMPARE(rig.view.cost, QStringLiteral("999,999"));
        QCOMPARE(rig.view.status1, QStringLiteral("　積　算　終　了"));
    }

    // --- what a meeting comes to, for its record -------------------------------

    void aMeetingRunsFromTheFirstStartToReset()
    {
        Rig rig;
        rig.costs({{2, 100}, {5, 50}});
        QVERIFY(!rig.meter.meeting().underway);
        rig.up(2, 3);
        // Idle ticks do not start a meeting; only the first Start press does.
        rig.seconds(120); // idle: no meeting yet
        QVERIFY(!rig.meter.meeting().underway);
        rig.start();
        QVERIFY(rig.meter.meeting().underway);
        rig.seconds(60);
        // From the second minute grade 5 holds 1.5, a fractional count the tally keeps as it is.
        rig.type(5, QStringLiteral("1.5")); // a fractional count
        rig.seconds(60);
        // Grade 2 goes to 4 before the tick that completes the third minute, so that minute counts
        // 4 attendees.
        rig.up(2); // four at the tick that completes the third minute
        rig.seconds(60);
        const MeetingTally& meeting = rig.meter.meeting();
        QCOMPARE(meeting.chargedMinutes, 3);
        // Attendee minutes add each charged minute's count at its completing tick: grade 2 is 3 +
        // 3 + 4 = 10 and grade 5 is 0 + 1.5 + 1.5 = 3.
        QCOMPARE(meeting.attendeeMinutes[Grade(2)], 3.0 + 3 + 4);
        QCOMPARE(meeting.attendeeMinutes[Grade(5)], 0.0 + 1.5 + 1.5);
        QCOMPARE(meeting.largestCounts[Grade(2)], 4.0);
        QCOMPARE(meeting.largestCounts[Grade(5)], 1.5);
        QCOMPARE(rig.meter.elapsedSeconds(), 180);

        rig.start();   // a pause does not end the meeting
        // Counts entered while paused reach no running tick, so the largest count stays 4.
        rig.up(2, 10); // ...and counts entered while paused are not seen at a running tick
        rig.start();
        QVERIFY(rig.meter.meeting().underway);
        QCOMPARE(rig.meter.meeting().largestCounts[Grade(2)], 4.0);
        // Reset ends the meeting and zeros its tally at the press, not at the next tick.
        rig.meter.pressReset();
        QVERIFY(!rig.meter.meeting().underway);
        QCOMPARE(rig.meter.meeting().chargedMinutes, 0);
        QCOMPARE(rig.meter.meeting().attendeeMinutes[Grade(2)], 0.0);
    }

    void theCapAndNobodyLeftStopTheMeterWithinTheMeeting()
    {
        Rig rig;
        // Minute one charges 500,000 and minute two brings the total to 1,000,000. The capping
        // minute still counts, so the tally has 2 minutes.
        rig.costs({{9, 500000}});
        rig.up(9);
        rig.start();
        rig.seconds(120); // the second minute passes the cap
        QCOMPARE(rig.meter.state(), RunState::Capped);
        QVERIFY(rig.meter.meeting().underway);
        QCOMPARE(rig.meter.meeting().chargedMinutes, 2);

        Rig alone;
        alone.costs({{1, 10}});
        alone.up(1);
        alone.start();
        // One charged minute, then the last attendee leaves at 1:01. The pause at the next tick
        // keeps the meeting underway with 1 minute.
        alone.seconds(61);
        alone.meter.countDown(Grade(1));
        alone.seconds(1);
        QCOMPARE(alone.meter.state(), RunState::AutoPaused);
        QVERIFY(alone.meter.meeting().underway);
        QCOMPARE(alone.meter.meeting().chargedMinutes, 1);
    }

    void theMinuteAPendingResetCompletesBelongsToNoMeeting()
    {
        // Reset while running at 00:00:59: the next tick completes a minute
        // and then zeroes it. The meeting ended at the press; the minute is
        // nobody's.
        Rig rig;
        rig.costs({{1, 10}});
        rig.up(1);
        rig.start();
        rig.seconds(59);
        // Reset at 0:59 leaves a pending reset. The restart and the 60th tick complete a minute
        // before the counters are zeroed.
        rig.meter.pressReset();
        rig.up(1);
        rig.start();
        rig.seconds(1);
        // That minute belongs to no meeting, so the new meeting's tally is still empty after the
        // tick.
        QCOMPARE(rig.meter.meeting().chargedMinutes, 0);
        QCOMPARE(rig.meter.meeting().largestCounts[Grade(1)], 0.0);
        rig.seconds(60);
        // The next 60 ticks complete a minute of the new meeting: one attendee for one minute.
        QCOMPARE(rig.meter.meeting().chargedMinutes, 1);
        QCOMPARE(rig.meter.meeting().attendeeMinutes[Grade(1)], 1.0);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object, so no test here can
// rely on one.
QTEST_APPLESS_MAIN(TestMeter)
#include "tst_meter.moc"
