#pragma once

// Reading the meeting record, the one way there is: the bytes go in as they
// are read, in pieces of any size, and every record and every line that
// cannot be read comes out as soon as it is whole. What is kept between
// pieces is the record being read and no more, so the memory it takes does
// not grow with the file, nor with the lines skipped. Reading a whole file
// is feeding it all and finishing.
//
// It takes the byte order mark, the header line of either version (skipped
// wherever it stands), LF or CR LF (or a lone CR) line ends, quoted fields
// spanning lines, and a last line without a line end. Empty lines are
// ignored. A line whose field count, dates or numbers are wrong is reported
// and skipped. A cost below zero is read as written (a cost table may hold
// negative costs per minute, and the meter then records a negative cost).
//
// A line the writer left cut off (a crash while appending) spoils that one
// physical line only: the writer starts every record on a line of its own,
// so a quoted field is taken across a line end only when the record it
// makes up reads without fault; otherwise the line it began on is reported
// alone and the next line read afresh.
//
// A record longer than maxRecordBytes is not taken: a physical line that
// long is reported and skipped without being held, and a record that would
// run over several lines past that length is read as a line cut off.

#include "record/meeting_record.h"

#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>

namespace record {

// The longest record RecordStream takes by default: past any the programs
// write with the job titles of the cost table editor (255 characters each).
inline constexpr qsizetype kMaxRecordBytes = 1024 * 1024;

class RecordStream {
public:
    // A record read whole, and the physical line it begins on (1-based, the
    // header being line 1).
    using MeetingFound = std::function<void(const MeetingRecord& meeting, qsizetype line)>;
    // A line that cannot be read, and why.
    using LineSkipped = std::function<void(const LineError& error)>;

    RecordStream(MeetingFound meetingFound, LineSkipped lineSkipped, qsizetype maxRecordBytes = kMaxRecordBytes);
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // The next bytes of the file, in order, in pieces of any size. The
    // callbacks run before it returns, for what these bytes complete.
    void feed(QByteArrayView bytes);
    // The file has ended: what is left is read as its last line.
    void finish();

    // The bytes held for the record being read (at most maxRecordBytes and
    // one piece).
    qsizetype heldBytes() const;

    // When every byte fed so far has been read (none is held, no long line
    // is being skipped): the number of the line the next bytes begin, which
    // is where a record begins. Reading a file from there on in a stream of
    // its own gives the same records, the lines numbered from 1.
    std::optional<qsizetype> lineHere() const;

private:
    class Private;
    std::unique_ptr<Private> d_;
};

} // namespace record
