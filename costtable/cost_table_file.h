#pragma once

// The cost table file (dmr.txt): the program's only stored data, the job
// title and labour cost per minute (yen) of each of the nine staff grades.
//
// Byte format, one line:
//   "title9","title8",...,"title1",cost9,cost8,...,cost1 CR LF
// Titles are code page 932 between double quotes (nothing escaped), costs are
// decimal 32-bit signed integers. Grade 9 comes first. How the reader treats
// content the writer never produces is described in the README.

#include "meter/cost_table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace costtable {

enum class ErrorKind {
    None,
    CannotOpen,        // the file is missing, is a folder, or cannot be opened or read
    TooFewItems,       // fewer than 18 items (within the first 16 MiB)
    BadCost,           // a cost item is not a plain decimal integer
    CostOutOfRange,    // a cost item does not fit in 32 bits (signed)
    BadTitleBytes,     // a title item is not valid code page 932
    CannotEncodeTitle, // writing: a title holds a character code page 932 lacks
    QuoteInTitle,      // writing: a title holds a double quote
    CannotWrite,       // writing: the folder or the file could not be written
};

struct FileError {
    ErrorKind kind = ErrorKind::None;
    int grade = 0;   // 1..9 for errors about one grade's title or cost, else 0
    QString message; // for the user, in Japanese; always names the file

    explicit operator bool() const { return kind != ErrorKind::None; }
};

struct ReadResult {
    std::optional<meter::CostTable> table; // set exactly when error is None
    FileError error;
};

// The most a reader takes from a cost table file.
inline constexpr qsizetype kMaxReadBytes = 16 * 1024 * 1024;

// Where the cost table file lives: $XDG_DATA_HOME/miltoa/dmr.txt
// (~/.local/share/miltoa/dmr.txt) on Linux, a fixed path on Windows.
QString costTablePath();

// Reads a cost table from the file's bytes. pathForMessages only goes into
// error messages.
ReadResult parseCostTable(QByteArrayView bytes, const QString& pathForMessages);

// Opens, reads (at most kMaxReadBytes) and closes the file. Never changes it.
ReadResult readCostTable(const QString& path);

// The file's bytes for a table. On a title that cannot be written returns an
// empty array and fills *error (when given); otherwise clears *error.
QByteArray formatCostTable(const meter::CostTable& table, FileError* error,
                           const QString& pathForMessages);

// Writes the whole file or nothing (temporary file in the same folder, then
// renamed over the old one), creating the folder if needed. On any failure
// the earlier file stays exactly as it was.
FileError writeCostTable(const QString& path, const meter::CostTable& table);

// The default cost table shipped inside the program, in file form.
QByteArray defaultCostTableBytes();

struct InstallResult {
    bool installed = false; // the default table was put at the path
    FileError error;
};

// Puts the default cost table at path when nothing is there yet (creating
// the folder). Never replaces an existing file, even an empty or bad one.
InstallResult installDefaultCostTable(const QString& path);

} // namespace costtable
