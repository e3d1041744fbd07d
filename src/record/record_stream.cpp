// Reading the meeting record a piece at a time: the records of the bytes
// held, each read as soon as the bytes to come can no longer change it.

#include "record/record_stream.h"

#include "record/line_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace record {
namespace {

QString shapeReason(Shape shape)
{
    switch (shape) {
    case Shape::UnclosedQuote:
        return QStringLiteral("引用符（\"）が閉じないまま行が終わっています（途中で切れた行です）");
    case Shape::TextAfterQuote:
        return QStringLiteral("引用符（\"）で囲んだ項目の後ろに、コンマの前に別の文字があります");
    case Shape::QuoteInBareField:
        return QStringLiteral("引用符（\"）で囲んでいない項目に引用符があります");
    case Shape::Whole:
        break;
    }
    return QString();
}

QString countReason(int count)
{
    return QStringLiteral("項目が %1 個あります（%2 個、第1版の記録では %3 個のはずです）")
        .arg(count)
        .arg(kColumnsV2)
        .arg(kColumnsV1);
}

} // namespace

// A record at a time from the bytes held so far: a record that could still
// change with the bytes to come (it runs into the end of what is held) waits
// for them, and is read afresh then.
class RecordStream::Private {
public:
    Private(MeetingFound meetingFound, LineSkipped lineSkipped, qsizetype maxRecordBytes)
        : meetingFound_(std::move(meetingFound)), lineSkipped_(std::move(lineSkipped)),
          maxRecordBytes_(std::size_t(std::max<qsizetype>(1, maxRecordBytes)))
    {
    }

    void feed(Bytes bytes)
    {
        // The record held is finished with as little of the piece as it
        // takes, a line at a time; the rest is read straight from the piece,
        // and only its unfinished end is kept.
        while (!held_.empty() && !bytes.empty()) {
            const std::size_t end = lineEndFrom(bytes, 0);
            const std::size_t lineLength = end == bytes.size() ? end : end + lineEndLength(bytes, end);
            held_.append(bytes.substr(0, lineLength));
            bytes.remove_prefix(lineLength);
            held_.erase(0, readRecords(held_, false));
        }
        if (held_.empty()) {
            const std::size_t done = readRecords(bytes, false);
            held_.assign(bytes.substr(done));
        }
    }

    void finish()
    {
        readRecords(held_, true);
        held_.clear();
        held_.shrink_to_fit();
    }

    qsizetype heldBytes() const { return qsizetype(held_.size()); }

    std::optional<qsizetype> lineHere() const
    {
        if (!held_.empty() || skippingLongLine_)
            return std::nullopt;
        return lineNumber_;
    }

private:
    // Where a record read from the bytes held ends.
    struct RecordEnd {
        bool waits = false;   // not yet known: the record needs bytes still to come
        std::size_t next = 0; // where the next one begins
        qsizetype lines = 0;  // the physical lines it spans
    };

    // Reads the records data holds from its start; returns how much of it is
    // done with.
    std::size_t readRecords(Bytes data, bool atEnd)
    {
        const std::size_t n = data.size();
        std::size_t pos = 0;
        reader_.readingFrom(data);
        if (!lookedForBom_) {
            if (!atEnd && n < kBom.size() && kBom.starts_with(data))
                return 0;
            if (data.starts_with(kBom))
                pos = kBom.size();
            lookedForBom_ = true;
        }
        while (pos < n) {
            if (skippingLongLine_) {
                const std::size_t end = lineEndFrom(data, pos);
                if (end == n)
                    return n; // the long line goes on
                if (!atEnd && data[end] == '\r' && end + 1 == n)
                    return end; // an LF may follow
                pos = end + lineEndLength(data, end);
                ++lineNumber_;
                skippingLongLine_ = false;
                continue;
            }
            if (const std::size_t length = lineEndLength(data, pos)) {
                if (!atEnd && data[pos] == '\r' && pos + 1 == n)
                    return pos;
                pos += length; // an empty line
                ++lineNumber_;
                continue;
            }
            const RecordEnd recordEnd = readRecordAt(data, pos, atEnd);
            if (recordEnd.waits)
                return pos;
            pos = recordEnd.next;
            lineNumber_ += recordEnd.lines;
        }
        return pos;
    }

    // Reads the record that begins at pos: to meetingFound_, or to
    // lineSkipped_ with the reason, unless it waits for bytes to come.
    RecordEnd readRecordAt(Bytes data, std::size_t pos, bool atEnd)
    {
        const std::size_t n = data.size();
        // A scan that stopped at the end of what is held, where the bytes to
        // come could go on with its line, or turn a CR into CR LF.
        auto mayGoOn = [&](const Scan& scan) {
            return !atEnd && (!scan.lineEnded || (scan.next == n && data[n - 1] == '\r'));
        };

        Scan scan = scanRecord(data, pos, false, fields_);
        if (mayGoOn(scan)) {
            if (n - pos <= maxRecordBytes_)
                return {true};
            // Too long to hold: reported now, and skipped to its end as it comes.
            reportTooLong();
            skippingLongLine_ = true;
            return {false, data[n - 1] == '\r' ? n - 1 : n, 0};
        }
        if (scan.next - pos > maxRecordBytes_) {
            reportTooLong();
            return {false, scan.next, scan.lineEnded ? 1 : 0};
        }

        if (scan.shape == Shape::UnclosedQuote && scan.lineEnded) {
            // A quoted field may run over line ends; the record it makes up
            // is taken only when it reads as a whole. Otherwise its line was
            // cut off, and the next line begins a record of its own.
            const Scan across = scanRecord(data, pos, true, fields_);
            if (mayGoOn(across)) {
                if (n - pos <= maxRecordBytes_)
                    return {true};
            } else if (across.next - pos <= maxRecordBytes_ && across.shape == Shape::Whole
                       && isRecordWidth(across.fieldCount) && !reader_.startsLikeHeader(fields_)
                       && reader_.read(fields_, across.fieldCount, meeting_).isEmpty()) {
                meetingFound_(meeting_, lineNumber_);
                return {false, across.next, across.innerLineEnds + (across.lineEnded ? 1 : 0)};
            }
            scan = scanRecord(data, pos, false, fields_);
        }

        QString reason;
        if (scan.shape != Shape::Whole) {
            reason = shapeReason(scan.shape);
        } else if (!isRecordWidth(scan.fieldCount)) {
            reason = countReason(scan.fieldCount);
        } else if (reader_.startsLikeHeader(fields_)) {
            if (!reader_.isHeader(fields_, scan.fieldCount))
                reason = QStringLiteral("見出しの行ですが、列の名前が違います");
        } else {
            reason = reader_.read(fields_, scan.fieldCount, meeting_);
            if (reason.isEmpty())
                meetingFound_(meeting_, lineNumber_);
        }
        if (!reason.isEmpty())
            lineSkipped_({lineNumber_, reason});
        return {false, scan.next, scan.lineEnded ? 1 : 0};
    }

    void reportTooLong()
    {
        constexpr std::size_t kMiB = 1024 * 1024;
        const QString most = maxRecordBytes_ % kMiB == 0 ? QStringLiteral("%1 MiB").arg(maxRecordBytes_ / kMiB)
                                                         : QStringLiteral("%1 バイト").arg(maxRecordBytes_);
        lineSkipped_({lineNumber_, QStringLiteral("行が長すぎます（%1 を超える行は読みません）").arg(most)});
    }

    // The first CR or LF at or after from, or the end.
    static std::size_t lineEndFrom(Bytes data, std::size_t from)
    {
        const std::size_t rest = data.size() - from;
        const void* lf = std::memchr(data.data() + from, '\n', rest);
        const void* cr = std::memchr(data.data() + from, '\r', rest);
        const char* end = data.data() + data.size();
        const char* first = std::min(lf ? static_cast<const char*>(lf) : end, cr ? static_cast<const char*>(cr) : end);
        return std::size_t(first - data.data());
    }

    Reader reader_;
    MeetingFound meetingFound_;
    LineSkipped lineSkipped_;
    const std::size_t maxRecordBytes_;
    Fields fields_;            // the record being read, split
    MeetingRecord meeting_;    // read into again for each record
    std::string held_;         // the unfinished record's bytes, between pieces
    qsizetype lineNumber_ = 1; // the physical line the next record begins on
    bool lookedForBom_ = false;
    bool skippingLongLine_ = false; // inside a line too long to take, up to its end
};

RecordStream::RecordStream(MeetingFound meetingFound, LineSkipped lineSkipped, qsizetype maxRecordBytes)
    : d_(std::make_unique<Private>(std::move(meetingFound), std::move(lineSkipped), maxRecordBytes))
{
}

RecordStream::~RecordStream() = default;

void RecordStream::feed(QByteArrayView bytes) { d_->feed(Bytes(bytes.data(), std::size_t(bytes.size()))); }

void RecordStream::finish() { d_->finish(); }

qsizetype RecordStream::heldBytes() const { return d_->heldBytes(); }

std::optional<qsizetype> RecordStream::lineHere() const { return d_->lineHere(); }

} // namespace record
