#include "record/in_progress.h"

#include "base/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace record {

namespace {

const QString linePrefix = QStringLiteral("meeting-in-progress-");
const QString lineSuffix = QStringLiteral(".csv");
const QString lockSuffix = QStringLiteral(".lock");

QString folderOf(const RecordFile& record) { return QFileInfo(record.path()).absolutePath(); }

// A meeting's line, as kept: one record line, interrupted, and no more.
bool looksLikeALine(const QByteArray& bytes)
{
    return bytes.size() > 2 && bytes.size() < 1024 * 1024 && bytes.endsWith("\r\n") && !bytes.startsWith("\xEF\xBB\xBF");
}

} // namespace

std::unique_ptr<MeetingInProgress> MeetingInProgress::begin(const RecordFile& record, const QString& id)
{
    const QString stem = QDir(folderOf(record)).filePath(linePrefix + id);
    if (!base::makeFolders(folderOf(record)).ok()) // the user's alone, as the record's own
        return nullptr;
    std::unique_ptr<base::FileLock> lock = base::FileLock::take(stem + lockSuffix);
    if (!lock)
        return nullptr;
    return std::unique_ptr<MeetingInProgress>(
        new MeetingInProgress(stem + lineSuffix, stem + lockSuffix, std::move(lock)));
}

MeetingInProgress::MeetingInProgress(QString linePath, QString lockPath, std::unique_ptr<base::FileLock> lock)
    : linePath_(std::move(linePath)), lockPath_(std::move(lockPath)), lock_(std::move(lock))
{
}

MeetingInProgress::~MeetingInProgress() = default;

base::Result<void> MeetingInProgress::keep(const MeetingRecord& meeting)
{
    MeetingRecord interrupted = meeting;
    interrupted.interrupted = true;
    // Whole or not at all: written aside, then put in place of the last.
    QSaveFile file(linePath_);
    const QByteArray line = formatRecordV2(interrupted);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(line) != line.size() || !file.commit())
        return base::Problem{base::ErrorKind::CannotWrite, std::nullopt,
                             QStringLiteral("進行中の会議を「%1」に書き込めません（%2）。")
                                 .arg(QDir::toNativeSeparators(linePath_), file.errorString())};
    return {};
}

void MeetingInProgress::finish()
{
    QFile::remove(linePath_);
    lock_.reset(); // given up before its file goes, so no other start takes it meanwhile as left over
    QFile::remove(lockPath_);
}

Recovered recoverInterrupted(const RecordFile& record)
{
    Recovered recovered;
    const QDir folder(folderOf(record));
    const QStringList lines = folder.entryList({linePrefix + QStringLiteral("*") + lineSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : lines) {
        const QString linePath = folder.filePath(name);
        const QString lockPath = linePath.chopped(lineSuffix.size()) + lockSuffix;
        // Held: its program still runs (the other edition, say).
        const std::unique_ptr<base::FileLock> lock = base::FileLock::take(lockPath);
        if (!lock)
            continue;
        QFile file(linePath);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(1024 * 1024 + 1);
        file.close();
        if (looksLikeALine(bytes)) {
            const base::Result<void> appended = record.appendLine(bytes);
            if (!appended.ok()) {
                recovered.problems << appended.problem().message;
                continue; // kept for the next start
            }
            ++recovered.meetings;
        }
        QFile::remove(linePath);
        QFile::remove(lockPath);
    }
    return recovered;
}

} // namespace record
