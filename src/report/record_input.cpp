#include "report/record_input.h"

#include "report/meeting_check.h"

#include "base/file_access.h"
#include "record/record_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <optional>
#include <thread>

namespace report {
namespace {

base::Problem cannotRead(const QString& path, const QString& why)
{
    return {base::ErrorKind::CannotOpen, std::nullopt,
            QStringLiteral("会議の記録「%1」を読めません。%2").arg(QDir::toNativeSeparators(path), why)};
}

// Every file of the folder whose name ends in .csv, by name; not hidden
// files, nor the lock files a spreadsheet leaves beside what it has open
// (~$meetings.csv).
base::Result<QStringList> csvFilesIn(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.isReadable())
        return cannotRead(folder, QStringLiteral("フォルダーの中を見られません。"));
    QStringList files;
    // Special files too: a FIFO named .csv is refused by name, not passed over.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries)
        if (entry.fileName().endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
            && !entry.fileName().startsWith(QStringLiteral("~$")))
            files << entry.filePath();
    if (files.isEmpty())
        return base::Problem{base::ErrorKind::Missing, std::nullopt,
                             QStringLiteral("フォルダー「%1」に会議の記録（.csv のファイル）がありません")
                                 .arg(QDir::toNativeSeparators(folder))};
    return files;
}

// Opens a record file to read it a piece at a time.
base::Result<void> openRecordFile(QFile& file)
{
    const QString path = file.fileName();
    if (const base::Result<void> checked = checkRecordFile(path); !checked.ok())
        return checked;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return cannotRead(path, QStringLiteral("ファイルを開けません（%1）。").arg(file.errorString()));
    if (file.isSequential()) // something else put there since it was looked at
        return cannotRead(path, QStringLiteral("通常のファイルではありません。"));
    return {};
}

// Hands the open file's bytes from its position on, up to end (or to its
// end), to piece, a piece at a time; stops early when stop turns true.
base::Result<void> readPieces(QFile& file, std::optional<qint64> end,
                              const std::function<void(QByteArrayView piece)>& piece,
                              const std::atomic<bool>* stop = nullptr)
{
    QByteArray buffer(qsizetype(kRecordPieceBytes), Qt::Uninitialized);
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed))
            return {};
        qint64 wanted = buffer.size();
        if (end)
            wanted = std::min(wanted, *end - file.pos());
        if (wanted <= 0)
            return {};
        const qint64 got = file.read(buffer.data(), wanted);
        if (got < 0)
            return cannotRead(file.fileName(),
                              QStringLiteral("ファイルを読み込めません（%1）。").arg(file.errorString()));
        if (got == 0)
            return {};
        piece(QByteArrayView(buffer.constData(), qsizetype(got)));
    }
}

// Where a stream of the file at path tells the lines it skips.
record::RecordStream::LineSkipped skippedIn(const QString& path, SkippedLines& skipped)
{
    return [&skipped, path](const record::LineError& error) { skipped.add(path, error); };
}

// A stream of the record whose meetings go to the tally, and whose other
// lines to skip. (A meeting met again, by its id, is passed over by the
// tally.)
record::RecordStream countingStream(Tally& tally, const std::function<void(const record::LineError&)>& skip)
{
    return meetingStream([&tally](const record::MeetingRecord& meeting, qsizetype) { tally.add(meeting); }, skip);
}

// Where the second half of a large file begins: the start of a line past the
// middle whose line before holds no double quote (so that, but for a quoted
// field over three lines or more, no record runs over it) and that does not
// begin like the byte order mark. Nothing when none is near the middle.
std::optional<qint64> secondHalf(QFile& file, qint64 size)
{
    const qint64 middle = size / 2;
    if (!file.seek(middle))
        return std::nullopt;
    const QByteArray near = file.read(kRecordPieceBytes);
    const auto lineEnd = [&near](qsizetype from) { return near.indexOf('\n', from); };
    qsizetype previous = lineEnd(0); // the line before the candidate ends here
    while (previous >= 0) {
        const qsizetype next = lineEnd(previous + 1);
        if (next < 0)
            return std::nullopt;
        const QByteArrayView line(near.constData() + previous + 1, next - previous);
        const QByteArrayView after = QByteArrayView(near).sliced(next + 1);
        if (!line.contains('"') && !after.startsWith("\xEF\xBB\xBF") && after.size() >= 3)
            return middle + next + 1;
        previous = next;
    }
    return std::nullopt;
}

// Once the first piece of a file (or of a half) is read, makes room for the
// ids the rest will give, at the rate of new ones in that piece and a tenth
// more: their table is then made once, and no larger than they need.
class IdsForecast {
public:
    IdsForecast(Tally& tally, qint64 bytes) : tally_(tally), bytes_(bytes), before_(tally.idsKept()) {}

    void read(qint64 bytes)
    {
        if (read_ < 0)
            return;
        read_ += bytes;
        if (read_ < kRecordPieceBytes)
            return;
        const qint64 kept = tally_.idsKept() - before_;
        if (kept > 0 && bytes_ > read_)
            tally_.expectIds(qint64(double(kept) * double(bytes_ - read_) / double(read_) * 1.1));
        read_ = -1; // once
    }

private:
    Tally& tally_;
    qint64 bytes_;
    qint64 before_;
    qint64 read_ = 0;
};

// What the thread of a second half counts and meets.
struct SecondHalfCount {
    explicit SecondHalfCount(Tally empty) : tally(std::move(empty)) {}

    Tally tally;                   // with ids of its own
    QList<record::LineError> told; // the first lines skipped, numbered from the half's first line as 1
    qint64 skipped = 0;
    qint64 bytes = 0; // read
    std::optional<base::Problem> problem;
    std::atomic<bool> stop = false;
};

void countSecondHalf(const QString& path, qint64 from, qint64 shownMost, SecondHalfCount& half)
{
    QFile file(path);
    if (const base::Result<void> opened = openRecordFile(file); !opened.ok()) {
        half.problem = opened.problem();
        return;
    }
    if (!file.seek(from)) {
        half.problem = cannotRead(path, QStringLiteral("ファイルを読み込めません（%1）。").arg(file.errorString()));
        return;
    }
    record::RecordStream stream = countingStream(half.tally, [&half, shownMost](const record::LineError& error) {
        if (++half.skipped <= shownMost)
            half.told << error;
    });
    IdsForecast forecast(half.tally, file.size() - from);
    const base::Result<void> read = readPieces(
        file, std::nullopt,
        [&stream, &half, &forecast](QByteArrayView piece) {
            stream.feed(piece);
            half.bytes += piece.size();
            forecast.read(piece.size());
        },
        &half.stop);
    if (!read.ok())
        half.problem = read.problem();
    else if (!half.stop)
        stream.finish();
}

// Counts a file's meetings into the tally; bytes: how many of the file's
// bytes were read.
base::Result<void> countFile(const QString& path, Tally& tally, SkippedLines& skipped, qint64& bytes)
{
    QFile file(path);
    if (const base::Result<void> opened = openRecordFile(file); !opened.ok())
        return opened;
    record::RecordStream stream = countingStream(tally, skippedIn(path, skipped));
    const qint64 size = file.size();
    const std::optional<qint64> middle = size >= kTwoHalvesFrom ? secondHalf(file, size) : std::nullopt;
    IdsForecast forecast(tally, middle.value_or(size));
    bytes = 0;
    const auto feed = [&stream, &bytes, &forecast](QByteArrayView piece) {
        stream.feed(piece);
        bytes += piece.size();
        forecast.read(piece.size());
    };

    if (!file.seek(0))
        return cannotRead(path, QStringLiteral("ファイルを読み込めません（%1）。").arg(file.errorString()));
    if (middle) {
        SecondHalfCount half(tally.emptyLike());
        std::thread second(countSecondHalf, path, *middle, skipped.shownMost(), std::ref(half));
        const base::Result<void> first = readPieces(file, *middle, feed);
        const std::optional<qsizetype> line = first.ok() ? stream.lineHere() : std::nullopt;
        if (!line)
            half.stop = true; // a record runs over the middle: read on from here
        second.join();
        if (!first.ok())
            return first;
        if (line) {
            if (half.problem)
                return *half.problem;
            // Unless a meeting of the second half was met before it, which
            // only a reading in turn tells from its first time: read on from
            // here then.
            if (tally.merge(std::move(half.tally))) {
                for (const record::LineError& error : half.told)
                    skipped.add(path, {error.line + *line - 1, error.reason});
                skipped.addUntold(half.skipped - half.told.size());
                bytes += half.bytes;
                return {};
            }
        }
    }
    if (const base::Result<void> read = readPieces(file, std::nullopt, feed); !read.ok())
        return read;
    stream.finish();
    return {};
}

// What a meeting holds but its id, in 64 bits: two copies whose fields are
// the same give the same; two that differ the same only by chance (one in
// 2^64). The values as read, so that values alike are alike however
// written (1.50 and 1.5), the dates with their UTC offsets.
quint64 fingerprint(const record::MeetingRecord& meeting)
{
    quint64 h = 0x243F6A8885A308D3ULL;
    const auto mix = [&h](quint64 value) {
        // SplitMix64's finish over the value stirred in.
        h = (h ^ value) + 0x9E3779B97F4A7C15ULL;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
        h ^= h >> 31;
    };
    const auto text = [&mix](const QString& value) {
        // Four UTF-16 units at a time; the length first, so that texts
        // with trailing zeros stay apart.
        mix(quint64(value.size()));
        const ushort* units = value.utf16();
        qsizetype left = value.size();
        for (; left >= 4; left -= 4, units += 4) {
            quint64 word;
            std::memcpy(&word, units, sizeof word);
            mix(word);
        }
        quint64 last = 0;
        std::memcpy(&last, units, std::size_t(left) * sizeof(char16_t));
        mix(last);
    };
    const auto number = [&mix](double value) { mix(std::bit_cast<quint64>(value == 0 ? 0.0 : value)); };
    const auto moment = [&mix](const QDateTime& value) {
        mix(quint64(value.toMSecsSinceEpoch()));
        mix(quint64(qint64(value.offsetFromUtc())));
    };
    mix(quint64(meeting.version));
    text(meeting.edition);
    moment(meeting.started);
    moment(meeting.ended);
    mix(quint64(meeting.elapsedSeconds));
    text(meeting.elapsedText);
    mix(quint64(meeting.costYen));
    mix(meeting.targetMinutes ? quint64(*meeting.targetMinutes) : ~quint64(0));
    mix(meeting.plannedCostYen ? quint64(*meeting.plannedCostYen) : ~quint64(0));
    mix(quint64(meeting.pastTarget) | quint64(meeting.capped) << 1 | quint64(meeting.interrupted) << 2
        | quint64(bool(meeting.targetMinutes)) << 3 | quint64(bool(meeting.plannedCostYen)) << 4);
    for (meter::Grade grade : meter::Grade::descending()) {
        const record::GradeEntry& entry = meeting.grade(grade);
        text(entry.title);
        number(entry.largestCount);
        number(entry.attendeeMinutes);
        number(entry.costPerMinute);
    }
    return h;
}

} // namespace

base::Result<QStringList> recordFiles(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        QStringList named{path};
        if (QFileInfo(path).isDir()) {
            const base::Result<QStringList> inFolder = csvFilesIn(path);
            if (!inFolder.ok())
                return inFolder.problem();
            named = inFolder.value();
        }
        for (const QString& file : named) {
            const bool again = std::any_of(files.begin(), files.end(), [&](const QString& earlier) {
                return earlier == file || base::sameFile(earlier, file);
            });
            if (!again)
                files << file;
        }
    }
    return files;
}

base::Result<void> checkRecordFile(const QString& path)
{
    // Opened without blocking, to see that it is a regular file: opening a
    // FIFO to read it a piece at a time would wait for a writer.
    const base::Result<base::FileBytes> probe = base::readRegularFile(path, 0);
    if (probe.ok())
        return {};
    if (probe.problem().kind == base::ErrorKind::Missing)
        return base::Problem{base::ErrorKind::Missing, std::nullopt,
                             QStringLiteral("会議の記録「%1」がありません").arg(QDir::toNativeSeparators(path))};
    return cannotRead(path, probe.problem().message);
}

record::RecordStream meetingStream(const record::RecordStream::MeetingFound& meeting,
                                   const record::RecordStream::LineSkipped& skip)
{
    return record::RecordStream(
        [meeting, skip](const record::MeetingRecord& found, qsizetype line) {
            const QString impossible = meterCannotWrite(found);
            if (impossible.isEmpty())
                meeting(found, line);
            else
                skip({line, impossible});
        },
        skip);
}

base::Result<void> countRecords(const QStringList& files, Tally& tally, SkippedLines& skipped,
                                RepeatedMeetings& repeats)
{
    // A missing file stops the report before the messages about the others' lines.
    for (const QString& file : files)
        if (const base::Result<void> checked = checkRecordFile(file); !checked.ok())
            return checked;
    QList<FileRead> read;
    for (const QString& file : files) {
        read.append({file, 0});
        if (const base::Result<void> counted = countFile(file, tally, skipped, read.last().bytes); !counted.ok())
            return counted;
    }
    // The ids are let go, to make room for what comes after (the chart, the
    // second reading's own).
    if (tally.meetingsTwice() == 0) {
        tally.releaseIds();
        return {};
    }
    MeetingIds repeated = tally.takeRepeatedIds();
    return findRepeats(read, repeated, repeats);
}

base::Result<void> eachMeeting(const QStringList& files,
                               const std::function<void(const record::MeetingRecord& meeting)>& meeting,
                               SkippedLines& skipped, RepeatedMeetings& repeats)
{
    for (const QString& file : files)
        if (const base::Result<void> checked = checkRecordFile(file); !checked.ok())
            return checked;
    MeetingIds ids;
    qint64 twice = 0;
    QList<FileRead> read;
    for (const QString& path : files) {
        QFile file(path);
        if (const base::Result<void> opened = openRecordFile(file); !opened.ok())
            return opened;
        read.append({path, 0});
        qint64& bytes = read.last().bytes;
        record::RecordStream stream = meetingStream(
            [&](const record::MeetingRecord& found, qsizetype) {
                if (found.id.isEmpty() || ids.firstTime(found.id))
                    meeting(found);
                else
                    ++twice;
            },
            skippedIn(path, skipped));
        if (const base::Result<void> done = readPieces(file, std::nullopt,
                                                       [&stream, &bytes](QByteArrayView piece) {
                                                           stream.feed(piece);
                                                           bytes += piece.size();
                                                       });
            !done.ok())
            return done;
        stream.finish();
    }
    if (twice == 0)
        return {};
    ids.keepOnlyRepeated();
    return findRepeats(read, ids, repeats);
}

base::Result<void> findRepeats(const QList<FileRead>& files, MeetingIds& ids, RepeatedMeetings& repeats)
{
    if (ids.size() == 0)
        return {};
    // Of each id, its first copy: its fields, and where it is (its file's
    // place in files above its line's 40 bits; 0 while none is met).
    constexpr int kLineBits = 40;
    struct FirstCopy {
        quint64 fields = 0;
        quint64 place = 0;
    };
    std::vector<FirstCopy> firsts(ids.size());
    for (qsizetype at = 0; at < files.size(); ++at) {
        QFile file(files[at].path);
        if (const base::Result<void> opened = openRecordFile(file); !opened.ok())
            return opened;
        record::RecordStream stream = meetingStream(
            [&](const record::MeetingRecord& found, qsizetype line) {
                if (found.id.isEmpty())
                    return;
                const std::optional<MeetingId> key = MeetingIds::key(found.id);
                const std::optional<std::size_t> number = key ? ids.find(*key) : std::nullopt;
                if (!number)
                    return;
                FirstCopy& first = firsts[*number];
                if (first.place == 0) {
                    first = {fingerprint(found), quint64(at) << kLineBits | quint64(line)};
                    return;
                }
                if (fingerprint(found) == first.fields)
                    repeats.addSame();
                else
                    repeats.addConflict(found.id, files[qsizetype(first.place >> kLineBits)].path,
                                        qsizetype(first.place & ((quint64(1) << kLineBits) - 1)), files[at].path, line);
            },
            [](const record::LineError&) {});
        if (const base::Result<void> read = readPieces(file, files[at].bytes,
                                                       [&stream](QByteArrayView piece) { stream.feed(piece); });
            !read.ok())
            return read;
        stream.finish();
    }
    return {};
}

} // namespace report
