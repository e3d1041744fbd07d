#include "report/calendar.h"

namespace report {
namespace {

QString fourDigitYear(qint64 year) { return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')); }

// Julian day 0 was a Monday: the weeks from Monday to Sunday are the
// Julian days divided by 7.
constexpr qint64 kDaysAWeek = 7;

qint64 floorDivided(qint64 numerator, qint64 denominator)
{
    const qint64 quotient = numerator / denominator;
    return numerator % denominator < 0 ? quotient - 1 : quotient;
}

} // namespace

qint64 periodIndex(QDate date, Grouping grouping)
{
    switch (grouping) {
    case Grouping::Week:
        return floorDivided(date.toJulianDay(), kDaysAWeek);
    case Grouping::Day:
        return date.toJulianDay();
    case Grouping::Month:
    case Grouping::FiscalYear:
        break;
    }
    int year = 0;
    int month = 0;
    date.getDate(&year, &month, nullptr); // one conversion from the Julian day for both
    if (grouping == Grouping::Month)
        return qint64(year) * 12 + (month - 1);
    // April to March, named by the year it begins in.
    return month >= 4 ? year : year - 1;
}

QString periodNameAt(qint64 index, Grouping grouping)
{
    switch (grouping) {
    case Grouping::Month:
        return fourDigitYear(floorDivided(index, 12)) + u'-'
               + QStringLiteral("%1").arg(index - floorDivided(index, 12) * 12 + 1, 2, 10, QLatin1Char('0'));
    case Grouping::Week: {
        // The ISO week of the Monday that begins it.
        int weekYear = 0;
        const int week = QDate::fromJulianDay(index * kDaysAWeek).weekNumber(&weekYear);
        return fourDigitYear(weekYear) + QStringLiteral("-W") + QStringLiteral("%1").arg(week, 2, 10, QLatin1Char('0'));
    }
    case Grouping::Day:
        return QDate::fromJulianDay(index).toString(QStringLiteral("yyyy-MM-dd"));
    case Grouping::FiscalYear:
        return fourDigitYear(index) + QStringLiteral("年度");
    }
    return QString();
}

QString periodName(QDate date, Grouping grouping) { return periodNameAt(periodIndex(date, grouping), grouping); }

} // namespace report
