// Counting the meetings by period, the texts of the numbers, and the tables
// as text and CSV, on meetings whose sums are worked out by hand; costs
// below zero, sums past 64 bits, and the CSV's text fields that a
// spreadsheet would take for formulas; meetings told apart by their whole
// ids, the tables of ids, and tallies of a record's parts put together.

#include "known_meetings.h"
#include "report/summary.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <climits>
#include <memory>

using namespace Qt::StringLiterals;
using report::Grouping;

// Tests the report functions: period names and indexes, totals of meetings grouped by period,
// rounded averages, number, duration and width texts, the text and CSV tables, and the Tally that
// counts meetings one by one, drops repeated ids and merges with another tally. Most cases use the
// six meetings of known::meetings, dated 2025-12-29, 2026-01-04, 2026-01-05, 2026-12-31,
// 2027-01-01 and 2027-01-04, and compare against their hand-worked sums. The helpers flatten a
// Summary into one line per period with the total last, so one QCOMPARE checks both the values and
// their order. These macros let Grouping and optional dates serve as QTest data columns.
Q_DECLARE_METATYPE(report::Grouping)
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

// "2026-01 2 2833 3660 1": a period's name, meetings, cost, seconds and past.
QString line(const report::Totals& t)
{
    return u"%1 %2 %3 %4 %5"_s.arg(t.period).arg(t.meetings).arg(t.costYen).arg(t.seconds).arg(t.pastTarget);
}

// Periods come in the summary's order with the total always last, so a comparison also checks the
// order of the periods.
QStringList lines(const report::Summary& summary)
{
    QStringList all;
    for (const report::Totals& t : summary.periods)
        all << line(t);
    all << line(summary.total);
    return all;
}

} // namespace

// Each slot with a _data partner runs once for every row that partner adds.
class TestSummary : public QObject {
    Q_OBJECT

private slots:
    void periodNames_data();
    void periodNames();
    void periodsInTurn_data();
    void periodsInTurn();
    void monthsOfEveryDay();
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
    void csvTexts_data();
    void csvTexts();
    void negativeCosts();
    void sumsPast64Bits_data();
    void sumsPast64Bits();
    void talliesMerged();
    void aMeetingMetTwiceCountsOnce();
    void meetingsByTheirIds_data();
    void meetingsByTheirIds();
    void idKeys_data();
    void idKeys();
    void idTables();
    void talliesMergedByTheirIds();
    void manyMeetingsSomeTwice_data();
    void manyMeetingsSomeTwice();
    void plannedAgainstActual();
};

// Weeks follow ISO 8601 and start on Monday; a fiscal year starts on 1 April and is named for the
// year it starts in, so 2026-01-05 falls in 2025年度.
void TestSummary::periodNames_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("week");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("fiscalYear");

    QTest::newRow("plain") << QDate(2026, 1, 5) << u"2026-01"_s << u"2026-W02"_s << u"2026-01-05"_s << u"2025年度"_s;
    QTest::newRow("Sunday ends the week") << QDate(2026, 1, 11) << u"2026-01"_s << u"2026-W02"_s << u"2026-01-11"_s
                                          << u"2025年度"_s;
    // 2026-01-01 is a Thursday, so its week, which begins on Monday 2025-12-29, is 2026-W01.
    QTest::newRow("December in next year's week 1")
        << QDate(2025, 12, 29) << u"2025-12"_s << u"2026-W01"_s << u"2025-12-29"_s << u"2025年度"_s;
    // 2026 starts on a Thursday and so has 53 ISO weeks; Sunday 2027-01-03 closes the last of
    // them.
    QTest::newRow("January in last year's week 53")
        << QDate(2027, 1, 3) << u"2027-01"_s << u"2026-W53"_s << u"2027-01-03"_s << u"2026年度"_s;
    QTest::newRow("week 52") << QDate(2027, 12, 31) << u"2027-12"_s << u"2027-W52"_s << u"2027-12-31"_s
                             << u"2027年度"_s;
    QTest::newRow("leap day") << QDate(2028, 2, 29) << u"2028-02"_s << u"2028-W09"_s << u"2028-02-29"_s
                              << u"2027年度"_s;
    QTest::newRow("last day of a fiscal year")
        << QDate(2026, 3, 31) << u"2026-03"_s << u"2026-W14"_s << u"2026-03-31"_s << u"2025年度"_s;
    QTest::newRow("first day of a fiscal year")
        << QDate(2026, 4, 1) << u"2026-04"_s << u"2026-W14"_s << u"2026-04-01"_s << u"2026年度"_s;
    // Days before 1 April of year 1 name fiscal year 0, printed with four digits.
    QTest::newRow("the first year") << QDate(1, 1, 1) << u"0001-01"_s << u"0001-W01"_s << u"0001-01-01"_s
                                    << u"0000年度"_s;
}

// Each date is checked under all four groupings.
void TestSummary::periodNames()
{
    QFETCH(QDate, date);
    QFETCH(QString, month);
    QFETCH(QString, week);
    QFETCH(QString, day);
    QFETCH(QString, fiscalYear);
    QCOMPARE(report::periodName(date, Grouping::Month), month);
    QCOMPARE(report::periodName(date, Grouping::Week), week);
    QCOMPARE(report::periodName(date, Grouping::Day), day);
    QCOMPARE(report::periodName(date, Grouping::FiscalYear), fiscalYear);
}

void TestSummary::periodsInTurn_data()
{
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("names"); // the period of date and the three after it

    QTest::newRow("months over a year's end")
        << Grouping::Month << QDate(2026, 11, 30) << QStringList{u"2026-11"_s, u"2026-12"_s, u"2027-01"_s, u"2027-02"_s};
    QTest::newRow("weeks over week 53") << Grouping::Week << QDate(2026, 12, 23)
                                        << QStringList{u"2026-W52"_s, u"2026-W53"_s, u"2027-W01"_s, u"2027-W02"_s};
    QTest::newRow("days over a leap day") << Grouping::Day << QDate(2028, 2, 28)
                                          << QStringList{u"2028-02-28"_s, u"2028-02-29"_s, u"2028-03-01"_s,
                                                         u"2028-03-02"_s};
    QTest::newRow("fiscal years") << Grouping::FiscalYear << QDate(2026, 3, 31)
                                  << QStringList{u"2025年度"_s, u"2026年度"_s, u"2027年度"_s, u"2028年度"_s};
}

void TestSummary::periodsInTurn()
{
    // The places on a chart's time axis: one index more is the next period,
    // with or without meetings in it.
    QFETCH(Grouping, grouping);
    QFETCH(QDate, date);
    QFETCH(QStringList, names);
    // Counting up from this index must name consecutive periods; for example, the month index
    // after 2026-12 names 2027-01.
    const qint64 index = report::periodIndex(date, grouping);
    QStringList named;
    for (qint64 i = index; i < index + 4; ++i)
        named << report::periodNameAt(i, grouping);
    QCOMPARE(named, names);
}

// The month and the fiscal year of every day of the years a record can
// name and of the days around year 1 and the eras' ends, as QDate tells them.
void TestSummary::monthsOfEveryDay()
{
    // The expected index comes from QDate's own year and month, and QFAIL names the first day that
    // disagrees.
    const auto check = [](qint64 first, qint64 last) {
        for (qint64 julianDay = first; julianDay <= last; ++julianDay) {
            const QDate date = QDate::fromJulianDay(julianDay);
            // For example, 2026-01 gives 2026 * 12 + 0 = 24312, and 2026-02 gives 24313.
            const qint64 month = qint64(date.year()) * 12 + date.month() - 1;
            // January to March belong to the fiscal year before, so 2026-03-31 gives 2025.
            const qint64 fiscalYear = date.month() >= 4 ? date.year() : date.year() - 1;
            if (report::periodIndex(date, Grouping::Month) != month
                || report::periodIndex(date, Grouping::FiscalYear) != fiscalYear)
                QFAIL(qPrintable(date.toString(Qt::ISODate)));
        }
    };
    // Runs from 800 days before year 1, into the years QDate numbers below 1, through year 3.
    check(QDate(1, 1, 1).toJulianDay() - 800, QDate(3, 12, 31).toJulianDay());
    // Four centuries, so 1600, 2000 and 2400 are leap years and 1700, 1800, 1900, 2100, 2200 and
    // 2300 are not.
    check(QDate(1599, 1, 1).toJulianDay(), QDate(2401, 12, 31).toJulianDay());
    // The last years, up to 9999-12-31.
    check(QDate(9995, 1, 1).toJulianDay(), QDate(9999, 12, 31).toJulianDay());
}

void TestSummary::byPeriod_data()
{
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<std::optional<QDate>>("from");
    QTest::addColumn<std::optional<QDate>>("to");
    QTest::addColumn<QStringList>("expected"); // the periods, then the total

    const std::optional<QDate> none;
    const QString total = u"合計 6 3855 4425 2"_s;
    // 2026-01 sums 2500 + 333 = 2833 yen and 3601 + 59 = 3660 seconds; 2027-01 sums 5 + 7 yen and
    // 90 + 45 seconds.
    QTest::newRow("months") << Grouping::Month << none << none
                            << QStringList{u"2025-12 1 1000 600 0"_s, u"2026-01 2 2833 3660 1"_s,
                                           u"2026-12 1 10 30 0"_s, u"2027-01 2 12 135 1"_s, total};
    // Sunday 2026-01-04 shares 2026-W01 with 2025-12-29, giving 3500 yen; 2026-12-31 and
    // 2027-01-01 share 2026-W53.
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
    // The range filters meetings by their dates, not by periods: 2026-W01 still appears, with only
    // the 2026-01-04 meeting, because 2025-12-29 is before from.
    QTest::newRow("from only, into a week begun before")
        << Grouping::Week << std::optional(QDate(2026, 1, 1)) << none
        << QStringList{u"2026-W01 1 2500 3601 1"_s, u"2026-W02 1 333 59 0"_s, u"2026-W53 2 15 120 1"_s,
                       u"2027-W01 1 7 45 0"_s, u"合計 5 2855 3825 2"_s};
    QTest::newRow("to only") << Grouping::Day << none << std::optional(QDate(2026, 1, 4))
                             << QStringList{u"2025-12-29 1 1000 600 0"_s, u"2026-01-04 1 2500 3601 1"_s,
                                            u"合計 2 3500 4201 1"_s};
    // When from and to are the same day, that day's one meeting is kept.
    QTest::newRow("one day") << Grouping::Week << std::optional(QDate(2027, 1, 1)) << std::optional(QDate(2027, 1, 1))
                             << QStringList{u"2026-W53 1 5 90 1"_s, u"合計 1 5 90 1"_s};
    // With no meeting in range there are no period lines, only a zero total.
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
    // Reversing the list and then swapping two entries leaves it neither in date order nor in
    // reverse date order.
    std::reverse(meetings.begin(), meetings.end());
    std::swap(meetings[1], meetings[4]);
    const report::Summary summary = report::summarize(meetings, grouping, from, to);
    QCOMPARE(lines(summary), expected);
    // The summary keeps the range as it was given, whether set or empty.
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
    // 2833 / 2 = 1416.5 is a half, so it rounds up to 1417.
    QTest::newRow("half rounds up") << qint64(2) << qint64(2833) << qint64(1417);
    QTest::newRow("below half rounds down") << qint64(3) << qint64(1000) << qint64(333);
    QTest::newRow("above half rounds up") << qint64(3) << qint64(2000) << qint64(667);
    QTest::newRow("large") << qint64(100000) << qint64(99999900000) << qint64(999999);
    // Halves up, towards plus infinity, below zero too.
    QTest::newRow("below zero, a half rounds up") << qint64(2) << qint64(-3) << qint64(-1);
    QTest::newRow("below zero, a third rounds to zero") << qint64(3) << qint64(-1) << qint64(0);
    QTest::newRow("below zero, two thirds round down") << qint64(3) << qint64(-2) << qint64(-1);
    QTest::newRow("below zero, exact") << qint64(4) << qint64(-1000) << qint64(-250);
    // LLONG_MAX is odd, so its half ends in .5 and rounds up to 2^62, 4611686018427387904.
    QTest::newRow("the most 64 bits hold") << qint64(2) << qint64(LLONG_MAX) << qint64(4611686018427387904);
    QTest::newRow("the least 64 bits hold") << qint64(2) << qint64(LLONG_MIN) << qint64(LLONG_MIN / 2);
    // LLONG_MIN / 3 is -3074457345618258602.67, which lies nearer to ...603.
    QTest::newRow("the least, by three") << qint64(3) << qint64(LLONG_MIN) << qint64(-3074457345618258603);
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
    // Both averages follow one rounding rule, so the same figures serve for yen and for seconds.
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
    // groupedYen is the grouped number with 円 appended.
    QCOMPARE(report::groupedYen(value), grouped + u"円"_s);
}

void TestSummary::durations_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("divisor");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << qint64(0) << qint64(1) << u"0時間00分"_s;
    // Durations round to the nearest minute with a half minute going up: 29 s gives 0 minutes and
    // 30 s gives 1.
    QTest::newRow("29 s rounds down") << qint64(29) << qint64(1) << u"0時間00分"_s;
    QTest::newRow("30 s rounds up") << qint64(30) << qint64(1) << u"0時間01分"_s;
    // 3599 s is 59.98 minutes, which rounds to 60 and carries into the hours.
    QTest::newRow("an hour less a second") << qint64(3599) << qint64(1) << u"1時間00分"_s;
    QTest::newRow("12 h 5 min") << qint64(12 * 3600 + 5 * 60) << qint64(1) << u"12時間05分"_s;
    // Hours are grouped by thousands like other numbers.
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
    QCOMPARE(report::hoursMinutesText(seconds, divisor), text);
}

void TestSummary::widths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");

    QTest::newRow("ASCII") << u"2026-W02"_s << 8;
    // Kanji and kana take two columns each, so five characters fill ten columns.
    QTest::newRow("kanji and kana") << u"費用の合計"_s << 10;
    // Five ASCII columns and two for 円.
    QTest::newRow("yen") << u"1,234円"_s << 7;
    QTest::newRow("full-width digits and signs") << u"１２（円）"_s << 10;
    // Half-width katakana take one column each.
    QTest::newRow("half-width katakana") << u"ｱｲｳ"_s << 3;
    // Each of these two characters takes two columns.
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
    // Month grouping over all six known meetings with no range, so the title names no dates.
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
    // For example, 2026-01's average time is 3660 / 2 = 1830 s, or 30.5 minutes, shown as 0時間31分;
    // the total's 4425 s is 73.75 minutes, shown as 1時間14分.
    QCOMPARE(report::textTable(summary), expected);
    // Every line after the title, the rule and the total included, is 70 columns wide;
    // SkipEmptyParts drops the empty piece after the last newline.
    for (const QString& row : expected.split(u'\n', Qt::SkipEmptyParts).mid(1))
        QCOMPARE(report::displayWidth(row), 70);
}

void TestSummary::textTableWithRange()
{
    const report::Summary summary =
        report::summarize(known::meetings(), Grouping::Day, QDate(2026, 12, 31), QDate(2027, 1, 1));
    // Day names are ten columns wide, three more than months, so every line and the rule grow to
    // 73; the title names both ends of the range. The average cost 15 / 2 = 7.5 rounds up to 8.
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

    // CSV rows end in CRLF, and the header opens with the UTF-8 byte order mark.
    const QByteArray head = "\xEF\xBB\xBF期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n";
    // CSV figures are plain whole numbers with no grouping and no 円, and time stays in seconds:
    // 2027-01 averages 135 / 2 = 67.5 s, written as 68.
    QTest::newRow("months") << Grouping::Month
                            << head + "2025-12,1,1000,1000,600,600,0\r\n"
                                      "2026-01,2,2833,1417,3660,1830,1\r\n"
                                      "2026-12,1,10,10,30,30,0\r\n"
                                      "2027-01,2,12,6,135,68,1\r\n"
                                      "合計,6,3855,643,4425,738,2\r\n";
    // 2026-W01 averages 4201 / 2 = 2100.5 s, written as 2101.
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

void TestSummary::csvTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("a period") << u"2026-W02"_s << QByteArray("2026-W02");
    QTest::newRow("a fiscal year") << u"2026年度"_s << QByteArray("2026年度");
    QTest::newRow("the total") << u"合計"_s << QByteArray("合計");
    QTest::newRow("empty") << QString() << QByteArray();
    // A text that starts with =, +, - or @ is kept as text by a leading apostrophe.
    QTest::newRow("=") << u"=1+2"_s << QByteArray("'=1+2");
    QTest::newRow("+") << u"+81 3 1234"_s << QByteArray("'+81 3 1234");
    QTest::newRow("-") << u"-2+3"_s << QByteArray("'-2+3");
    QTest::newRow("@") << u"@SUM(A1)"_s << QByteArray("'@SUM(A1)");
    // A leading tab gets the apostrophe too.
    QTest::newRow("tab") << u"\t=1"_s << QByteArray("'\t=1");
    // A leading CR also gets the apostrophe, and it forces quotes around the field.
    QTest::newRow("CR, then quoted") << u"\r=1"_s << QByteArray("\"'\r=1\"");
    // The comma and the quotes force quoting, with each inner quote doubled, and the apostrophe
    // goes inside the quotes.
    QTest::newRow("a formula with a comma and quotes")
        << u"=HYPERLINK(\"http://x\",\"y\")"_s << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"");
    // A text that already starts with an apostrophe gets one more in front.
    QTest::newRow("a quote, as the record writes it") << u"'=1"_s << QByteArray("''=1");
    // Only the first character is looked at.
    QTest::newRow("= later on") << u"a=b"_s << QByteArray("a=b");
    // Only the ASCII signs count; the full-width equals sign is left alone.
    QTest::newRow("full-width equals") << u"＝1"_s << QByteArray("＝1");
}

void TestSummary::csvTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QCOMPARE(report::csvText(text), field);
}

void TestSummary::negativeCosts()
{
    // A cost table may hold negative costs: such meetings are summed as
    // written, and the CSV gives the sums as numbers, not as text.
    QList<record::MeetingRecord> meetings = known::meetings().mid(0, 3); // 1000, 2500, 333
    // The January sum becomes -4000 - 333 = -4333, and the total becomes 1000 - 4333 = -3333.
    meetings[1].costYen = -4000;
    meetings[2].costYen = -333;
    const report::Summary summary = report::summarize(meetings, Grouping::Month);
    QCOMPARE(lines(summary), (QStringList{u"2025-12 1 1000 600 0"_s, u"2026-01 2 -4333 3660 1"_s,
                                          u"合計 3 -3333 4260 1"_s}));
    // An empty outOfRange means no sum went past 64 bits.
    QCOMPARE(summary.outOfRange, QString());
    const QByteArray csv = report::csvTable(summary);
    // -4333 / 2 = -2166.5 rounds up to -2166, and -3333 / 3 is exactly -1111.
    QVERIFY2(csv.contains("\r\n2026-01,2,-4333,-2166,3660,1830,1\r\n"), csv.constData());
    QVERIFY2(csv.endsWith("\r\n合計,3,-3333,-1111,4260,1420,1\r\n"), csv.constData());
    // The text table groups a negative figure after its minus sign.
    QVERIFY(report::textTable(summary).contains(u"-4,333円"_s));
}

void TestSummary::sumsPast64Bits_data()
{
    QTest::addColumn<QList<qint64>>("costs");   // of meetings on 2026-01-05, then 2026-02-05, ...
    QTest::addColumn<QList<int>>("months");     // the month of each
    QTest::addColumn<QString>("outOfRange");
    QTest::addColumn<qint64>("total");          // when in range

    // Two of these make 10^19, which is past LLONG_MAX, about 9.22 * 10^18.
    const qint64 big = 5000000000000000000;
    // outOfRange names the sum that cannot be held, here the month's.
    QTest::newRow("two huge costs in a month")
        << QList<qint64>{big, big} << QList<int>{1, 1} << u"2026-01 の費用の合計"_s << qint64(0);
    QTest::newRow("two huge costs below zero")
        << QList<qint64>{-big, -big} << QList<int>{1, 1} << u"2026-01 の費用の合計"_s << qint64(0);
    // In two separate months each month's sum fits, but the total does not.
    QTest::newRow("each month in range, the total not")
        << QList<qint64>{big, big} << QList<int>{1, 2} << u"全体の費用の合計"_s << qint64(0);
    // Past 64 bits on the way, within them at the end: the sum is exact.
    QTest::newRow("back within range") << QList<qint64>{big, big, -big} << QList<int>{1, 1, 1} << QString() << big;
    QTest::newRow("the most 64 bits hold")
        << QList<qint64>{LLONG_MAX - 1, 1} << QList<int>{1, 1} << QString() << qint64(LLONG_MAX);
    // The two costs fall in separate months, so each month fits and only the total reaches
    // LLONG_MIN.
    QTest::newRow("the least 64 bits hold")
        << QList<qint64>{LLONG_MIN + 1, -1} << QList<int>{1, 2} << QString() << qint64(LLONG_MIN);
}

void TestSummary::sumsPast64Bits()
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
    // The total column only means something when nothing overflowed.
    if (outOfRange.isEmpty())
        QCOMPARE(summary.total.costYen, total);
}

void TestSummary::talliesMerged()
{
    // Two tallies of the meetings split anywhere, merged, count as one of
    // them all.
    const QList<record::MeetingRecord> meetings = known::meetings();
    for (Grouping grouping : {Grouping::Month, Grouping::Week, Grouping::Day, Grouping::FiscalYear}) {
        // The reference is one summary of all six meetings from 2025-12-30, which leaves out the
        // 2025-12-29 meeting.
        const QString all = report::textTable(report::summarize(meetings, grouping, QDate(2025, 12, 30)));
        // Split points run from 0 to the size inclusive, so either tally can be empty.
        for (qsizetype split = 0; split <= meetings.size(); ++split) {
            report::Tally first(grouping, QDate(2025, 12, 30));
            // emptyLike gives a tally with the same grouping and range.
            report::Tally second = first.emptyLike();
            for (qsizetype i = 0; i < meetings.size(); ++i)
                (i < split ? first : second).add(meetings[i]);
            // Every split must merge, and the merged tally must print exactly the reference table.
            QVERIFY(first.merge(std::move(second)));
            QCOMPARE(report::textTable(first.summary()), all);
            // Seen counts all six meetings, including the one before the range.
            QCOMPARE(first.meetingsSeen(), meetings.size());
        }
    }
}

void TestSummary::manyMeetingsSomeTwice_data()
{
    QTest::addColumn<bool>("acrossParts"); // whether the second part meets meetings of the first

    QTest::newRow("each part's own met again") << false;
    QTest::newRow("the first part's met again in the second") << true;
}

void TestSummary::manyMeetingsSomeTwice()
{
    // Ten thousand meetings, a batch of ids looked up at a time, in two
    // parts counted apart: every seventh is one met before, and those of
    // December fall outside the dates. The second part's tally is merged
    // unless it met a meeting of the first; then the first counts its
    // meetings itself. Either way each meeting counts once, what was met
    // twice is told, and what was seen is seen whatever the dates.
    QFETCH(bool, acrossParts);
    const auto meetingNumbered = [](int n) {
        // Number n gives month 1 + n % 12 and a cost of n yen, so n % 12 == 11 falls in December.
        record::MeetingRecord m = known::meeting(2026, 1 + n % 12, 5, 10, 0, 9 * 60, n, 60, std::nullopt, false);
        m.id = known::numberedId(quint64(n));
        return m;
    };
    const int split = 5000;
    QList<int> numbers;
    for (int i = 0; i < 10000; ++i) {
        // Every seventh index takes an earlier number: i / 2 over the whole run, or, without
        // acrossParts, a number from the second part only. For example, index 5011 takes 2505 with
        // acrossParts and 5005 without.
        const int again = acrossParts || i < split ? i / 2 : split + (i - split) / 2;
        numbers << (i % 7 == 6 ? again : i);
    }
    // There is no start date; the end date, 2026-11-30, leaves out every December meeting.
    report::Tally first(Grouping::Month, std::nullopt, QDate(2026, 11, 30));
    report::Tally second = first.emptyLike();
    // The expected figures are worked out alongside. Cost and count grow only the first time a
    // number is met and only outside December, while again counts each repeat wherever it falls.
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
    // Taken before the merge, so that a refused merge can be shown to leave the second tally as it
    // was.
    const QString secondAlone = report::textTable(second.summary());
    const bool merged = first.merge(std::move(second));
    // The merge is refused exactly when the second part met a meeting of the first.
    QCOMPARE(merged, !acrossParts);
    if (!merged) {
        QCOMPARE(report::textTable(second.summary()), secondAlone); // left as it was
        // After a refusal, the first tally adds the second part itself, so its own ids catch the
        // repeats across the two parts.
        for (int i = split; i < numbers.size(); ++i)
            first.add(meetingNumbered(numbers[i]));
    }
    const report::Summary summary = first.summary();
    QCOMPARE(summary.total.meetings, counted);
    QCOMPARE(summary.total.costYen, cost);
    QCOMPARE(first.meetingsTwice(), again);
    // Seen counts each distinct meeting once, December ones included.
    QCOMPARE(first.meetingsSeen(), 10000 - again);
    // The ids met again, once each.
    QHash<int, int> times;
    // Every number met more than once should appear exactly once among the repeated ids.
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
    // Both lists are sorted the same way, low half first, so only their contents are compared.
    std::sort(repeated.begin(), repeated.end(), byNumber);
    std::sort(expected.begin(), expected.end(), byNumber);
    QVERIFY(repeated == expected);
}

void TestSummary::aMeetingMetTwiceCountsOnce()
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
    // Worked: a counts 1000 and old counts 10. aAgain repeats a's id and adds nothing, b differs
    // in its last digit and counts 1000, and old counts again. That makes four meetings and 2020
    // yen.
    for (const record::MeetingRecord& m : {a, old, aAgain, b, old})
        tally.add(m);
    const report::Summary summary = tally.summary();
    QCOMPARE(summary.total.meetings, 4);
    QCOMPARE(summary.total.costYen, 2020);
    QCOMPARE(tally.meetingsTwice(), 1);
    QCOMPARE(tally.meetingsSeen(), 4);
    // Tallies of another report know nothing of these.
    report::Tally other(Grouping::Month);
    // Ids met belong to each tally, so a fresh tally counts aAgain's 99000 yen.
    other.add(aAgain);
    QCOMPARE(other.summary().total.costYen, 99000);
    // The one met twice, taken from the tally.
    const report::MeetingIds repeated = tally.takeRepeatedIds();
    QCOMPARE(repeated.size(), std::size_t(1));
    QVERIFY(repeated.repeated() == std::vector{*report::MeetingIds::key(a.id)});
}

void TestSummary::meetingsByTheirIds_data()
{
    QTest::addColumn<QStringList>("ids"); // of meetings given in turn
    QTest::addColumn<int>("counted");

    const QString id = u"11111111-2222-4333-8444-555555555555"_s;
    // Only the 16th hex digit from the end differs, 8 against 9, and both meetings must count.
    QTest::newRow("the last 15 hex digits alike") << QStringList{id, u"aaaaaaaa-bbbb-4ccc-9444-555555555555"_s} << 2;
    QTest::newRow("the last 16 hex digits alike") << QStringList{id, u"aaaaaaaa-bbbb-4ccc-8444-555555555555"_s} << 2;
    // The first 16 digits are shared and the low half differs.
    QTest::newRow("the first 16 hex digits alike") << QStringList{id, u"11111111-2222-4333-9444-555555555555"_s} << 2;
    QTest::newRow("all zeros and a one")
        << QStringList{u"00000000-0000-0000-0000-000000000000"_s, u"00000000-0000-0000-0000-000000000001"_s,
                       u"00000000-0000-0000-0000-000000000000"_s}
        << 2;
    // Letter case is ignored, so the four ids are two meetings.
    QTest::newRow("the same in capitals")
        << QStringList{id.toUpper(), u"AAAAAAAA-bbbb-4CCC-9444-555555555555"_s, id,
                       u"aaaaaaaa-BBBB-4ccc-9444-555555555555"_s}
        << 2;
    // An id that is no UUID tells nothing: such a meeting always counts.
    QTest::newRow("no UUID") << QStringList{u"{11111111-2222-4333-8444-555555555555}"_s,
                                            u"{11111111-2222-4333-8444-555555555555}"_s, u"meeting"_s, u"meeting"_s}
                             << 4;
    // Meetings without ids always count.
    QTest::newRow("no id") << QStringList{QString(), QString()} << 2;
}

void TestSummary::meetingsByTheirIds()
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
    // Every meeting that was not counted is counted as met twice.
    QCOMPARE(tally.meetingsTwice(), ids.size() - counted);
}

void TestSummary::idKeys_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("isUuid");

    QTest::newRow("lower case") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10"_s << true;
    QTest::newRow("capitals") << u"0F8C1A52-5D0E-4B8E-9A57-3C2D7E1F9A10"_s << true;
    QTest::newRow("all zeros") << u"00000000-0000-0000-0000-000000000000"_s << true;
    // Hyphens must sit after the 8th, 12th, 16th and 20th hex digits.
    QTest::newRow("a hyphen out of place") << u"0f8c1a5-25d0e-4b8e-9a57-3c2d7e1f9a10"_s << false;
    // Thirty-six characters without hyphens are still not a UUID.
    QTest::newRow("no hyphens") << u"0f8c1a525d0e4b8e9a573c2d7e1f9a10abcd"_s << false;
    QTest::newRow("a letter past f") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1g"_s << false;
    QTest::newRow("a g in the first half") << u"gf8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10"_s << false;
    QTest::newRow("a full-width digit") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1０"_s << false;
    // U+0130 has the same low byte as the digit 0, so the check must look at the whole character.
    QTest::newRow("a digit past 127 alike in its low bits") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1\u0130"_s << false;
    QTest::newRow("too short") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1"_s << false;
    // An id in braces is not accepted.
    QTest::newRow("braces") << u"{0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1}"_s << false;
}

void TestSummary::idKeys()
{
    // An id's key is its 128 bits, each hex digit in its place; a digit
    // changed anywhere gives another key.
    QFETCH(QString, id);
    QFETCH(bool, isUuid);
    const std::optional<report::MeetingId> key = report::MeetingIds::key(id);
    QCOMPARE(key.has_value(), isUuid);
    if (!key)
        return;
    QString digits = id;
    digits.remove(u'-');
    // The high half is the first 16 hex digits and the low half is the last 16.
    QCOMPARE(key->high, digits.left(16).toULongLong(nullptr, 16));
    QCOMPARE(key->low, digits.mid(16).toULongLong(nullptr, 16));
    for (qsizetype at = 0; at < id.size(); ++at) {
        if (id[at] == u'-')
            continue;
        QString changed = id;
        // Each digit becomes 7, or 8 if it is already 7, so it always changes.
        changed[at] = id[at] == u'7' ? u'8' : u'7';
        QVERIFY2(report::MeetingIds::key(changed) != key, qPrintable(changed));
    }
}

void TestSummary::idTables()
{
    // Two tables of many ids each, made anew as they grow: the ids met
    // again are found in each, and in neither from the other until one of
    // the first's goes into the second; the second's kept after the first's
    // are found with their numbers, and met again.
    const auto id = [](quint64 n) { return *report::MeetingIds::key(known::numberedId(n)); };
    // 105000 is a multiple of 7, so count / 7 is exactly 15000.
    const std::size_t count = 7 * 15000; // the second's ids met again are its own
    report::MeetingIds first;
    report::MeetingIds second;
    std::vector<report::MeetingId> batch;
    for (std::size_t n = 0; n < 2 * count; ++n)
        batch.push_back(id(n % 7 == 6 ? n - 3 : n));
    std::unique_ptr<bool[]> isFirst(new bool[count]);
    // The first half goes in as one batch, and firstTimes writes one flag per id into isFirst.
    first.firstTimes(batch.data(), count, isFirst.get());
    for (std::size_t n = 0; n < count; ++n)
        QCOMPARE(isFirst[n], n % 7 != 6);
    for (std::size_t n = count; n < 2 * count; ++n)
        QCOMPARE(second.firstTime(known::numberedId(n % 7 == 6 ? n - 3 : n)), n % 7 != 6);
    // Every seventh id is a repeat, leaving 105000 - 15000 = 90000 distinct ids.
    QCOMPARE(first.size(), count - count / 7);
    QVERIFY(!first.meetsAny(second));
    QVERIFY(!second.meetsAny(first));
    report::MeetingIds third;
    // count + 5 is in the second table and count - 2 is in the first; both leave a remainder of 5
    // when divided by 7, so neither was replaced.
    QVERIFY(third.firstTime(known::numberedId(count + 5)));
    QVERIFY(third.firstTime(known::numberedId(count - 2)));
    QVERIFY(first.meetsAny(third));
    QVERIFY(second.meetsAny(third));

    const std::size_t firstSize = first.size();
    // append empties second and numbers its ids after the first's, starting at firstSize.
    first.append(std::move(second));
    QCOMPARE(second.size(), std::size_t(0));
    QCOMPARE(first.size(), 2 * (count - count / 7));
    QCOMPARE(first.find(id(0)), std::optional<std::size_t>(0));
    QCOMPARE(first.find(id(count)), std::optional<std::size_t>(firstSize));
    // Id 6 never went in, because the id of 3 took its place.
    QVERIFY(!first.find(id(6)));
    QCOMPARE(first.repeated().size(), 2 * (count / 7));
    QVERIFY(first.repeated().front() == id(3));
    // The last repeat is at n = 2 * count - 1, which leaves a remainder of 6 when divided by 7, so
    // it repeats 2 * count - 4.
    QVERIFY(first.repeated().back() == id(2 * count - 4));
    // The ids of both met again, and one more.
    std::unique_ptr<bool[]> again(new bool[batch.size()]);
    // When the whole batch is fed again, no id is new.
    first.firstTimes(batch.data(), batch.size(), again.get());
    QVERIFY(std::none_of(again.get(), again.get() + batch.size(), [](bool b) { return b; }));
    QVERIFY(!first.firstTime(known::numberedId(2 * count - 2)));
    QVERIFY(first.firstTime(known::numberedId(2 * count)));
    // A new id gets the next index, 180000.
    QCOMPARE(first.find(id(2 * count)), std::optional<std::size_t>(2 * (count - count / 7)));

    // Of many ids, every third met again: those alone kept, numbered anew.
    // Room made for them all at first, the table is made once.
    report::MeetingIds some;
    some.reserve(3 * count);
    for (quint64 n = 0; n < 3 * count; ++n)
        some.firstTime(known::numberedId(n));
    for (quint64 n = 0; n < 3 * count; n += 3)
        QVERIFY(!some.firstTime(known::numberedId(n)));
    // Drops every id met only once and renumbers the rest in order, so id n now sits at n / 3.
    some.keepOnlyRepeated();
    QCOMPARE(some.size(), count);
    QCOMPARE(some.repeated().size(), count);
    // For example, n = 9 is found at 3, and n = 10 is gone.
    for (quint64 n = 0; n < 3 * count; ++n)
        QCOMPARE(some.find(id(n)), n % 3 == 0 ? std::optional<std::size_t>(n / 3) : std::nullopt);
}

void TestSummary::talliesMergedByTheirIds()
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
    // The second tally holds id 2 twice, so it counts 20 yen once and records one repeat of its
    // own.
    second.add(meetingWith(20, 2));
    second.add(meetingWith(20, 2));
    report::Tally refused = first.emptyLike();
    refused.add(meetingWith(300, 3));
    // Id 1 is already in the first tally, so this tally is refused, though its own two meetings of
    // 300 yen each stay counted.
    refused.add(meetingWith(300, 1));
    QVERIFY(!first.merge(std::move(refused)));
    QCOMPARE(refused.summary().total.costYen, 600);
    QCOMPARE(first.summary().total.costYen, 1);
    // The second tally merges and brings its 20 yen and its repeat, giving 21 yen and one meeting
    // met twice.
    QVERIFY(first.merge(std::move(second)));
    QCOMPARE(first.summary().total.costYen, 21);
    QCOMPARE(first.meetingsTwice(), 1);
    // The accepted merge leaves the second tally empty.
    QCOMPARE(second.summary().total.meetings, 0);
    report::Tally third = first.emptyLike();
    third.add(meetingWith(4000, 2));
    // Id 2 now belongs to the first tally too, so a tally holding it is refused.
    QVERIFY(!first.merge(std::move(third)));
    // Added directly, id 2 is a repeat and adds nothing, while id 5 adds 5000, giving 5021 yen and
    // two repeats.
    first.add(meetingWith(4000, 2));
    first.add(meetingWith(5000, 5));
    QCOMPARE(first.summary().total.costYen, 5021);
    QCOMPARE(first.meetingsTwice(), 2);
}

void TestSummary::plannedAgainstActual()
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
    const report::Summary summary = report::summarize({over, under, old, none}, Grouping::Month);
    // Only the two meetings with a planned cost count as planned: 12000 + 9000 = 21000 planned
    // against 15000 + 5000 = 20000 actual, 1000 under.
    QCOMPARE(summary.total.planned, 2);
    QCOMPARE(summary.total.plannedCostYen, 21000);
    QCOMPARE(summary.total.actualOfPlannedYen, 20000);
    // Time past target is summed: 15 minutes for over and 30 for old, while under stayed within
    // its target and none had no target.
    QCOMPARE(summary.total.secondsPastTarget, 45 * 60);
    QCOMPARE(report::planText(summary.total),
             u"\n目標を決めた会議 2 件: 予定コストの合計 21,000円、実際の費用の合計 20,000円（予定より -1,000円）\n"
             u"目標を超えて続いた時間の合計: 0時間45分\n"_s);
    // The plan text is appended after the table's total.
    QVERIFY(report::textTable(summary).endsWith(report::planText(summary.total)));
    // Records of the first version alone: the table as ever.
    const report::Summary first = report::summarize({old, none}, Grouping::Month);
    // Without a planned meeting there is no plan text, even though old ran past its target.
    QVERIFY(report::planText(first.total).isEmpty());
}

QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
