#include "record/record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include "base/file_access.h"

namespace record {

namespace {

using base::ErrorKind;
using base::Problem;

Problem cannotRecord(const QString& path, const QString& detail)
{
    return {ErrorKind::CannotWrite, std::nullopt,
            QStringLiteral("会議の記録「%1」に書き込めません。%2").arg(QDir::toNativeSeparators(path), detail)};
}

// A record the first version began (its header first) gets the second
// version's header before its first line of the second: unless its last
// line is one already (it begins with a meeting id) or that header.
bool needsTheNewHeader(const QString& path)
{
    if (!QFileInfo(path).isFile()) // a FIFO would hold the program up
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray oldHeader = recordHeader().left(recordHeader().indexOf(','));
    if (!file.read(oldHeader.size()).startsWith(oldHeader))
        return false;
    const qint64 size = file.size();
    if (!file.seek(std::max<qint64>(0, size - 8192)))
        return false;
    QByteArray tail = file.read(8192);
    while (tail.endsWith('\n') || tail.endsWith('\r'))
        tail.chop(1);
    const QByteArray last = tail.mid(tail.lastIndexOf('\n') + 1);
    static const QRegularExpression meetingId(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12},"));
    return !meetingId.match(QString::fromLatin1(last.left(37))).hasMatch()
        && !last.startsWith(columnNamesV2().first().toUtf8() + ',');
}

} // namespace

base::Result<void> RecordFile::append(const MeetingRecord& meeting) const
{
    QByteArray line = formatRecordV2(meeting);
    if (needsTheNewHeader(path_))
        line.prepend(recordHeaderV2().mid(3)); // without the byte order mark
    return appendLine(line);
}

base::Result<void> RecordFile::appendLine(const QByteArray& line) const
{
    const base::Result<void> folder = base::makeFolders(QFileInfo(path_).absolutePath());
    if (!folder.ok())
        return folder.problem();
    const base::Result<void> target = base::checkSaveTarget(path_);
    if (!target.ok())
        return cannotRecord(path_, target.problem().message);
    // A new or empty record gets its byte order mark and header in the same
    // write as its first meeting.
    const base::Result<void> appended =
        base::appendOnALineOfItsOwn(path_, line, "\r\n", recordHeaderV2());
    if (!appended.ok())
        return cannotRecord(path_, appended.problem().message);
    return {};
}

} // namespace record
