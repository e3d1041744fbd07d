#pragma once

// The periods miltoa-report counts by: the month, ISO week, day or Japanese
// fiscal year of a meeting's start, each with its name and its place on the
// time axis.

#include <QDate>
#include <QString>

namespace report {

enum class Grouping { Month, Week, Day, FiscalYear };

// The period of a meeting that started on date: the date part as the record
// writes it, so no time-zone conversion happens.
QString periodName(QDate date, Grouping grouping);
// The period's place on the time axis (Totals::index), and the name of the
// period at a place: the periods between two that hold meetings have names too.
qint64 periodIndex(QDate date, Grouping grouping);
QString periodNameAt(qint64 index, Grouping grouping);

} // namespace report
