#pragma once

// Reading the record files for the report: read-only, without blocking, only
// when each is a regular file (so that a FIFO or a device at the path can
// neither hang the report nor feed it without end), and a piece at a time,
// so that the memory the report takes does not grow with the record.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

#include "base/result.h"
#include "record/meeting_record.h"
#include "record/record_stream.h"
#include "report/output.h"
#include "report/meeting_ids.h"
#include "report/tally.h"

namespace report {

// The size of the pieces a record file is read in.
inline constexpr qint64 kRecordPieceBytes = 1024 * 1024;

// A record file this large or larger is read in two halves at once, each on
// a thread of its own (see countRecords).
inline constexpr qint64 kTwoHalvesFrom = 16 * 1024 * 1024;

// The record files the paths name, in order: a file as it is, a folder as
// every file in it whose name ends in .csv (in any case), in the order of
// their names. A file named twice, or through a link, comes once. The
// problem's message is in Japanese and names the path: nothing there, or a
// folder without a .csv file.
base::Result<QStringList> recordFiles(const QStringList& paths);

// Whether the record file can be read: there, and a regular file (or a link
// to one). The problem's message is in Japanese and names the file; its
// kind is Missing when there is no record at the path.
base::Result<void> checkRecordFile(const QString& path);

// A stream of the record whose meetings the meter can have written go to
// meeting, with the line each begins on, and whose other lines, among them
// the meetings the meter cannot have written (meeting_check.h), to skip.
record::RecordStream meetingStream(const record::RecordStream::MeetingFound& meeting,
                                   const record::RecordStream::LineSkipped& skip);

// A record file read, and how many of its bytes: a second reading reads no
// more (the meter may have appended to it since).
struct FileRead {
    QString path;
    qint64 bytes = 0;
};

// Reads the record files in turn and counts their meetings into the tally,
// each meeting once: the first copy of it (its id) in the order of the files
// and of their lines. The lines that cannot be read, and those whose values
// the meter cannot have written (meeting_check.h), go to skipped, in the
// order of the files and of their lines. Every file is looked at first; the
// reading stops at the first that cannot be opened or read to its end.
//
// A file of kTwoHalvesFrom or more is read as two halves at once: the second
// from the start of a line past the middle, in a stream and with ids of its
// own, while the first is read up to there. That line is where a record
// begins (the first half's stream has nothing left over there) unless a
// record runs over several lines across it, and then the first half's stream
// reads on through the second half itself. So it does, too, when a meeting
// of the second half was met before it (in the first half or an earlier
// file), the second half's count then being thrown away: either way the
// meetings, the lines skipped and their numbers are those of one reading
// from the start. The second half's skipped lines are told once the first
// half is read.
//
// The tally's ids are let go at the end. When some meetings were met more
// than once, the files are then read a second time (findRepeats), for each
// copy after the first to go to repeats.
base::Result<void> countRecords(const QStringList& files, Tally& tally, SkippedLines& skipped,
                                RepeatedMeetings& repeats);

// Reads the record files in turn, each from its start (never in halves), and
// hands every meeting the meter can have written to meeting, once (the first
// copy of it, by its id), in the order of the files and their lines; the
// others go to skipped, as countRecords says, and the copies met again to
// repeats.
base::Result<void> eachMeeting(const QStringList& files,
                               const std::function<void(const record::MeetingRecord& meeting)>& meeting,
                               SkippedLines& skipped, RepeatedMeetings& repeats);

// Reads the files again, each as far as it was read, for every copy of the
// meetings whose ids are kept in ids (those met more than once): the first
// copy of each in the order of the files and of their lines is the one
// counted; each later one goes to repeats, as the same or, where any field
// differs (the id's letter case aside), as a conflict with both places.
// Only meetings the meter can have written are looked at, as when counting.
base::Result<void> findRepeats(const QList<FileRead>& files, MeetingIds& ids, RepeatedMeetings& repeats);

} // namespace report
