#pragma once

#include "base/result.h"

// The command line of miltoa-report.

#include "report/calendar.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace report {

struct Options {
    QStringList files; // the records to read, files or folders, in order; empty for the user's own
    Grouping grouping = Grouping::Month;
    std::optional<QDate> from; // start dates from this day on
    std::optional<QDate> to;   // start dates up to this day
    bool csv = false;          // the table as CSV instead of text
    bool meetings = false;     // a line per meeting instead of the table
    QString chart;             // a .png or .svg file to draw the chart into; empty for none
    bool help = false;
    bool version = false; // --version: the program's version, nothing else
};

// The arguments after the program's name; a usage error's message is in Japanese.
base::Result<Options> parseArguments(const QStringList& arguments);

// The --help text, in Japanese.
QString usageText();

} // namespace report
