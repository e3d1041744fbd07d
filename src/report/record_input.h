#pragma once

// Reading the record file for the report: read-only, without blocking, and
// only when it is a regular file, so that a FIFO or a device at the path
// can neither hang the report nor feed it without end.

#include <QByteArray>
#include <QString>

namespace report {

struct RecordFile {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Failed;
    QByteArray bytes;
    QString error; // in Japanese, naming the file; set unless Read
};

// The most of a record the report reads: some four million meetings.
inline constexpr qint64 maxRecordBytes = qint64(1) << 30;

RecordFile readRecordFile(const QString& path);

// Whether the two paths name one existing file (the same device and inode).
bool sameFile(const QString& a, const QString& b);

} // namespace report
