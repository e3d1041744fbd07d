// Counting the meetings by period, on meetings whose sums are worked out by
// hand: averages, costs below zero, sums past 64 bits, meetings told apart
// by their whole ids, and tallies of a record's parts put together.

#include "known_meetings.h"
#include "summarized.h"
#include "report/tables.h"
#include "report/tally.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;
using report::Grouping;

Q_DECLARE_METATYPE(report::Grouping)
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

// "2026-01 2 2833 3660 1": a period's name, meetings, cost, seconds and past.
QString line(const report::Totals& t)
{
    return u"%1 %2 %3 %4 %5"_s.arg(t.period).arg(t.meetings).arg(t.costYen).arg(t.seconds).arg(t.pastTarget);
}

QStringList lines(const report::Summary& summary)
{
    QStringList all;
    for (const report::Totals& t : summary.periods)
        all << line(t);
    all << line(summary.total);
    return all;
}

} // namespace

class TestTally : public QObject {
    Q_OBJECT

private slots:
    void byPeriod_data();
    void byPeriod();
    void averages_data();
    void averages();
    void negativeCosts();
    void sumsPast64Bits_data();
    void sumsPast64Bits();
    void talliesMerged();
    void manyMeetingsSomeTwice_data();
    void manyMeetingsSomeTwice();
    void aMeetingMetTwiceCountsOnce();
    void meetingsByTheirIds_data();
    void meetingsByTheirIds();
    void talliesMergedByTheirIds();
    void plannedAgainstActual();
};

void TestTally::byPeriod_data()
{
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<std::optional<QDate>>("from");
    QTest::addColumn<std::optional<QDate>>("to");
    QTest::addColumn<QStringList>("expected"); // the periods, then the total

    const std::optional<QDate> none;
    const QString total = u"合計 6 3855 4425 2"_s;
    QTest::newRow("months") << Grouping::Month << none << none
                            << QStringList{u"2025-12 1 1000 600 0"_s, u"2026-01 2 2833 3660 1"_s,
                                           u"2026-12 1 10 30 0"_s, u"2027-01 2 12 135 1"_s, total};
    QTest::newRow("ISO weeks") << Grouping::Week << none << none
                               << QStringList{u"2026-W01 2 3500 4201 1"_s, u"2026-W02 1 333 59 0"_s,
                                              u"2026-W53 2 15 120 1"_s, u"2027-W01 1 7 45 0"_s, total};
    QTest::newRow("days") << Grouping::Day << none << none
                          << QStringList{u"2025-12-29 1 1000 600 0"_s,
                                         u"2026-01-04 1 2500 3601 1"_s,
                                         u"2026-01-05 1 333 59 0"_s,
                                         u"2026-12-31 1 10 30 0"_s,
                                         u"2027-01-01 1 5 90 1"_s,
                                         u"2027-01-04 1 7 45 0"_s,
                                         total};
    QTest::newRow("from and to, both included")
        << Grouping::Month << std::optional(QDate(2026, 1, 4)) << std::optional(QDate(2026, 12, 31))
        << QStringList{u"2026-01 2 2833 3660 1"_s, u"2026-12 1 10 30 0"_s, u"合計 3 2843 3690 1"_s};
    QTest::newRow("from only, into a week begun before")
        << Grouping::Week << std::optional(QDate(2026, 1, 1)) << none
        << QStringList{u"2026-W01 1 2500 3601 1"_s, u"2026-W02 1 333 59 0"_s, u"2026-W53 2 15 120 1"_s,
                       u"2027-W01 1 7 45 0"_s, u"合計 5 2855 3825 2"_s};
    QTest::newRow("to only") << Grouping::Day << none << std::optional(QDate(2026, 1, 4))
                             << QStringList{u"2025-12-29 1 1000 600 0"_s, u"2026-01-04 1 2500 3601 1"_s,
                                            u"合計 2 3500 4201 1"_s};
    QTest::newRow("one day") << Grouping::Week << std::optional(QDate(2027, 1, 1)) << std::optional(QDate(2027, 1, 1))
                             << QStringList{u"2026-W53 1 5 90 1"_s, u"合計 1 5 90 1"_s};
    QTest::newRow("nothing in range") << Grouping::Month << std::optional(QDate(2026, 2, 1))
                                      << std::optional(QDate(2026, 11, 30)) << QStringList{u"合計 0 0 0 0"_s};
}

void TestTally::byPeriod()
{
    QFETCH(Grouping, grouping);
    QFETCH(std::optional<QDate>, from);
    QFETCH(std::optional<QDate>, to);
    QFETCH(QStringList, expected);
    // The meetings come in any order; the periods are in date order.
    QList<record::MeetingRecord> meetings = known::meetings();
    std::reverse(meetings.begin(), meetings.end());
    std::swap(meetings[1], meetings[4]);
    const report::Summary summary = summarized(meetings, grouping, from, to);
    QCOMPARE(lines(summary), expected);
    QCOMPARE(summary.from, from);
    QCOMPARE(summary.to, to);
}

void TestTally::averages_data()
{
    QTest::addColumn<qint64>("meetings");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("average");

    QTest::newRow("none") << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("exact") << qint64(4) << qint64(1000) << qint64(250);
    QTest::newRow("half rounds up") << qint64(2) << qint64(2833) << qint64(1417);
    QTest::newRow("below half rounds down") << qint64(3) << qint64(1000) << qint64(333);
    QTest::newRow("above half rounds up") << qint64(3) << qint64(2000) << qint64(667);
    QTest::newRow("large") << qint64(100000) << qint64(99999900000) << qint64(999999);
    // Halves up, towards plus infinity, below zero too.
    QTest::newRow("below zero, a half rounds up") << qint64(2) << qint64(-3) << qint64(-1);
    QTest::newRow("below zero, a third rounds to zero") << qint64(3) << qint64(-1) << qint64(0);
    QTest::newRow("below zero, two thirds round down") << qint64(3) << qint64(-2) << qint64(-1);
    QTest::newRow("below zero, exact") << qint64(4) << qint64(-1000) << qint64(-250);
    QTest::newRow("the most 64 bits hold") << qint64(2) << qint64(LLONG_MAX) << qint64(4611686018427387904);
    QTest::newRow("the least 64 bits hold") << qint64(2) << qint64(LLONG_MIN) << qint64(LLONG_MIN / 2);
    QTest::newRow("the least, by three") << qint64(3) << qint64(LLONG_MIN) << qint64(-3074457345618258603);
}

void TestTally::averages()
{
    QFETCH(qint64, meetings);
    QFETCH(qint64, total);
    QFETCH(qint64, average);
    report::Totals t;
    t.meetings = meetings;
    t.costYen = total;
    t.seconds = total;
    QCOMPARE(t.averageCostYen(), average);
    QCOMPARE(t.averageSeconds(), average);
}

void TestTally::negativeCosts()
{
    // A cost table may hold negative costs: such meetings are summed as
    // written, and the CSV gives the sums as numbers, not as text.
    QList<record::MeetingRecord> meetings = known::meetings().mid(0, 3); // 1000, 2500, 333
    meetings[1].costYen = -4000;
    meetings[2].costYen = -333;
    const report::Summary summary = summarized(meetings, Grouping::Month);
    QCOMPARE(lines(summary),
             (QStringList{u"2025-12 1 1000 600 0"_s, u"2026-01 2 -4333 3660 1"_s, u"合計 3 -3333 4260 1"_s}));
    QCOMPARE(summary.outOfRange, QString());
    const QByteArray csv = report::csvTable(summary);
    QVERIFY2(csv.contains("\r\n2026-01,2,-4333,-2166,3660,1830,1\r\n"), csv.constData());
    QVERIFY2(csv.endsWith("\r\n合計,3,-3333,-1111,4260,1420,1\r\n"), csv.constData());
    QVERIFY(report::textTable(summary).contains(u"-4,333円"_s));
}

void TestTally::sumsPast64Bits_data()
{
    QTest::addColumn<QList<qint64>>("costs"); // of meetings on 2026-01-05, then 2026-02-05, ...
    QTest::addColumn<QList<int>>("months");   // the month of each
    QTest::addColumn<QString>("outOfRange");
    QTest::addColumn<qint64>("total"); // when in range

    const qint64 big = 5000000000000000000;
    QTest::newRow("two huge costs in a month")
        << QList<qint64>{big, big} << QList<int>{1, 1} << u"2026-01 の費用の合計"_s << qint64(0);
    QTest::newRow("two huge costs below zero")
        << QList<qint64>{-big, -big} << QList<int>{1, 1} << u"2026-01 の費用の合計"_s << qint64(0);
    QTest::newRow("each month in range, the total not")
        << QList<qint64>{big, big} << QList<int>{1, 2} << u"全体の費用の合計"_s << qint64(0);
    // Past 64 bits on the way, within them at the end: the sum is exact.
    QTest::newRow("back within range") << QList<qint64>{big, big, -big} << QList<int>{1, 1, 1} << QString() << big;
    QTest::newRow("the most 64 bits hold")
        << QList<qint64>{LLONG_MAX - 1, 1} << QList<int>{1, 1} << QString() << qint64(LLONG_MAX);
    QTest::newRow("the least 64 bits hold")
        << QList<qint64>{LLONG_MIN + 1, -1} << QList<int>{1, 2} << QString() << qint64(LLONG_MIN);
}

void TestTally::sumsPast64Bits()
{
    QFETCH(QList<qint64>, costs);
    QFETCH(QList<int>, months);
    QFETCH(QString, outOfRange);
    QFETCH(qint64, total);
    report::Tally tally(Grouping::Month);
    for (qsizetype i = 0; i < costs.size(); ++i)
        tally.add(known::meeting(2026, months[i], 5, 10, 0, 9 * 60, costs[i], 60, std::nullopt, false));
    const report::Summary summary = tally.summary();
    QCOMPARE(summary.outOfRange, outOfRange);
    if (outOfRange.isEmpty())
        QCOMPARE(summary.total.costYen, total);
}

void TestTally::talliesMerged()
{
    // Two tallies of the meetings split anywhere, merged, count as one of
    // them all.
    const QList<record::MeetingRecord> meetings = known::meetings();
    for (Grouping grouping : {Grouping::Month, Grouping::Week, Grouping::Day, Grouping::FiscalYear}) {
        const QString all = report::textTable(summarized(meetings, grouping, QDate(2025, 12, 30)));
        for (qsizetype split = 0; split <= meetings.size(); ++split) {
            report::Tally first(grouping, QDate(2025, 12, 30));
            report::Tally second = first.emptyLike();
            for (qsizetype i = 0; i < meetings.size(); ++i)
                (i < split ? first : second).add(meetings[i]);
            QVERIFY(first.merge(std::move(second)));
            QCOMPARE(report::textTable(first.summary()), all);
            QCOMPARE(first.meetingsSeen(), meetings.size());
        }
    }
}

void TestTally::manyMeetingsSomeTwice_data()
{
    QTest::addColumn<bool>("acrossParts"); // whether the second part meets meetings of the first

    QTest::newRow("each part's own met again") << false;
    QTest::newRow("the first part's met again in the second") << true;
}

void TestTally::manyMeetingsSomeTwice()
{
    // Ten thousand meetings, a batch of ids looked up at a time, in two
    // parts counted apart: every seventh is one met before, and those of
    // December fall outside the dates. The second part's tally is merged
    // unless it met a meeting of the first; then the first counts its
    // meetings itself. Either way each meeting counts once, what was met
    // twice is told, and what was seen is seen whatever the dates.
    QFETCH(bool, acrossParts);
    const auto meetingNumbered = [](int n) {
        record::MeetingRecord m = known::meeting(2026, 1 + n % 12, 5, 10, 0, 9 * 60, n, 60, std::nullopt, false);
        m.id = known::numberedId(quint64(n));
        return m;
    };
    const int split = 5000;
    QList<int> numbers;
    for (int i = 0; i < 10000; ++i) {
        const int again = acrossParts || i < split ? i / 2 : split + (i - split) / 2;
        numbers << (i % 7 == 6 ? again : i);
    }
    report::Tally first(Grouping::Month, std::nullopt, QDate(2026, 11, 30));
    report::Tally second = first.emptyLike();
    qint64 cost = 0;
    qint64 counted = 0;
    qint64 again = 0;
    QSet<int> met;
    for (int i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        (i < split ? first : second).add(meetingNumbered(n));
        if (met.contains(n)) {
            ++again;
            continue;
        }
        met.insert(n);
        if (n % 12 != 11) {
            cost += n;
            ++counted;
        }
    }
    const QString secondAlone = report::textTable(second.summary());
    const bool merged = first.merge(std::move(second));
    QCOMPARE(merged, !acrossParts);
    if (!merged) {
        QCOMPARE(report::textTable(second.summary()), secondAlone); // left as it was
        for (int i = split; i < numbers.size(); ++i)
            first.add(meetingNumbered(numbers[i]));
    }
    const report::Summary summary = first.summary();
    QCOMPARE(summary.total.meetings, counted);
    QCOMPARE(summary.total.costYen, cost);
    QCOMPARE(first.meetingsTwice(), again);
    QCOMPARE(first.meetingsSeen(), 10000 - again);
    // The ids met again, once each.
    QHash<int, int> times;
    for (int n : numbers)
        ++times[n];
    std::vector<report::MeetingId> expected;
    for (auto it = times.begin(); it != times.end(); ++it)
        if (it.value() > 1)
            expected.push_back(*report::MeetingIds::key(known::numberedId(quint64(it.key()))));
    std::vector<report::MeetingId> repeated = first.takeRepeatedIds().repeated();
    const auto byNumber = [&](const report::MeetingId& a, const report::MeetingId& b) {
        return a.low < b.low || (a.low == b.low && a.high < b.high);
    };
    std::sort(repeated.begin(), repeated.end(), byNumber);
    std::sort(expected.begin(), expected.end(), byNumber);
    QVERIFY(repeated == expected);
}

void TestTally::aMeetingMetTwiceCountsOnce()
{
    // Records of several PCs brought together: the same meeting (its id) in
    // two of them counts once, the first met; meetings of the first version,
    // which have no id, count every time.
    record::MeetingRecord a = known::meeting(2026, 1, 5, 10, 0, 9 * 60, 1000, 60, std::nullopt, false);
    a.id = u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10"_s;
    record::MeetingRecord b = a;
    b.id = u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a11"_s;
    record::MeetingRecord aAgain = a;
    aAgain.costYen = 99000;
    record::MeetingRecord old = known::meeting(2026, 1, 6, 10, 0, 9 * 60, 10, 60, std::nullopt, false);
    report::Tally tally(Grouping::Month);
    for (const record::MeetingRecord& m : {a, old, aAgain, b, old})
        tally.add(m);
    const report::Summary summary = tally.summary();
    QCOMPARE(summary.total.meetings, 4);
    QCOMPARE(summary.total.costYen, 2020);
    QCOMPARE(tally.meetingsTwice(), 1);
    QCOMPARE(tally.meetingsSeen(), 4);
    // Tallies of another report know nothing of these.
    report::Tally other(Grouping::Month);
    other.add(aAgain);
    QCOMPARE(other.summary().total.costYen, 99000);
    // The one met twice, taken from the tally.
    const report::MeetingIds repeated = tally.takeRepeatedIds();
    QCOMPARE(repeated.size(), std::size_t(1));
    QVERIFY(repeated.repeated() == std::vector{*report::MeetingIds::key(a.id)});
}

void TestTally::meetingsByTheirIds_data()
{
    QTest::addColumn<QStringList>("ids"); // of meetings given in turn
    QTest::addColumn<int>("counted");

    const QString id = u"11111111-2222-4333-8444-555555555555"_s;
    QTest::newRow("the last 15 hex digits alike") << QStringList{id, u"aaaaaaaa-bbbb-4ccc-9444-555555555555"_s} << 2;
    QTest::newRow("the last 16 hex digits alike") << QStringList{id, u"aaaaaaaa-bbbb-4ccc-8444-555555555555"_s} << 2;
    QTest::newRow("the first 16 hex digits alike") << QStringList{id, u"11111111-2222-4333-9444-555555555555"_s} << 2;
    QTest::newRow("all zeros and a one") << QStringList{u"00000000-0000-0000-0000-000000000000"_s,
                                                        u"00000000-0000-0000-0000-000000000001"_s,
                                                        u"00000000-0000-0000-0000-000000000000"_s}
                                         << 2;
    QTest::newRow("the same in capitals") << QStringList{id.toUpper(), u"AAAAAAAA-bbbb-4CCC-9444-555555555555"_s, id,
                                                         u"aaaaaaaa-BBBB-4ccc-9444-555555555555"_s}
                                          << 2;
    // An id that is no UUID tells nothing: such a meeting always counts.
    QTest::newRow("no UUID") << QStringList{u"{11111111-2222-4333-8444-555555555555}"_s,
                                            u"{11111111-2222-4333-8444-555555555555}"_s, u"meeting"_s, u"meeting"_s}
                             << 4;
    QTest::newRow("no id") << QStringList{QString(), QString()} << 2;
}

void TestTally::meetingsByTheirIds()
{
    // Two meetings are one when their ids are, all 128 bits of them, in
    // either letter case.
    QFETCH(QStringList, ids);
    QFETCH(int, counted);
    report::Tally tally(Grouping::Month);
    for (const QString& id : ids) {
        record::MeetingRecord m = known::meeting(2026, 1, 5, 10, 0, 9 * 60, 1000, 60, std::nullopt, false);
        m.id = id;
        tally.add(m);
    }
    QCOMPARE(tally.summary().total.meetings, counted);
    QCOMPARE(tally.meetingsTwice(), ids.size() - counted);
}

void TestTally::talliesMergedByTheirIds()
{
    // A tally of later meetings that met one the earlier tally met is not
    // merged; one that did not is, its ids with it, so that a third that
    // meets one of them is not.
    const auto meetingWith = [](qint64 cost, quint64 n) {
        record::MeetingRecord m = known::meeting(2026, 1, 5, 10, 0, 9 * 60, cost, 60, std::nullopt, false);
        m.id = known::numberedId(n);
        return m;
    };
    report::Tally first(Grouping::Month);
    first.add(meetingWith(1, 1));
    report::Tally second = first.emptyLike();
    second.add(meetingWith(20, 2));
    second.add(meetingWith(20, 2));
    report::Tally refused = first.emptyLike();
    refused.add(meetingWith(300, 3));
    refused.add(meetingWith(300, 1));
    QVERIFY(!first.merge(std::move(refused)));
    QCOMPARE(refused.summary().total.costYen, 600);
    QCOMPARE(first.summary().total.costYen, 1);
    QVERIFY(first.merge(std::move(second)));
    QCOMPARE(first.summary().total.costYen, 21);
    QCOMPARE(first.meetingsTwice(), 1);
    QCOMPARE(second.summary().total.meetings, 0);
    report::Tally third = first.emptyLike();
    third.add(meetingWith(4000, 2));
    QVERIFY(!first.merge(std::move(third)));
    first.add(meetingWith(4000, 2));
    first.add(meetingWith(5000, 5));
    QCOMPARE(first.summary().total.costYen, 5021);
    QCOMPARE(first.meetingsTwice(), 2);
}

void TestTally::plannedAgainstActual()
{
    // Two meetings with a plan (the record's second version): one over it
    // and past its 60-minute target by 15 minutes, one under it within its
    // target; one of the first version with a target, 30 minutes past it;
    // one with no target.
    record::MeetingRecord over = known::meeting(2026, 1, 5, 10, 0, 9 * 60, 15000, 75 * 60, 60, true);
    over.plannedCostYen = 12000;
    record::MeetingRecord under = known::meeting(2026, 1, 6, 10, 0, 9 * 60, 5000, 30 * 60, 60, false);
    under.plannedCostYen = 9000;
    const record::MeetingRecord old = known::meeting(2026, 1, 7, 10, 0, 9 * 60, 700, 45 * 60, 15, true);
    const record::MeetingRecord none = known::meeting(2026, 1, 8, 10, 0, 9 * 60, 100, 600, std::nullopt, false);
    const report::Summary summary = summarized({over, under, old, none}, Grouping::Month);
    QCOMPARE(summary.total.planned, 2);
    QCOMPARE(summary.total.plannedCostYen, 21000);
    QCOMPARE(summary.total.actualOfPlannedYen, 20000);
    QCOMPARE(summary.total.secondsPastTarget, 45 * 60);
    QCOMPARE(report::planText(summary.total),
             u"\n目標を決めた会議 2 件: 予定コストの合計 21,000円、実際の費用の合計 20,000円（予定より -1,000円）\n"
             u"目標を超えて続いた時間の合計: 0時間45分\n"_s);
    QVERIFY(report::textTable(summary).endsWith(report::planText(summary.total)));
    // Records of the first version alone: the table as ever.
    const report::Summary first = summarized({old, none}, Grouping::Month);
    QVERIFY(report::planText(first.total).isEmpty());
}

QTEST_GUILESS_MAIN(TestTally)
#include "tst_tally.moc"
