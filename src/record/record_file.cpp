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

// A new record file comes into being whole, with its byte order mark and
// header: written under another name, then linked to its own, which fails
// when the other program made it first.
base::Result<void> createWithHeader(const QString& path)
{
    const base::Result<base::Install> created = base::createNewFile(path, recordHeader());
    if (!created.ok())
        return cannotRecord(path, created.problem().message);
    return {}; // made now, or by the other program first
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
    if (!QFileInfo::exists(path_)) {
        const base::Result<void> created = createWithHeader(path_);
        if (!created.ok())
            return created;
    }

    const base::Result<void> appended = base::appendOnALineOfItsOwn(path_, formatRecord(meeting), "\r\n");
    if (!appended.ok())
        return cannotRecord(path_, appended.problem().message);
    return {};
}

} // namespace record
