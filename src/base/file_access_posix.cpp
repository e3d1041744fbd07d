#include "base/file_access.h"
#include "base/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

Problem reason(const QString& detail) { return {ErrorKind::CannotOpen, std::nullopt, detail}; }

Problem untrusted(const QString& detail) { return {ErrorKind::Untrusted, std::nullopt, detail}; }

QString notRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("ファイルではなくフォルダーです。");
    if (S_ISFIFO(mode))
        return QStringLiteral("通常のファイルではなく名前付きパイプ（FIFO）です。");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("通常のファイルではなくデバイスです。");
    return QStringLiteral("通常のファイルではありません。");
}

FileOwner ownerFrom(const struct stat& info)
{
    FileOwner owner;
    owner.isUser = info.st_uid == ::geteuid();
    owner.isAdministrator = info.st_uid == 0;
    owner.othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    owner.id = QString::number(info.st_uid);
    return owner;
}

} // namespace

Result<FileBytes> readRegularFile(const QString& path, qint64 limit)
{
    // Without blocking: opening a FIFO for reading would otherwise wait for
    // a writer, and the program with it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Problem{ErrorKind::Missing, std::nullopt, QStringLiteral("ファイルがありません。")};
        return reason(QStringLiteral("ファイルを開けません（%1）。").arg(systemError(error)));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const QString why = S_ISREG(info.st_mode) ? QStringLiteral("ファイルを調べられません。") : notRegular(info.st_mode);
        ::close(fd);
        return reason(why);
    }
    FileBytes file;
    file.owner = ownerFrom(info);
    file.bytes.reserve(qsizetype(std::min<qint64>(limit + 1, info.st_size + 1)));
    // One byte more than the limit tells whether the file goes on past it.
    char chunk[64 * 1024];
    while (file.bytes.size() <= limit) {
        const std::size_t wanted = std::size_t(std::min<qint64>(qint64(sizeof chunk), limit + 1 - file.bytes.size()));
        const ssize_t got = ::read(fd, chunk, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return reason(QStringLiteral("ファイルを読み込めません（%1）。").arg(systemError(error)));
        }
        if (got == 0)
            break;
        file.bytes.append(chunk, qsizetype(got));
    }
    ::close(fd);
    file.truncated = file.bytes.size() > limit;
    if (file.truncated)
        file.bytes.truncate(qsizetype(limit));
    return file;
}

Result<void> checkSaveTarget(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat here {};
    if (::lstat(name.constData(), &here) != 0)
        return {}; // nothing there: a new file
    if (S_ISREG(here.st_mode))
        return {};
    if (S_ISLNK(here.st_mode)) {
        struct stat target {};
        if (::stat(name.constData(), &target) != 0)
            return reason(QStringLiteral("リンク先がありません。"));
        if (S_ISREG(target.st_mode))
            return {};
        return reason(QStringLiteral("リンク先が%1").arg(notRegular(target.st_mode)));
    }
    return reason(notRegular(here.st_mode));
}

Result<Install> createNewFile(const QString& path, const QByteArray& bytes)
{
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("一時ファイルを作れません（%1）。").arg(temporary.errorString())};
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("書き込みに失敗しました（%1）。").arg(temporary.errorString())};
    if (::link(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        if (error == EEXIST)
            return Install::AlreadyThere;
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("ファイルを置けません（%1）。").arg(systemError(error))};
    }
    return Install::PutInPlace; // the temporary name goes with the QTemporaryFile
}

Result<void> appendOnALineOfItsOwn(const QString& path, QByteArray bytes, const QByteArray& lineEnd,
                                   const QByteArray& start)
{
    // Without blocking, and only a regular file; a new one made for its
    // owner alone (never through a link: O_EXCL).
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = -1;
    if (!start.isEmpty()) {
        fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0600);
        if (fd >= 0)
            ::fchmod(fd, 0600); // whatever the umask took away
        else if (errno != EEXIST)
            return reason(QStringLiteral("ファイルを作れません（%1）。").arg(systemError(errno)));
    }
    if (fd < 0)
        fd = ::open(name.constData(), flags);
    if (fd < 0)
        return reason(QStringLiteral("ファイルを開けません（%1）。").arg(systemError(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return reason(QStringLiteral("通常のファイルではありません。"));
    }
    // The other program appending at this moment is waited for, briefly.
    for (int attempt = 0; attempt < 100 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; ++attempt)
        ::usleep(10'000);
    ::fstat(fd, &info);
    const off_t before = info.st_size;
    char last = '\n';
    if (before == 0)
        bytes.prepend(start);
    else if (::pread(fd, &last, 1, before - 1) == 1 && last != '\n')
        bytes.prepend(lineEnd);
    const ssize_t written = ::write(fd, bytes.constData(), std::size_t(bytes.size()));
    const int error = errno;
    std::optional<QString> cut;
    if (written >= 0 && written != bytes.size())
        cut = ::ftruncate(fd, before) == 0 ? shortWriteTakenBack()
                                           : shortWriteLeft(systemError(errno));
    ::close(fd);
    if (written < 0)
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("書き込みに失敗しました（%1）。").arg(systemError(error))};
    if (cut)
        return Problem{ErrorKind::CannotWrite, std::nullopt, *cut};
    return {};
}

Result<void> makeFolders(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString made;
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + part;
        const QByteArray name = QFile::encodeName(made);
        if (::mkdir(name.constData(), 0700) == 0) {
            ::chmod(name.constData(), 0700); // whatever the umask took away or let through
            continue;
        }
        const int error = errno;
        struct stat info {};
        if (error == EEXIST && ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("フォルダー「%1」を作れません（%2）。")
                           .arg(QDir::toNativeSeparators(made), systemError(error == EEXIST ? ENOTDIR : error))};
    }
    return {};
}

Result<void> checkOwnFile(const QString& path, const FileOwner& owner)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!owner.isUser)
        return untrusted(QStringLiteral("「%1」はほかのユーザー（UID %2）のファイルです。自分のファイルにしてください"
                              "（chown %3 \"%1\"）。")
            .arg(shown)
            .arg(owner.id)
            .arg(::geteuid()));
    if (owner.othersMayWrite)
        return untrusted(QStringLiteral("「%1」はグループやほかのユーザーも書き換えられます。自分だけが書けるようにしてください"
                                        "（chmod go-w \"%1\"）。")
                             .arg(shown));
    return {};
}

QString officeFileFix(const QString& path)
{
    return QStringLiteral("root のファイルにし、ほかが書けないようにしてください（chown root \"%1\"; chmod 644 \"%1\"）。")
        .arg(path);
}

std::optional<FileOwner> ownerOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return ownerFrom(info);
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

} // namespace base
