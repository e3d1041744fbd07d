// The periods a meeting counts in: the names of its month, ISO week, day and
// fiscal year, on the edges of weeks, years and fiscal years, and the
// periods that follow each other on the time axis.

#include "report/calendar.h"

#include <QTest>

using namespace Qt::StringLiterals;
using report::Grouping;

Q_DECLARE_METATYPE(report::Grouping)

class TestCalendar : public QObject {
    Q_OBJECT

private slots:
    void periodNames_data();
    void periodNames();
    void periodsInTurn_data();
    void periodsInTurn();
    void monthsOfEveryDay();
};

void TestCalendar::periodNames_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("week");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("fiscalYear");

    QTest::newRow("plain") << QDate(2026, 1, 5) << u"2026-01"_s << u"2026-W02"_s << u"2026-01-05"_s << u"2025年度"_s;
    QTest::newRow("Sunday ends the week")
        << QDate(2026, 1, 11) << u"2026-01"_s << u"2026-W02"_s << u"2026-01-11"_s << u"2025年度"_s;
    QTest::newRow("December in next year's week 1")
        << QDate(2025, 12, 29) << u"2025-12"_s << u"2026-W01"_s << u"2025-12-29"_s << u"2025年度"_s;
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
    QTest::newRow("the first year") << QDate(1, 1, 1) << u"0001-01"_s << u"0001-W01"_s << u"0001-01-01"_s
                                    << u"0000年度"_s;
}

void TestCalendar::periodNames()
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

void TestCalendar::periodsInTurn_data()
{
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("names"); // the period of date and the three after it

    QTest::newRow("months over a year's end") << Grouping::Month << QDate(2026, 11, 30)
                                              << QStringList{u"2026-11"_s, u"2026-12"_s, u"2027-01"_s, u"2027-02"_s};
    QTest::newRow("weeks over week 53") << Grouping::Week << QDate(2026, 12, 23)
                                        << QStringList{u"2026-W52"_s, u"2026-W53"_s, u"2027-W01"_s, u"2027-W02"_s};
    QTest::newRow("days over a leap day")
        << Grouping::Day << QDate(2028, 2, 28)
        << QStringList{u"2028-02-28"_s, u"2028-02-29"_s, u"2028-03-01"_s, u"2028-03-02"_s};
    QTest::newRow("fiscal years") << Grouping::FiscalYear << QDate(2026, 3, 31)
                                  << QStringList{u"2025年度"_s, u"2026年度"_s, u"2027年度"_s, u"2028年度"_s};
}

void TestCalendar::periodsInTurn()
{
    // The places on a chart's time axis: one index more is the next period,
    // with or without meetings in it.
    QFETCH(Grouping, grouping);
    QFETCH(QDate, date);
    QFETCH(QStringList, names);
    const qint64 index = report::periodIndex(date, grouping);
    QStringList named;
    for (qint64 i = index; i < index + 4; ++i)
        named << report::periodNameAt(i, grouping);
    QCOMPARE(named, names);
}

// The month and the fiscal year of every day of the years a record can
// name and of the days around year 1 and the eras' ends, as QDate tells them.
void TestCalendar::monthsOfEveryDay()
{
    const auto check = [](qint64 first, qint64 last) {
        for (qint64 julianDay = first; julianDay <= last; ++julianDay) {
            const QDate date = QDate::fromJulianDay(julianDay);
            const qint64 month = qint64(date.year()) * 12 + date.month() - 1;
            const qint64 fiscalYear = date.month() >= 4 ? date.year() : date.year() - 1;
            if (report::periodIndex(date, Grouping::Month) != month
                || report::periodIndex(date, Grouping::FiscalYear) != fiscalYear)
                QFAIL(qPrintable(date.toString(Qt::ISODate)));
        }
    };
    check(QDate(1, 1, 1).toJulianDay() - 800, QDate(3, 12, 31).toJulianDay());
    check(QDate(1599, 1, 1).toJulianDay(), QDate(2401, 12, 31).toJulianDay());
    check(QDate(9995, 1, 1).toJulianDay(), QDate(9999, 12, 31).toJulianDay());
}

QTEST_GUILESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
