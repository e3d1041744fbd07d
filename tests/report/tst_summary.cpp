// Counting the meetings by period, the texts of the numbers, and the tables
// as text and CSV, on meetings whose sums are worked out by hand.

#include "known_meetings.h"
#include "report/summary.h"

#include <QFile>
#include <QTest>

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

class TestSummary : public QObject {
    Q_OBJECT

private slots:
    void periodNames_data();
    void periodNames();
    void byPeriod_data();
    void byPeriod();
    void averages_data();
    void averages();
    void numberTexts_data();
    void numberTexts();
    void durations_data();
    void durations();
    void widths_data();
    void widths();
    void textTable();
    void textTableWithRange();
    void csvTable_data();
    void csvTable();
};

void TestSummary::periodNames_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("week");
    QTest::addColumn<QString>("day");

    QTest::newRow("plain") << QDate(2026, 1, 5) << u"2026-01"_s << u"2026-W02"_s << u"2026-01-05"_s;
    QTest::newRow("Sunday ends the week") << QDate(2026, 1, 11) << u"2026-01"_s << u"2026-W02"_s << u"2026-01-11"_s;
    QTest::newRow("December in next year's week 1")
        << QDate(2025, 12, 29) << u"2025-12"_s << u"2026-W01"_s << u"2025-12-29"_s;
    QTest::newRow("January in last year's week 53")
        << QDate(2027, 1, 3) << u"2027-01"_s << u"2026-W53"_s << u"2027-01-03"_s;
    QTest::newRow("week 52") << QDate(2027, 12, 31) << u"2027-12"_s << u"2027-W52"_s << u"2027-12-31"_s;
    QTest::newRow("leap day") << QDate(2028, 2, 29) << u"2028-02"_s << u"2028-W09"_s << u"2028-02-29"_s;
}

void TestSummary::periodNames()
{
    QFETCH(QDate, date);
    QFETCH(QString, month);
    QFETCH(QString, week);
    QFETCH(QString, day);
    QCOMPARE(report::periodName(date, Grouping::Month), month);
    QCOMPARE(report::periodName(date, Grouping::Week), week);
    QCOMPARE(report::periodName(date, Grouping::Day), day);
}

void TestSummary::byPeriod_data()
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
                          << QStringList{u"2025-12-29 1 1000 600 0"_s, u"2026-01-04 1 2500 3601 1"_s,
                                         u"2026-01-05 1 333 59 0"_s,   u"2026-12-31 1 10 30 0"_s,
                                         u"2027-01-01 1 5 90 1"_s,     u"2027-01-04 1 7 45 0"_s, total};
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

void TestSummary::byPeriod()
{
    QFETCH(Grouping, grouping);
    QFETCH(std::optional<QDate>, from);
    QFETCH(std::optional<QDate>, to);
    QFETCH(QStringList, expected);
    // The meetings come in any order; the periods are in date order.
    QList<record::MeetingRecord> meetings = known::meetings();
    std::reverse(meetings.begin(), meetings.end());
    std::swap(meetings[1], meetings[4]);
    const report::Summary summary = report::summarize(meetings, grouping, from, to);
    QCOMPARE(lines(summary), expected);
    QCOMPARE(summary.from, from);
    QCOMPARE(summary.to, to);
}

void TestSummary::averages_data()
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
}

void TestSummary::averages()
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

void TestSummary::numberTexts_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("grouped");

    QTest::newRow("0") << qint64(0) << u"0"_s;
    QTest::newRow("999") << qint64(999) << u"999"_s;
    QTest::newRow("1000") << qint64(1000) << u"1,000"_s;
    QTest::newRow("999999") << qint64(999999) << u"999,999"_s;
    QTest::newRow("1234567") << qint64(1234567) << u"1,234,567"_s;
    QTest::newRow("negative") << qint64(-1234) << u"-1,234"_s;
    QTest::newRow("largest") << qint64(LLONG_MAX) << u"9,223,372,036,854,775,807"_s;
}

void TestSummary::numberTexts()
{
    QFETCH(qint64, value);
    QFETCH(QString, grouped);
    QCOMPARE(report::groupedNumber(value), grouped);
    QCOMPARE(report::yenText(value), grouped + u"円"_s);
}

void TestSummary::durations_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("divisor");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << qint64(0) << qint64(1) << u"0時間00分"_s;
    QTest::newRow("29 s rounds down") << qint64(29) << qint64(1) << u"0時間00分"_s;
    QTest::newRow("30 s rounds up") << qint64(30) << qint64(1) << u"0時間01分"_s;
    QTest::newRow("an hour less a second") << qint64(3599) << qint64(1) << u"1時間00分"_s;
    QTest::newRow("12 h 5 min") << qint64(12 * 3600 + 5 * 60) << qint64(1) << u"12時間05分"_s;
    QTest::newRow("10,000 hours") << qint64(36000000) << qint64(1) << u"10,000時間00分"_s;
    // An average is rounded once, from the exact quotient: 4201 s / 2 is
    // 35.008 minutes, and 89.5 s rounds to one minute, not to 90 s first.
    QTest::newRow("average") << qint64(4201) << qint64(2) << u"0時間35分"_s;
    QTest::newRow("average rounded once") << qint64(179) << qint64(2) << u"0時間01分"_s;
}

void TestSummary::durations()
{
    QFETCH(qint64, seconds);
    QFETCH(qint64, divisor);
    QFETCH(QString, text);
    QCOMPARE(report::durationText(seconds, divisor), text);
}

void TestSummary::widths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");

    QTest::newRow("ASCII") << u"2026-W02"_s << 8;
    QTest::newRow("kanji and kana") << u"費用の合計"_s << 10;
    QTest::newRow("yen") << u"1,234円"_s << 7;
    QTest::newRow("full-width digits and signs") << u"１２（円）"_s << 10;
    QTest::newRow("half-width katakana") << u"ｱｲｳ"_s << 3;
    QTest::newRow("outside the BMP") << u"𠮷😀"_s << 4;
}

void TestSummary::widths()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(report::displayWidth(text), width);
}

void TestSummary::textTable()
{
    const report::Summary summary = report::summarize(known::meetings(), Grouping::Month);
    // Columns line up in a terminal, kanji two columns wide.
    const QString expected = u"会議の費用（月ごと）\n"
                             u"期間     会議数  費用の合計  平均費用  時間の合計   平均時間  目標超過\n"
                             u"2025-12       1     1,000円   1,000円   0時間10分  0時間10分         0\n"
                             u"2026-01       2     2,833円   1,417円   1時間01分  0時間31分         1\n"
                             u"2026-12       1        10円      10円   0時間01分  0時間01分         0\n"
                             u"2027-01       2        12円       6円   0時間02分  0時間01分         1\n"
                             u"----------------------------------------------------------------------\n"
                             u"合計          6     3,855円     643円   1時間14分  0時間12分         2\n"_s;
    QCOMPARE(report::textTable(summary), expected);
    for (const QString& row : expected.split(u'\n', Qt::SkipEmptyParts).mid(1))
        QCOMPARE(report::displayWidth(row), 70);
}

void TestSummary::textTableWithRange()
{
    const report::Summary summary =
        report::summarize(known::meetings(), Grouping::Day, QDate(2026, 12, 31), QDate(2027, 1, 1));
    const QString expected = u"会議の費用（日ごと） 2026-12-31 から 2027-01-01 まで\n"
                             u"期間        会議数  費用の合計  平均費用  時間の合計   平均時間  目標超過\n"
                             u"2026-12-31       1        10円      10円   0時間01分  0時間01分         0\n"
                             u"2027-01-01       1         5円       5円   0時間02分  0時間02分         1\n"
                             u"-------------------------------------------------------------------------\n"
                             u"合計             2        15円       8円   0時間02分  0時間01分         1\n"_s;
    QCOMPARE(report::textTable(summary), expected);
}

void TestSummary::csvTable_data()
{
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QByteArray>("csv");

    const QByteArray head = "期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n";
    QTest::newRow("months") << Grouping::Month
                            << head + "2025-12,1,1000,1000,600,600,0\r\n"
                                      "2026-01,2,2833,1417,3660,1830,1\r\n"
                                      "2026-12,1,10,10,30,30,0\r\n"
                                      "2027-01,2,12,6,135,68,1\r\n"
                                      "合計,6,3855,643,4425,738,2\r\n";
    QTest::newRow("weeks") << Grouping::Week
                           << head + "2026-W01,2,3500,1750,4201,2101,1\r\n"
                                     "2026-W02,1,333,333,59,59,0\r\n"
                                     "2026-W53,2,15,8,120,60,1\r\n"
                                     "2027-W01,1,7,7,45,45,0\r\n"
                                     "合計,6,3855,643,4425,738,2\r\n";
}

void TestSummary::csvTable()
{
    QFETCH(Grouping, grouping);
    QFETCH(QByteArray, csv);
    QCOMPARE(report::csvTable(report::summarize(known::meetings(), grouping)), csv);
}

QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
