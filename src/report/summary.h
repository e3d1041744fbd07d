#pragma once

// What miltoa-report has counted: the meetings of each period (month, ISO
// week, day or Japanese fiscal year of their start), their cost and time in
// total and on average, and how many ran past their target.

#include "report/calendar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace report {

struct Totals {
    QString period;   // "2026-01", "2026-W02", "2026-01-05", "2026年度"; "合計" for the total
    qint64 index = 0; // the period's place on the time axis: one more for the period after
    qint64 meetings = 0;
    qint64 costYen = 0;    // may be below zero: a cost table may hold negative costs
    qint64 seconds = 0;    // elapsed seconds as the meter counted them
    qint64 pastTarget = 0; // meetings that ran past their target
    // Of the meetings whose record holds a planned cost (a target was set;
    // the record's second version): how many, their planned and their
    // actual cost. And of every meeting with a target, the seconds it ran
    // past it.
    qint64 planned = 0;
    qint64 plannedCostYen = 0;
    qint64 actualOfPlannedYen = 0;
    qint64 secondsPastTarget = 0;

    // Averages rounded to the nearest whole yen / second, halves up (towards
    // plus infinity); 0 for no meetings.
    qint64 averageCostYen() const;
    qint64 averageSeconds() const;

    bool operator==(const Totals&) const = default;
};

struct Summary {
    Grouping grouping = Grouping::Month;
    std::optional<QDate> from; // the filter on the start date, both ends included
    std::optional<QDate> to;
    QList<Totals> periods; // in date order, only periods with meetings
    Totals total;
    // When a sum does not fit in a 64-bit integer: the first such, as
    // "2026-01 の費用の合計"; the sums are then not to be shown. Empty when
    // every sum fits.
    QString outOfRange;
};

// numerator / denominator (denominator above zero) rounded to the nearest
// whole number, halves up (towards plus infinity), without overflow for any
// 64-bit numerator.
qint64 roundedQuotient(qint64 numerator, qint64 denominator);

} // namespace report
