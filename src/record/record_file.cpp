#include "record/record_file.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

base::Result<void> RecordFile::append(const MeetingRecord& meeting) const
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
        base::appendOnALineOfItsOwn(path_, formatRecord(meeting), "\r\n", recordHeader());
    if (!appended.ok())
        return cannotRecord(path_, appended.problem().message);
    return {};
}

} // namespace record
