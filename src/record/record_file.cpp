#include "record/record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A new record file comes into being whole, with its byte order mark and
// header: written under another name, then linked to its own, which fails
// when the other program made it first.
base::Result<void> createWithHeader(const QString& path)
{
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return cannotRecord(path, QStringLiteral("一時ファイルを作れません（%1）。").arg(temporary.errorString()));
    const QByteArray header = recordHeader();
    if (temporary.write(header) != header.size() || !temporary.flush())
        return cannotRecord(path, QStringLiteral("書き込みに失敗しました（%1）。").arg(temporary.errorString()));
    const int linked = ::link(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData());
    if (linked != 0 && errno != EEXIST)
        return cannotRecord(path, QStringLiteral("ファイルを作れません（%1）。").arg(systemError(errno)));
    return {}; // the temporary name goes with the QTemporaryFile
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

    // Without blocking, and only a regular file.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return cannotRecord(path_, QStringLiteral("ファイルを開けません（%1）。").arg(systemError(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return cannotRecord(path_, QStringLiteral("通常のファイルではありません。"));
    }
    // The other program appending at this moment is waited for (briefly): a
    // file it is growing could look as if it ended in the middle of a line.
    for (int attempt = 0; attempt < 100 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; ++attempt)
        ::usleep(10'000);
    ::fstat(fd, &info);
    QByteArray line = formatRecord(meeting);
    // After a write that was cut short the file does not end in a line end:
    // this record starts on a line of its own all the same.
    char last = '\n';
    if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n')
        line.prepend("\r\n");
    const ssize_t written = ::write(fd, line.constData(), std::size_t(line.size()));
    const int error = errno;
    ::close(fd);
    if (written != line.size())
        return cannotRecord(path_, written < 0 ? QStringLiteral("書き込みに失敗しました（%1）。").arg(systemError(error))
                                               : QStringLiteral("一部しか書き込めませんでした。"));
    return {};
}

} // namespace record
