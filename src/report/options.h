#pragma once

// The command line of miltoa-report.

#include "report/summary.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace report {

struct Options {
    QString file;                      // the record to read; empty for record::recordPath()
    Grouping grouping = Grouping::Month;
    std::optional<QDate> from;         // start dates from this day on
    std::optional<QDate> to;           // start dates up to this day
    bool csv = false;                  // the table as CSV instead of text
    QString chart;                     // a .png or .svg file to draw the chart into; empty for none
    bool help = false;
};

struct ParsedArguments {
    Options options;
    QString error; // in Japanese; set on a usage error
};

// The arguments after the program's name.
ParsedArguments parseArguments(const QStringList& arguments);

// The --help text, in Japanese.
QString usageText();

} // namespace report
