#include "report/record_input.h"

#include <QDir>
#include <QFile>


#include "base/file_access.h"

namespace report {

RecordFile readRecordFile(const QString& path)
{
    RecordFile file;
    const QString shown = QDir::toNativeSeparators(path);
    // Read-only, without blocking, and only a regular file: a FIFO or a
    // device at the path can neither hang the report nor feed it without end.
    const base::Result<base::FileBytes> read = base::readRegularFile(path, maxRecordBytes);
    if (!read.ok()) {
        file.status = read.problem().kind == base::ErrorKind::Missing ? RecordFile::Status::Missing
                                                                           : RecordFile::Status::Failed;
        file.error = file.status == RecordFile::Status::Missing
                         ? QStringLiteral("会議の記録「%1」がありません").arg(shown)
                         : QStringLiteral("会議の記録「%1」を読めません。%2").arg(shown, read.problem().message);
        return file;
    }
    if (read.value().truncated) {
        file.error = QStringLiteral("会議の記録「%1」が大きすぎます（%2 MiB まで読みます）")
                         .arg(shown)
                         .arg(maxRecordBytes / (1024 * 1024));
        return file;
    }
    file.bytes = read.value().bytes;
    file.status = RecordFile::Status::Read;
    return file;
}

bool sameFile(const QString& a, const QString& b) { return base::sameFile(a, b); }

} // namespace report
