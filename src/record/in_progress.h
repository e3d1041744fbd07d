#pragma once

// The meeting in progress, kept beside the record so that a crash, a kill
// or a power cut does not lose it. While a meeting runs its line-to-be is
// written, whole or not at all, to a small file of its own in the record's
// folder at every charged minute (meeting-in-progress-ID.csv), and a lock
// file beside it (…ID.lock) is held for as long as the program runs.
//
// A meeting ends in this order: its last state is kept, then appended to
// the record (flushed to disk), and only then are its files removed. So at
// every moment the meeting is in the record, or in its file, or both; never
// in neither. The next start of either edition finds the files whose lock
// nobody holds (their program has ended without a clean end, or could not
// append) and appends their meetings to the record, unless the record has
// them already: whichever step a program died at, each meeting goes into
// the record once.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "base/file_lock.h"
#include "base/result.h"
#include "record/meeting_record.h"
#include "record/record_file.h"

namespace record {

class MeetingInProgress {
public:
    // For a meeting just begun, in the record's folder: its lock taken.
    // Nothing when the lock cannot be had, or the folder is not the user's
    // alone (the meeting is then only recorded at its end).
    static std::unique_ptr<MeetingInProgress> begin(const RecordFile& record, const QString& id);
    ~MeetingInProgress();

    // The meeting as it stands at a charged minute, written whole in place
    // of the last, marked interrupted (中断): what the next start records
    // should this program never end it.
    base::Result<void> keep(const MeetingRecord& meeting);

    // The meeting's end, with what it is recorded as (nothing: it charged
    // no minute and is not recorded). Kept as it ends, appended to the
    // record, then its files removed. When the append fails, its file stays
    // for the next start to record, and the problem says so.
    base::Result<void> end(const std::optional<MeetingRecord>& meeting);

private:
    MeetingInProgress(RecordFile record, QString linePath, QString lockPath, std::unique_ptr<base::FileLock> lock);
    base::Result<void> write(const MeetingRecord& meeting);
    void removeFiles();

    RecordFile record_;
    QString linePath_;
    QString lockPath_;
    std::unique_ptr<base::FileLock> lock_;
    bool kept_ = false; // a state of the meeting is in its file
};

// What earlier programs left without a clean end, appended to the record:
// how many meetings, and what the user must hear of (a file that could not
// be read or was refused, an append that failed: those files stay, for the
// next start).
struct Recovered {
    int meetings = 0;
    int interrupted = 0; // of those, cut off while they ran (中断); the others had ended
    QStringList problems;
};
Recovered recoverInterrupted(const RecordFile& record);

} // namespace record
