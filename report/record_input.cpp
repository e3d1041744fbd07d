/*
 * Loads the meeting record for the report into a RecordFile that carries a status, the bytes and a
 * message for the user, and tells whether two paths reach one file by comparing device and inode.
 */
#include "report/record_input.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "costtable/file_access.h"

namespace report {

RecordFile readRecordFile(const QString& path)
{
    RecordFile file;
    const QString shown = QDir::toNativeSeparators(path);
    // Read-only, without blocking, and only a regular file: a FIFO or a
    // device at the path can neither hang the report nor feed it without end.
    const costtable::Result<costtable::FileBytes> read = costtable::readRegularFile(path, maxRecordBytes);
    if (!read.ok()) {
        // A missing file and any other failure get their own status and sentence; the reader's
        // message is only the reason, put inside it.
        file.status = read.problem().kind == costtable::ErrorKind::Missing ? RecordFile::Status::Missing
                                                                           : RecordFile::Status::Failed;
        file.error = file.status == RecordFile::Status::Missing
                         ? QStringLiteral("会議の記録「%1」がありません").arg(shown)
                         : QStringLiteral("会議の記録「%1」を読めません。%2").arg(shown, read.problem().message);
        return file;
    }
    // A file past the limit is not read in part: only the error is set, and status and bytes stay
    // as RecordFile starts them.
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

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    // If stat fails on either path the answer is false; links are followed, so a link and its
    // target count as one file.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

} // namespace report
