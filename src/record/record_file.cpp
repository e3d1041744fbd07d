#include "record/record_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include "base/file_access.h"

namespace record {

namespace {

using base::ErrorKind;
using base::Problem;

Problem cannotRecord(const QString& path, const Problem& why)
{
    return {why.kind == ErrorKind::Untrusted ? ErrorKind::Untrusted : ErrorKind::CannotWrite, std::nullopt,
            QStringLiteral("会議の記録「%1」に書き込めません。%2").arg(QDir::toNativeSeparators(path), why.message)};
}

// A record the first version began (its header first) gets the second
// version's header before its first line of the second: unless its last
// line is one already (it begins with a meeting id) or that header.
QByteArray headerBefore(QByteArrayView head, QByteArrayView tail)
{
    const QByteArray oldHeader = recordHeaderV1().left(recordHeaderV1().indexOf(','));
    if (!head.startsWith(oldHeader))
        return {};
    while (tail.endsWith('\n') || tail.endsWith('\r'))
        tail.chop(1);
    const QByteArrayView last = tail.sliced(tail.lastIndexOf('\n') + 1);
    static const QRegularExpression meetingId(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12},"));
    if (meetingId.match(QString::fromLatin1(last.first(std::min<qsizetype>(37, last.size())))).hasMatch()
        || last.startsWith(columnNamesV2().first().toUtf8() + ','))
        return {};
    return recordHeaderV2().mid(3); // without the byte order mark
}

} // namespace

base::Result<void> RecordFile::append(const MeetingRecord& meeting) const
{
    return appendLine(formatRecordV2(meeting));
}

base::Result<void> RecordFile::appendLine(const QByteArray& line) const
{
    const base::Result<void> folder = base::makeFolders(QFileInfo(path_).absolutePath());
    if (!folder.ok())
        return cannotRecord(path_, folder.problem());
    // A new or empty record gets its byte order mark and header in the same
    // write as its first meeting; a record the first version began, the
    // second version's header before its first line of the second. The
    // folder and the file must be the user's alone: nothing is written into
    // what others could have planted.
    base::AppendRules rules;
    rules.lineEnd = "\r\n";
    rules.start = recordHeaderV2();
    rules.before = headerBefore;
    rules.trust = base::Trust::Own;
    const base::Result<void> appended = base::appendToFile(path_, line, rules);
    if (!appended.ok())
        return cannotRecord(path_, appended.problem());
    return {};
}

} // namespace record
