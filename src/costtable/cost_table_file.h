#pragma once

// The cost table file (dmr.txt): the program's only stored data, the job
// title and labour cost per minute (yen) of each of the nine staff grades.
//
// Byte format, one line:
//   "title9","title8",...,"title1",cost9,cost8,...,cost1 CR LF
// Titles are code page 932 between double quotes (nothing escaped), costs are
// decimal 32-bit signed integers. Grade 9 comes first. How the reader treats
// content the writer never produces is described in docs/cost-table.md.

#include "base/first_copy.h"
#include "base/result.h"
#include "meter/cost_table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace costtable {

// The most a reader takes from a cost table file.
inline constexpr qsizetype kMaxReadBytes = 16 * 1024 * 1024;

// The cost table file at one path. Made once when a program starts and
// handed to whatever reads or writes it.
class CostTableFile {
public:
    // officeFolders: where an administrator may keep the office's table
    // (miltoa/ in the folders of $XDG_CONFIG_DIRS), which a first start copies.
    explicit CostTableFile(QString path, QStringList officeFolders = {})
        : path_(std::move(path)), officeFolders_(std::move(officeFolders))
    {
    }

    const QString& path() const { return path_; }

    // Opens, reads (at most kMaxReadBytes) and closes the file. Never changes it.
    base::Result<meter::CostTable> read() const;
    // Writes the whole file or nothing (temporary file in the same folder,
    // then renamed over the old one), creating the folder if needed. On any
    // failure the earlier file stays exactly as it was.
    base::Result<void> write(const meter::CostTable& table) const;
    // First start, when nothing is at the path yet: a copy of the office's
    // table (miltoa/dmr.txt in the first office folder that has one), else
    // the default table shipped with the program.
    base::Result<base::Install> installDefault() const;

    // The file's bytes as they are now; nothing when it cannot be read.
    std::optional<QByteArray> bytesNow() const;
    // Why others might change the file (another user's, or writable by its
    // group or others), with the fix; empty when it is the user's own.
    // The problem is only a warning: the table may still be read.
    base::Result<void> checkProtected() const;

private:
    QString path_;
    QStringList officeFolders_;
};

// Reads a cost table from the file's bytes. pathForMessages only goes into
// the problem's message.
base::Result<meter::CostTable> parseCostTable(QByteArrayView bytes, const QString& pathForMessages);

// The file's bytes for a table, or the title that cannot be written.
base::Result<QByteArray> formatCostTable(const meter::CostTable& table, const QString& pathForMessages);

// The default cost table shipped inside the program, in file form.
QByteArray defaultCostTableBytes();

} // namespace costtable
