// The record of a meeting, made from the meter alone: when there is one,
// and what each of its fields comes from.
#include <QTest>
#include <QTimeZone>

#include "meter/meter.h"
#include "record/from_meeting.h"
#include "tests/support/fake_view.h"

using namespace Qt::StringLiterals;
using meter::Grade;

namespace {

// An hour at +09:00, handed to fromMeeting as given: the start and end fields simply copy these,
// whatever the meter did.
const QDateTime started(QDate(2026, 12, 13), QTime(10, 0), QTimeZone(9 * 3600));
const QDateTime ended = started.addSecs(3600);

meter::CostTable table()
{
    meter::CostTable t;
    for (Grade grade : Grade::ascending()) {
        // Grade n gets the title "T" followed by its single digit, and a cost of 10·n yen a
        // minute: grade 9 costs 90, grade 2 costs 20.
        t.title(grade) = u"T" + std::u16string(1, char16_t(u'0' + grade.number()));
        t.cost(grade) = 10 * grade.number();
    }
    return t;
}

// Each tick counts as one second of the meeting, as 60 ticks make the first charged minute. Ticks
// add up on the same meter across calls.
std::optional<record::MeetingRecord> recordAfter(meter::Meter& meter, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        meter.tick();
    return record::fromMeeting(meter, meter::fullEdition, {u"id"_s, started, ended});
}

} // namespace

class TestFromMeeting : public QObject {
    Q_OBJECT
private slots:
    void noRecordUntilAMinuteIsCharged()
    {
        FakeView view;
        meter::Meter meter(meter::fullEdition, view);
        meter.setCostTable(table());
        // The meter was never started, so 120 ticks still give no record.
        QVERIFY(!recordAfter(meter, 120)); // never started
        meter.countUp(Grade(3));
        meter.pressStart(table());
        // After 59 ticks there is still no record; one more tick on the same meter makes 60
        // seconds, and that minute is charged.
        QVERIFY(!recordAfter(meter, 59));
        QVERIFY(recordAfter(meter, 1)); // the first whole minute is charged
        meter.pressReset();
        meter.tick();
        // After a reset and a tick, the charged minute no longer counts and no record comes back.
        QVERIFY(!recordAfter(meter, 0));
    }

    void theFieldsComeFromTheMeter()
    {
        FakeView view;
        meter::Meter meter(meter::miniEdition, view);
        meter.setCostTable(table());
        meter.countUp(Grade(9));
        meter.countUp(Grade(2));
        meter.countUp(Grade(2));
        meter.pressStart(table());
        // 2·60 + 6 = 126 ticks: two whole minutes and 6 seconds that are not charged.
        const std::optional<record::MeetingRecord> entry = [&] {
            for (int i = 0; i < 2 * 60 + 6; ++i)
                meter.tick();
            return record::fromMeeting(meter, meter::miniEdition, {u"7d0c1e2a"_s, started, ended});
        }();
        QVERIFY(entry);
        QCOMPARE(entry->edition, u"mini"_s);
        QCOMPARE(entry->started, started);
        QCOMPARE(entry->ended, ended);
        QCOMPARE(entry->elapsedSeconds, 2 * 60 + 6);
        QCOMPARE(entry->elapsedText, u"00時間02分06秒"_s);
        // Grade 9 costs 90 and two of grade 2 cost 2·20, so each minute is 130 yen and two minutes
        // make 260.
        QCOMPARE(entry->costYen, 2 * (90 + 2 * 20)); // two whole minutes
        QVERIFY(!entry->targetMinutes);
        QCOMPARE(entry->id, u"7d0c1e2a"_s);
        QVERIFY(!entry->plannedCostYen);
        QVERIFY(!entry->capped);
        QVERIFY(!entry->interrupted);
        // The entries hold the title, the largest count, the attendee-minutes and the cost per
        // minute. Two of grade 2 for two minutes make 4 attendee-minutes.
        QCOMPARE(entry->grade(Grade(9)), (record::GradeEntry{u"T9"_s, 1, 2, 90}));
        QCOMPARE(entry->grade(Grade(2)), (record::GradeEntry{u"T2"_s, 2, 4, 20}));
        // A grade nobody attended still carries its title and cost per minute.
        QCOMPARE(entry->grade(Grade(5)), (record::GradeEntry{u"T5"_s, 0, 0, 50}));
    }

    // The time and cost of meetings with pauses and count changes, worked out
    // by hand: a minute is charged at the counts of its last second, and the
    // part of a minute before a pause is carried over it.
    void timeAndCostByHand_data()
    {
        QTest::addColumn<QString>("steps"); // "+G" one more of grade G, "-G" one fewer, "Ns" N seconds, "p" Start
        QTest::addColumn<qint64>("elapsedSeconds");
        QTest::addColumn<QString>("elapsedText");
        QTest::addColumn<qint64>("costYen");

        // One of grade 1 for a minute costs 10.
        QTest::newRow("one minute of one") << u"+1 p 60s"_s << qint64(60) << u"00時間01分00秒"_s << qint64(10);
        // 119 s charges one minute: two of grade 4 at 40 yen each make 80.
        QTest::newRow("a part minute is not charged")
            << u"+4 +4 p 119s"_s << qint64(119) << u"00時間01分59秒"_s << qint64(2 * 40);
        // 3601 s charges 60 minutes of three at grade 5: 60·3·50 = 9000.
        QTest::newRow("an hour and a second")
            << u"+5 +5 +5 p 3601s"_s << qint64(3601) << u"01時間00分01秒"_s << qint64(60 * 3 * 50);
        // The first minute charges grade 9 alone (90). Grade 2 joins at 90 s, so the second minute
        // ends with both (110), making 200 in all.
        QTest::newRow("one joins in the second minute")
            << u"+9 p 90s +2 30s"_s << qint64(120) << u"00時間02分00秒"_s << qint64(90 + (90 + 20));
        // Grade 3 leaves in the 59th second, so the minute is charged at grade 9 alone: 90.
        QTest::newRow("one leaves before the minute ends")
            << u"+9 +3 p 59s -3 1s"_s << qint64(60) << u"00時間01分00秒"_s << qint64(90);
        // 150 s, then a 10-minute pause in which no tick happens, then 30 s. The 30 s before the
        // pause carry over, so 180 s make three minutes at 60 each: 180.
        QTest::newRow("a pause of ten minutes")
            << u"+6 p 150s p 600s p 30s"_s << qint64(180) << u"00時間03分00秒"_s << qint64(3 * 60);
    }

    void timeAndCostByHand()
    {
        QFETCH(QString, steps);
        QFETCH(qint64, elapsedSeconds);
        QFETCH(QString, elapsedText);
        QFETCH(qint64, costYen);
        FakeView view;
        meter::Meter meter(meter::fullEdition, view);
        meter.setCostTable(table());
        // Steps run in order, split on single spaces. A count step takes the grade from the digits
        // after its sign, and a time step gives N ticks, skipped while the timer stands still, as
        // during a pause.
        for (const QString& step : steps.split(u' ')) {
            if (step == u"p"_s)
                meter.pressStart(table());
            else if (step.startsWith(u'+'))
                meter.countUp(Grade(step.mid(1).toInt()));
            else if (step.startsWith(u'-'))
                meter.countDown(Grade(step.mid(1).toInt()));
            else // the window's timer: no tick while it stands
                for (int i = step.chopped(1).toInt(); i > 0; --i)
                    if (meter.timerRunning())
                        meter.tick();
        }
        const std::optional<record::MeetingRecord> entry = recordAfter(meter, 0);
        QVERIFY(entry);
        QCOMPARE(entry->elapsedSeconds, elapsedSeconds);
        QCOMPARE(entry->elapsedText, elapsedText);
        QCOMPARE(entry->costYen, costYen);
    }

    // The cap stops the meeting: the record says so.
    void cappedWhenTheCapStoppedIt()
    {
        FakeView view;
        meter::Meter meter(meter::fullEdition, view);
        meter::CostTable dear = table();
        // The first minute costs 500,000. The second would reach 1,000,000, above the 999,999
        // limit, so the meter stops at the limit and the cost is written as 999,999.
        dear.cost(Grade(9)) = 500'000;
        meter.countUp(Grade(9));
        meter.pressStart(dear);
        std::optional<record::MeetingRecord> entry = recordAfter(meter, 60);
        // After one minute the cost is still below the limit, so the record is not marked capped.
        QVERIFY(entry && !entry->capped);
        entry = recordAfter(meter, 60);
        QVERIFY(entry);
        QCOMPARE(meter.state(), meter::RunState::Capped);
        QVERIFY(entry->capped);
        QCOMPARE(entry->costYen, 999'999);
    }

    void pastTargetOnlyBeyondIt_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("past");
        // Only strictly more than 15·60 = 900 seconds counts as past the target; exactly 900 does
        // not.
        QTest::newRow("one second before the target") << 15 * 60 - 1 << false;
        QTest::newRow("at the target") << 15 * 60 << false;
        QTest::newRow("one second beyond") << 15 * 60 + 1 << true;
    }

    void pastTargetOnlyBeyondIt()
    {
        QFETCH(int, ticks);
        QFETCH(bool, past);
        FakeView view;
        meter::Meter meter(meter::fullEdition, view);
        meter.countUp(Grade(1));
        // A single step up sets the target to 15 minutes.
        meter.targetUp(); // 15 minutes
        meter.pressStart(table());
        const std::optional<record::MeetingRecord> entry = recordAfter(meter, ticks);
        QVERIFY(entry);
        // The target is kept in minutes, the same 15 at every tick count.
        QCOMPARE(entry->targetMinutes, std::optional<int>(15));
        QCOMPARE(entry->pastTarget, past);
        // The planned cost as its label shows it: 15 minutes of grade 1.
        QCOMPARE(entry->plannedCostYen, std::optional<qint64>(15 * 10));
    }
};

QTEST_GUILESS_MAIN(TestFromMeeting)
#include "tst_from_meeting.moc"
