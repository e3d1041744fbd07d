#include "report/record_input.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {
namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

RecordFile readRecordFile(const QString& path)
{
    RecordFile file;
    const QString shown = QDir::toNativeSeparators(path);
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for
    // one. Nothing is ever written, so the record is opened read-only.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            file.status = RecordFile::Status::Missing;
            file.error = QStringLiteral("会議の記録「%1」がありません").arg(shown);
        } else {
            file.error = QStringLiteral("会議の記録「%1」を開けません（%2）").arg(shown, systemError(error));
        }
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        file.error = QStringLiteral("会議の記録「%1」を調べられません（%2）").arg(shown, systemError(errno));
        ::close(fd);
        return file;
    }
    if (!S_ISREG(info.st_mode)) {
        file.error = S_ISDIR(info.st_mode)
            ? QStringLiteral("会議の記録「%1」はファイルではなくフォルダーです").arg(shown)
            : QStringLiteral("会議の記録「%1」は通常のファイルではありません").arg(shown);
        ::close(fd);
        return file;
    }

    // Read straight into the array, sized for the file as it is now; it
    // grows if the file does while it is read.
    file.bytes.resize(qMax<qsizetype>(qsizetype(info.st_size) + 1, 4096));
    qsizetype filled = 0;
    for (;;) {
        if (filled == file.bytes.size())
            file.bytes.resize(2 * file.bytes.size());
        const ssize_t count = ::read(fd, file.bytes.data() + filled, std::size_t(file.bytes.size() - filled));
        if (count > 0) {
            filled += qsizetype(count);
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            file.error = QStringLiteral("会議の記録「%1」を読めません（%2）").arg(shown, systemError(errno));
            file.bytes.clear();
            ::close(fd);
            return file;
        }
    }
    file.bytes.truncate(filled);
    ::close(fd);
    file.status = RecordFile::Status::Read;
    return file;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

} // namespace report
