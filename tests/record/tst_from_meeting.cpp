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

const QDateTime started(QDate(2026, 12, 13), QTime(10, 0), QTimeZone(9 * 3600));
const QDateTime ended = started.addSecs(3600);

meter::CostTable table()
{
    meter::CostTable t;
    for (Grade grade : Grade::ascending()) {
        t.title(grade) = u"T" + std::u16string(1, char16_t(u'0' + grade.number()));
        t.cost(grade) = 10 * grade.number();
    }
    return t;
}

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
        QVERIFY(!recordAfter(meter, 120)); // never started
        meter.countUp(Grade(3));
        meter.pressStart(table());
        QVERIFY(!recordAfter(meter, 59));
        QVERIFY(recordAfter(meter, 1)); // the first whole minute is charged
        meter.pressReset();
        meter.tick();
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
        const std::optional<record::MeetingRecord> entry = [&] {
            for (int i = 0; i < 2 * 60 + 6; ++i)
                meter.tick();
            return record::fromMeeting(meter, meter::miniEdition, {u"7d0c1e2a"_s, started, ended});
        }();
        QVERIFY(entry);
        QCOMPARE(entry->edition, u"mini"_s);
        QCOMPARE(entry->started, started);
        QCOMPARE(entry->ended, ended);
        QCOMPARE(entry->elapsedSeconds, meter.elapsedSeconds());
        QCOMPARE(entry->elapsedText, u"00時間02分06秒"_s);
        QCOMPARE(entry->costYen, std::llround(meter.totalCost()));
        QCOMPARE(entry->costYen, 2 * (90 + 2 * 20));
        QVERIFY(!entry->targetMinutes);
        QCOMPARE(entry->id, u"7d0c1e2a"_s);
        QVERIFY(!entry->plannedCostYen);
        QVERIFY(!entry->capped);
        QVERIFY(!entry->interrupted);
        QCOMPARE(entry->grade(Grade(9)), (record::GradeEntry{u"T9"_s, 1, 2, 90}));
        QCOMPARE(entry->grade(Grade(2)), (record::GradeEntry{u"T2"_s, 2, 4, 20}));
        QCOMPARE(entry->grade(Grade(5)), (record::GradeEntry{u"T5"_s, 0, 0, 50}));
    }

    // The cap stops the meeting: the record says so.
    void cappedWhenTheCapStoppedIt()
    {
        FakeView view;
        meter::Meter meter(meter::fullEdition, view);
        meter::CostTable dear = table();
        dear.cost(Grade(9)) = 500'000;
        meter.countUp(Grade(9));
        meter.pressStart(dear);
        std::optional<record::MeetingRecord> entry = recordAfter(meter, 60);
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
        meter.targetUp(); // 15 minutes
        meter.pressStart(table());
        const std::optional<record::MeetingRecord> entry = recordAfter(meter, ticks);
        QVERIFY(entry);
        QCOMPARE(entry->targetMinutes, std::optional<int>(15));
        QCOMPARE(entry->pastTarget, past);
        // The planned cost as its label shows it: 15 minutes of grade 1.
        QCOMPARE(entry->plannedCostYen, std::optional<qint64>(std::llround(meter.plannedCost())));
        QCOMPARE(entry->plannedCostYen, std::optional<qint64>(15 * 10));
    }
};

QTEST_GUILESS_MAIN(TestFromMeeting)
#include "tst_from_meeting.moc"
