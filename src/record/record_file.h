#pragma once

#include <QString>

#include <optional>

#include "base/result.h"
#include "record/meeting_record.h"

namespace record {

// The record file both programs append to. Either program may append while
// the other does: each record goes in with a single write to the file under
// a lock that the two programs take in turn (they never interleave parts of
// lines); a new or empty file gets its byte order mark and header in the
// same write as its first record, so no file is ever seen without them; a
// record always starts on a line of its own, even after a crash cut an
// earlier one short; and a write cut short now (a full disk) is taken back,
// leaving the file as it was.
class RecordFile {
public:
    explicit RecordFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // Appends one meeting. On failure the earlier records stay as they were.
    base::Result<void> append(const MeetingRecord& meeting) const;
    // Appends a line already written as a record (a meeting kept while it
    // was in progress), the same way.
    base::Result<void> appendLine(const QByteArray& line) const;

private:
    QString path_;
};

} // namespace record
