#include "record/in_progress.h"

#include "record/record_stream.h"

#include "base/file_access.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <map>

namespace record {

namespace {

const QString linePrefix = QStringLiteral("meeting-in-progress-");
const QString lineSuffix = QStringLiteral(".csv");
const QString lockSuffix = QStringLiteral(".lock");

// A kept meeting is one record line; anything longer is not one.
constexpr qint64 kMaxLineBytes = 1024 * 1024;

QString folderOf(const RecordFile& record) { return QFileInfo(record.path()).absolutePath(); }

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The meeting a kept file holds: one whole line of the second version,
// the meeting whose id its name bears; nothing for anything else (a write
// cut short, someone else's file).
std::optional<MeetingRecord> keptMeeting(const base::FileBytes& file, const QString& id)
{
    const QByteArray& bytes = file.bytes;
    if (file.truncated || bytes.size() < 3 || !bytes.endsWith("\r\n") || bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    std::optional<MeetingRecord> kept;
    int meetings = 0;
    bool skipped = false;
    RecordStream stream(
        [&](const MeetingRecord& meeting, qsizetype) {
            if (++meetings == 1)
                kept = meeting;
        },
        [&](const LineError&) { skipped = true; });
    stream.feed(bytes);
    stream.finish();
    if (meetings != 1 || skipped || kept->version != 2 || kept->id != id)
        return std::nullopt;
    return kept;
}

// Whether a is a later state of the meeting than b: it ran longer, or it is
// its end (no longer marked interrupted).
bool later(const MeetingRecord& a, const MeetingRecord& b)
{
    if (a.elapsedSeconds != b.elapsedSeconds)
        return a.elapsedSeconds > b.elapsedSeconds;
    if (a.costYen != b.costYen)
        return a.costYen > b.costYen;
    return !a.interrupted && b.interrupted;
}

// Whether the record holds a line of the meeting with this id: one that
// begins with it (a line of the second version begins with its meeting's
// id; the header is always the line before).
base::Result<bool> recordHas(const RecordFile& record, const QString& id)
{
    const QByteArray wanted = '\n' + id.toLatin1() + ',';
    QByteArray carried;
    bool found = false;
    const base::Result<base::FileOwner> read = base::readFileInPieces(
        record.path(), {std::numeric_limits<qint64>::max(), base::Trust::Own, base::Links::Follow},
        [&](QByteArrayView piece) {
            const QByteArray window = carried + piece.toByteArray();
            found = window.contains(wanted);
            carried = window.right(wanted.size() - 1);
            return !found;
        });
    if (!read.ok()) {
        if (read.problem().kind == base::ErrorKind::Missing)
            return false;
        return base::Problem{
            read.problem().kind, std::nullopt,
            QStringLiteral("会議の記録「%1」を読めません。%2").arg(shown(record.path()), read.problem().message)};
    }
    return found;
}

} // namespace

std::unique_ptr<MeetingInProgress> MeetingInProgress::begin(const RecordFile& record, const QString& id)
{
    const QString folder = folderOf(record);
    const QString stem = QDir(folder).filePath(linePrefix + id);
    // The user's alone, as the record's own: nothing is kept where others
    // could plant files.
    if (!base::makeFolders(folder).ok() || !base::checkOwnFolder(folder).ok())
        return nullptr;
    std::unique_ptr<base::FileLock> lock = base::FileLock::take(stem + lockSuffix);
    if (!lock)
        return nullptr;
    return std::unique_ptr<MeetingInProgress>(
        new MeetingInProgress(record, stem + lineSuffix, stem + lockSuffix, std::move(lock)));
}

MeetingInProgress::MeetingInProgress(RecordFile record, QString linePath, QString lockPath,
                                     std::unique_ptr<base::FileLock> lock)
    : record_(std::move(record)), linePath_(std::move(linePath)), lockPath_(std::move(lockPath)), lock_(std::move(lock))
{
}

MeetingInProgress::~MeetingInProgress() = default;

base::Result<void> MeetingInProgress::keep(const MeetingRecord& meeting)
{
    MeetingRecord interrupted = meeting;
    interrupted.interrupted = true;
    return write(interrupted);
}

base::Result<void> MeetingInProgress::write(const MeetingRecord& meeting)
{
    // Whole or not at all, never through a link.
    base::SaveRules rules;
    rules.links = base::Links::Refuse;
    const base::Result<void> saved = base::saveWholeFile(linePath_, formatRecordV2(meeting), rules);
    if (!saved.ok())
        return base::Problem{
            base::ErrorKind::CannotWrite, std::nullopt,
            QStringLiteral("進行中の会議を「%1」に書き込めません。%2").arg(shown(linePath_), saved.problem().message)};
    kept_ = true;
    return {};
}

base::Result<void> MeetingInProgress::end(const std::optional<MeetingRecord>& meeting)
{
    if (!meeting) {
        removeFiles();
        return {};
    }
    // Its end kept first: should the append fail, or the program die on the
    // way, the next start records the meeting as it ended. (If this write
    // fails, the last charged minute's state stays in the file.)
    const base::Result<void> kept = write(*meeting);
    const base::Result<void> appended = record_.append(*meeting);
    if (appended.ok()) {
        removeFiles();
        return {};
    }
    lock_.reset(); // the next start may take the meeting now
    if (!kept_)
        return appended.problem();
    return base::Problem{
        appended.problem().kind, std::nullopt,
        appended.problem().message
            + QStringLiteral("\nこの会議は「%1」に残してあり、次に起動したときに会議の記録に加えます。")
                  .arg(shown(linePath_))};
}

void MeetingInProgress::removeFiles()
{
    // The meeting's file first: a lock file left alone holds nothing.
    (void)base::removeFile(linePath_);
    lock_.reset();
    (void)base::removeFile(lockPath_);
}

Recovered recoverInterrupted(const RecordFile& record)
{
    Recovered recovered;
    const QString folder = folderOf(record);
    const QDir dir(folder);
    // Links and special files too: one planted there is refused by name,
    // not passed over.
    const QStringList names = dir.entryList({linePrefix + QStringLiteral("*")},
                                            QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    if (names.isEmpty())
        return recovered;
    if (const base::Result<void> own = base::checkOwnFolder(folder); !own.ok()) {
        recovered.problems
            << QStringLiteral("前回までに進行中だった会議のファイルを読みません。%1").arg(own.problem().message);
        return recovered;
    }

    // Each meeting's files: its kept state, the temporary files of writes
    // of it that never finished, its lock.
    std::map<QString, QStringList> byMeeting;
    for (const QString& name : names) {
        const QString rest = name.mid(linePrefix.size());
        const qsizetype dot = rest.indexOf(u'.');
        if (dot > 0)
            byMeeting[rest.left(dot)] << name;
    }
    for (const auto& [id, files] : byMeeting) {
        const QString lineName = linePrefix + id + lineSuffix;
        const QString lockPath = dir.filePath(linePrefix + id + lockSuffix);
        // Held: its program still runs (the other edition, say).
        std::unique_ptr<base::FileLock> lock = base::FileLock::take(lockPath);
        if (!lock)
            continue;
        QStringList states;
        for (const QString& name : files)
            if (name == lineName || base::isSaveTemporaryOf(name, lineName))
                states << dir.filePath(name);

        // The latest whole state; what cannot be read, or must not be, is
        // told and kept as it is, with everything else of the meeting.
        struct State {
            QString path;
            QByteArray line;
            MeetingRecord meeting;
        };
        std::optional<State> latest;
        QStringList trouble;
        for (const QString& path : states) {
            const base::Result<base::FileBytes> read = base::readFile(
                path, {kMaxLineBytes, base::Trust::Own, base::Links::Refuse});
            if (!read.ok()) {
                if (read.problem().kind == base::ErrorKind::Missing)
                    continue;
                trouble
                    << (read.problem().kind == base::ErrorKind::Untrusted
                            ? QStringLiteral("進行中だった会議のファイル「%1」は使いません。%2")
                            : QStringLiteral(
                                "進行中だった会議のファイル「%1」を読めないため、会議の記録に加えていません。%2"
                                "ファイルはそのまま残してあります。読めるようにすれば、次に起動したときに記録します。"))
                           .arg(shown(path), read.problem().message);
                continue;
            }
            const std::optional<MeetingRecord> meeting = keptMeeting(read.value(), id);
            if (!meeting) {
                // A temporary file that is not whole is a write that never
                // finished; the kept state itself was put there whole.
                if (QFileInfo(path).fileName() == lineName)
                    trouble << QStringLiteral(
                                   "進行中だった会議のファイル「%1」は会議の形になっていないため、会議の記録に"
                                   "加えていません。中身を確かめて、要らなければ削除してください。")
                                   .arg(shown(path));
                continue;
            }
            if (!latest || later(*meeting, latest->meeting))
                latest = State{path, read.value().bytes, *meeting};
        }
        if (!trouble.isEmpty()) {
            recovered.problems << trouble;
            lock.reset();
            (void)base::removeFile(lockPath);
            continue;
        }
        if (latest) {
            // Already in the record: its program died after appending it.
            const base::Result<bool> there = recordHas(record, id);
            if (!there.ok()) {
                recovered.problems << there.problem().message;
                continue;
            }
            if (!there.value()) {
                const base::Result<void> appended = record.appendLine(latest->line);
                if (!appended.ok()) {
                    recovered.problems << appended.problem().message
                                              + QStringLiteral(
                                                    "\n前回進行中だった会議は「%1」に残してあり、次に起動したときに"
                                                    "もう一度会議の記録に加えます。")
                                                    .arg(shown(latest->path));
                    continue;
                }
                ++recovered.meetings;
                if (latest->meeting.interrupted)
                    ++recovered.interrupted;
            }
        }
        for (const QString& path : states)
            (void)base::removeFile(path);
        lock.reset();
        (void)base::removeFile(lockPath);
    }
    return recovered;
}

} // namespace record
