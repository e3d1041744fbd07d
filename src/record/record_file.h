#pragma once

#include <QString>

#include <optional>

#include "base/result.h"
#include "record/meeting_record.h"

namespace record {

// The record file both programs append to. Either program may append while
// the other does: the file is created whole with its byte order mark and
// header, each record goes in with a single write to the file opened for
// appending (two programs never interleave parts of lines, and take turns
// for it), and a record always starts on a line of its own, even after an
// earlier write that was cut short.
class RecordFile {
public:
    explicit RecordFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // Appends one meeting. On failure the earlier records stay as they were.
    base::Result<void> append(const MeetingRecord& meeting) const;

private:
    QString path_;
};

} // namespace record
