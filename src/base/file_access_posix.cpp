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

namespace {

// Reads the regular file open at fd whole, or its first limit bytes, and
// closes it.
Result<FileBytes> readOpenFile(int fd, qint64 limit)
{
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

// Without blocking: opening a FIFO for reading would otherwise wait for a
// writer, and the program with it.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

Problem missing() { return {ErrorKind::Missing, std::nullopt, QStringLiteral("ファイルがありません。")}; }

// Whether what the administrator (root) or the user owns, and only its
// owner may write: what an office's file and folder must be.
bool ownersAlone(const struct stat& info, mode_t othersWrite)
{
    return (info.st_uid == 0 || info.st_uid == ::geteuid()) && (info.st_mode & othersWrite) == 0;
}

} // namespace

Result<FileBytes> readRegularFile(const QString& path, qint64 limit)
{
    const int fd = ::open(QFile::encodeName(path).constData(), readFlags);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return missing();
        return reason(QStringLiteral("ファイルを開けません（%1）。").arg(systemError(error)));
    }
    return readOpenFile(fd, limit);
}

Result<FileBytes> readOfficeFile(const QString& folder, const QString& name, qint64 limit)
{
    // The file is opened inside the folder that was checked: a folder put
    // in its place meanwhile is never the one read from.
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (dir < 0) {
        const int error = errno;
        if (error == ENOENT)
            return missing();
        return reason(QStringLiteral("フォルダー「%1」を開けません（%2）。").arg(shownFolder, systemError(error)));
    }
    struct stat folderInfo {};
    if (::fstat(dir, &folderInfo) != 0 || !ownersAlone(folderInfo, S_IWGRP | S_IWOTH)) {
        ::close(dir);
        const bool othersOwn = folderInfo.st_uid != 0 && folderInfo.st_uid != ::geteuid();
        return untrusted((othersOwn ? QStringLiteral("フォルダー「%1」はほかのユーザー（UID %2）のものです。")
                                          .arg(shownFolder)
                                          .arg(folderInfo.st_uid)
                                    : QStringLiteral("フォルダー「%1」はグループやほかのユーザーも書き換えられます。")
                                          .arg(shownFolder))
                         + QStringLiteral("管理者がフォルダーを root のものにし、ほかが書けないようにしてください"
                                          "（chown root \"%1\"; chmod 755 \"%1\"）。")
                               .arg(shownFolder));
    }
    const int fd = ::openat(dir, QFile::encodeName(name).constData(), readFlags);
    const int error = errno;
    ::close(dir);
    if (fd < 0) {
        if (error == ENOENT || error == ENOTDIR)
            return missing();
        return reason(QStringLiteral("ファイルを開けません（%1）。").arg(systemError(error)));
    }
    const Result<FileBytes> read = readOpenFile(fd, limit);
    if (!read.ok())
        return read;
    // The owner and mode of the file read, whatever a link led to.
    const FileOwner& owner = read.value().owner;
    const QString shown = QDir::toNativeSeparators(folder + u'/' + name);
    if (!owner.isAdministrator && !owner.isUser)
        return untrusted(QStringLiteral("ほかのユーザー（UID %1）のファイルです。").arg(owner.id) + officeFileFix(shown));
    if (owner.othersMayWrite)
        return untrusted(QStringLiteral("グループやほかのユーザーも書き換えられます。") + officeFileFix(shown));
    return read;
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

Result<void> makeFolders(const QString& folder, FolderReaders readers)
{
    const mode_t mode = readers == FolderReaders::Everyone ? 0755 : 0700;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString made;
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + part;
        const QByteArray name = QFile::encodeName(made);
        if (::mkdir(name.constData(), mode) == 0) {
            ::chmod(name.constData(), mode); // whatever the umask took away or let through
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
    if (readers == FolderReaders::Everyone) {
        // An office folder left for its owner alone (made so by an earlier
        // version) locks every user out of the office's files: opened to
        // everyone's reading, never to their writing.
        const QByteArray name = QFile::encodeName(absolute);
        struct stat info {};
        if (::stat(name.constData(), &info) == 0 && info.st_uid == ::geteuid()
            && (info.st_mode & 07777) != ((info.st_mode | 0555) & ~mode_t(022) & 07777))
            ::chmod(name.constData(), ((info.st_mode | 0555) & ~mode_t(022)) & 07777);
    }
    return {};
}

Result<void> checkOwnFile(const QString& path, const FileOwner& owner, const QString& replaceHow)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Another user's file (root's, made with sudo, say) cannot be given to
    // the user by the user; a copy of the user's own can take its place.
    if (!owner.isUser)
        return untrusted(QStringLiteral("「%1」はほかのユーザー（UID %2）のファイルです。%3")
                             .arg(shown, owner.id,
                                  replaceHow.isEmpty()
                                      ? QStringLiteral("自分のファイルで置き換えてください"
                                                       "（cp \"%1\" \"%1.new\" && mv -f \"%1.new\" \"%1\"）。")
                                            .arg(shown)
                                      : replaceHow));
    if (owner.othersMayWrite)
        return untrusted(QStringLiteral("「%1」はグループやほかのユーザーも書き換えられます。自分だけが書けるようにしてください"
                                        "（chmod go-w \"%1\"）。")
                             .arg(shown));
    return {};
}

QString officeFileFix(const QString& path)
{
    return QStringLiteral("管理者がファイルを root のものにし、ほかが書けないようにしてください（chown root \"%1\"; chmod 644 \"%1\"）。")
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
