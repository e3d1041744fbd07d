#pragma once

// The meeting in progress, kept beside the record so that a crash or a
// power cut does not lose it. While a meeting runs its line-to-be is
// written, whole or not at all, to a small file of its own in the record's
// folder at every charged minute (meeting-in-progress-ID.csv), and a lock
// file beside it (…ID.lock) is held for as long as the program runs. A
// clean end removes both. The next start of either edition finds the files
// whose lock nobody holds (their program has ended without a clean end) and
// appends their meetings to the record, marked as interrupted (中断).

#include <QString>

#include <memory>

#include "base/file_lock.h"
#include "base/result.h"
#include "record/meeting_record.h"
#include "record/record_file.h"

namespace record {

class MeetingInProgress {
public:
    // For a meeting just begun, in the record's folder: its lock taken.
    // Nothing when the lock cannot be had (the meeting is then only
    // recorded at its end, as before).
    static std::unique_ptr<MeetingInProgress> begin(const RecordFile& record, const QString& id);
    ~MeetingInProgress();

    // The meeting as it stands, written whole in place of the last.
    base::Result<void> keep(const MeetingRecord& meeting);
    // A clean end: both files go.
    void finish();

private:
    MeetingInProgress(QString linePath, QString lockPath, std::unique_ptr<base::FileLock> lock);

    QString linePath_;
    QString lockPath_;
    std::unique_ptr<base::FileLock> lock_;
};

// What an earlier program left without a clean end, appended to the record
// as interrupted meetings: how many, and what went wrong (the files of a
// meeting that could not be appended stay, for the next start).
struct Recovered {
    int meetings = 0;
    QStringList problems;
};
Recovered recoverInterrupted(const RecordFile& record);

} // namespace record
