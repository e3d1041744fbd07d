#pragma once

// miltoa-report from its arguments to its exit status: the command line
// read, the record files read, and the table, the list of meetings or the
// chart written, with what went wrong told on the error stream.

#include <QString>
#include <QStringList>

#include <cstdio>

namespace report {

// Runs miltoa-report on its arguments (those after the program's name),
// reading ownRecord, the user's own record, when they name none, and
// writing on out and err; gives its exit status: 0 when all was done and
// told, 1 when a record or an output could not be read or written whole (or
// a message could not be told), 2 for a usage error or a chart that would
// go over a record. argc and argv are the program's, for the Qt application
// a run needs (one that draws fonts for a chart, on the platform the
// start-up chose); none is made when there is one already.
int runReport(const QStringList& arguments, const QString& ownRecord, std::FILE* out, std::FILE* err, int& argc,
              char** argv);

} // namespace report
