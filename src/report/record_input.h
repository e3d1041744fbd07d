#pragma once

// Reading the record file for the report: read-only, without blocking, and
// only when it is a regular file, so that a FIFO or a device at the path
// can neither hang the report nor feed it without end.

#include <QByteArray>
#include <QString>

#include "base/result.h"

namespace report {

// The most of a record the report reads: some four million meetings.
inline constexpr qint64 maxRecordBytes = qint64(1) << 30;

// The record's bytes. The problem's message is in Japanese and names the
// file; its kind is Missing when there is no record at the path.
base::Result<QByteArray> readRecordBytes(const QString& path);

} // namespace report
