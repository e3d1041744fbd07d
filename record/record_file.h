#pragma once

#include <QString>

#include <optional>

#include "costtable/result.h"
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

    // The user's record ($XDG_DATA_HOME/miltoa/meetings.csv), or nothing
    // when the settings turn the record off (record=false in miltoa.conf).
    static std::optional<RecordFile> standard();

    const QString& path() const { return path_; }

    // Appends one meeting. On failure the earlier records stay as they were.
    costtable::Result<void> append(const MeetingRecord& meeting) const;

private:
    QString path_;
};

// Whether meetings are recorded: the setting "record" of miltoa.conf (INI)
// in $XDG_CONFIG_HOME/miltoa, else in the first folder of $XDG_CONFIG_DIRS
// that has one (the office's); on when none says otherwise.
bool recordingWanted();

} // namespace record
