/*
 * Reads, saves, creates, appends to and removes files on POSIX systems, and checks whether files
 * and folders belong to the user or to root and whether others may write them. Trust is judged on
 * open descriptors rather than on names: a checked folder is opened and examined with fstat, the
 * file is opened relative to it with openat, and the file's own fstat supplies the FileOwner that
 * checkTrust weighs. Saving writes and flushes a temporary beside the target and renames it over
 * it; creating hard-links a temporary to the name, so nothing already there is replaced; appending
 * takes flock and can cut a short write back. Calls that write, sync, rename, link, remove,
 * truncate or change permissions pass through announced first, so a test hook can fail them with
 * an errno.
 */
#include "base/file_access.h"
#include "base/file_access_detail.h"
#include "base/file_calls.h"
#include "base/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

// Wraps a message as a CannotOpen problem, leaving Problem's optional middle field empty.
Problem reason(const QString& detail) { return {ErrorKind::CannotOpen, std::nullopt, detail}; }

// Wraps a message as an Untrusted problem, the kind given whenever an owner or permission check
// refuses a folder or file.
Problem untrusted(const QString& detail) { return {ErrorKind::Untrusted, std::nullopt, detail}; }

// Chooses the message for something that is not a regular file from its stat mode, in this order:
// folder, FIFO, character or block device, and a general message for anything else, such as a
// socket.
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

// Turns a stat result into a FileOwner. isUser compares the owner with the effective uid, so under
// setuid it is the effective user that counts. isAdministrator means uid 0, othersMayWrite looks
// only at the group and other write bits, and id is the decimal uid shown in messages. Example: a
// file of uid 1000 with mode 0664, read by uid 1000, gives isUser true, isAdministrator false and
// othersMayWrite true.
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

// Each call that changes the disk, announced first (file_calls.h): a hook
// of a test may fail it with an error number instead.
bool announced(FileCall call, const QByteArray& name)
{
    const int error = announceFileCall(call, QFile::decodeName(name));
    if (error == 0)
        return true;
    // The hook's nonzero answer goes to errno, so callers report it exactly as a failed system
    // call, and the system call itself is never made.
    errno = error;
    return false;
}

// Each wrapper below returns -1, with errno taken from the hook, when the hook refuses. This is
// the same convention as the system call it wraps, so callers test one result for both cases.
int openAnnounced(int dir, const QByteArray& name, int flags, mode_t mode)
{
    return announced(FileCall::Create, name) ? ::openat(dir, name.constData(), flags, mode) : -1;
}

ssize_t writeAnnounced(int fd, const QByteArray& name, const char* bytes, std::size_t size)
{
    return announced(FileCall::Write, name) ? ::write(fd, bytes, size) : -1;
}

int syncAnnounced(int fd, const QByteArray& name) { return announced(FileCall::Sync, name) ? ::fsync(fd) : -1; }

int chmodAnnounced(int fd, const QByteArray& name, mode_t mode)
{
    return announced(FileCall::Permissions, name) ? ::fchmod(fd, mode) : -1;
}

// Rename and link announce the destination, the name the caller asked for, not the temporary
// source.
int renameAnnounced(const QByteArray& from, const QByteArray& to)
{
    return announced(FileCall::Rename, to) ? ::rename(from.constData(), to.constData()) : -1;
}

int linkAnnounced(const QByteArray& from, const QByteArray& to)
{
    return announced(FileCall::Link, to) ? ::link(from.constData(), to.constData()) : -1;
}

int unlinkAnnounced(const QByteArray& name)
{
    return announced(FileCall::Remove, name) ? ::unlink(name.constData()) : -1;
}

int truncateAnnounced(int fd, const QByteArray& name, off_t length)
{
    return announced(FileCall::Truncate, name) ? ::ftruncate(fd, length) : -1;
}

// Closes fd and gives errno back as it was.
void closeKeepingErrno(int fd)
{
    // close may change errno; saving and restoring it lets the caller report the error that made
    // it give up.
    const int error = errno;
    ::close(fd);
    errno = error;
}

// Flushes the folder's entries (a name just made, renamed or linked) to
// disk. A file system that cannot flush a folder has nothing to flush.
void syncFolder(const QByteArray& folder)
{
    // Only the fsync is announced, and its result is ignored, as is a folder that cannot be
    // opened: both callers reach here only after their rename or link has already succeeded.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    syncAnnounced(fd, folder);
    ::close(fd);
}

// Gives the folder part of a name for syncFolder. Examples: "a/b/c" gives "a/b", "/c" gives "/",
// and a bare "c" gives ".", the current folder.
QByteArray folderOf(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
}

// Without blocking: opening a FIFO for reading would otherwise wait for a
// writer, and the program with it.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

Problem missing() { return {ErrorKind::Missing, std::nullopt, QStringLiteral("ファイルがありません。")}; }

Problem linkRefused()
{
    return untrusted(QStringLiteral("リンクです。このファイルはリンクの先を読み書きしません"
                                    "（ほかのユーザーが置いたリンクのおそれがあります）。"));
}

// The folder a file of the rules' trust may be in, opened: a folder put in
// its place meanwhile is never the one used. AT_FDCWD when anyone's will do.
Result<int> openTrustedFolder(const QString& folder, Trust trust)
{
    // Under Trust::Anyone no folder is checked, and AT_FDCWD makes the later openat take the full
    // path from the current folder.
    if (trust == Trust::Anyone)
        return AT_FDCWD;
    const QString shown = QDir::toNativeSeparators(folder);
    // Opened without O_NOFOLLOW, so a link to a folder is followed and the checks apply to the
    // folder it leads to. The descriptor, once returned, is the caller's to close.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (dir < 0) {
        const int error = errno;
        if (error == ENOENT)
            return missing();
        return reason(QStringLiteral("フォルダー「%1」を開けません（%2）。").arg(shown, systemError(error)));
    }
    struct stat info {};
    if (::fstat(dir, &info) != 0) {
        closeKeepingErrno(dir);
        return reason(QStringLiteral("フォルダー「%1」を調べられません（%2）。").arg(shown, systemError(errno)));
    }
    // Under Trust::Own any owner other than the effective user counts as someone else; under
    // Office, root is accepted too. Example: a folder of uid 0 read by uid 1000 belongs to someone
    // else under Own but not under Office.
    const bool othersOwn = info.st_uid != ::geteuid() && (trust == Trust::Own || info.st_uid != 0);
    // Group or other write bits refuse even the user's own folder, since another user could then
    // put a file into it.
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (!othersOwn && !othersWrite)
        return dir;
    ::close(dir);
    const QString what =
        othersOwn ? QStringLiteral("フォルダー「%1」はほかのユーザー（UID %2）のものです。").arg(shown).arg(info.st_uid)
                  : QStringLiteral("フォルダー「%1」はグループやほかのユーザーも書き換えられます。").arg(shown);
    // The office's message asks an administrator for root ownership and mode 755. The user's
    // message suggests chown by sudo when the owner is wrong, and otherwise chmod go-w.
    if (trust == Trust::Office)
        return untrusted(what
                         + QStringLiteral("管理者がフォルダーを root のものにし、ほかが書けないようにしてください"
                                          "（chown root \"%1\"; chmod 755 \"%1\"）。")
                               .arg(shown));
    return untrusted(
        what + QStringLiteral("ほかのユーザーが置いたファイルが混じるおそれがあるため、その中のファイルは使いません。")
        + (othersOwn ? QStringLiteral("管理者に頼んで自分のものにしてもらってください"
                                      "（sudo chown -R \"$(id -un)\" \"%1\"; chmod 700 \"%1\"）。")
                           .arg(shown)
                     : QStringLiteral("自分だけが書けるようにしてください（chmod go-w \"%1\"）。").arg(shown)));
}

// Whether the file open at fd may be taken under the rules: its owner and
// mode, as the descriptor has them.
Result<void> checkTrust(const QString& path, const FileOwner& owner, Trust trust)
{
    // Under Office the file must be root's or the user's and writable by neither group nor others;
    // each failure gets its own message plus officeFileFix. Own defers to checkOwnFile with its
    // default advice.
    const QString shown = QDir::toNativeSeparators(path);
    switch (trust) {
    case Trust::Anyone:
        return {};
    case Trust::Own:
        return checkOwnFile(path, owner);
    case Trust::Office:
        if (!owner.isAdministrator && !owner.isUser)
            return untrusted(QStringLiteral("ほかのユーザー（UID %1）のファイルです。").arg(owner.id)
                             + officeFileFix(shown));
        if (owner.othersMayWrite)
            return untrusted(QStringLiteral("グループやほかのユーザーも書き換えられます。") + officeFileFix(shown));
        return {};
    }
    // Reached only for a value outside the enumeration, which passes.
    return {};
}

// Makes a new temporary file beside the target, with mode (less the umask),
// and opens it for writing; never through a link. Its name goes to name.
int createTemporary(const QByteArray& target, mode_t mode, QByteArray& name)
{
    // Up to 100 random names are tried; only EEXIST moves on to the next name, and any other
    // failure returns at once with its errno. O_EXCL with O_NOFOLLOW means nothing already at the
    // name, file or link, is ever opened. After 100 collisions errno is set to EEXIST for the
    // caller's message.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(temporaryNameFor(QFile::decodeName(target)));
        // temporaryNameFor keeps the target's folder, so the full name opened from AT_FDCWD lands
        // beside the target on the same file system, which rename and link across file systems
        // would not allow.
        const int fd = openAnnounced(AT_FDCWD, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                     mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes all the bytes at fd; false (errno set) when a write fails or
// writes nothing.
bool writeAll(int fd, const QByteArray& name, QByteArrayView bytes)
{
    // Loops because write may write fewer bytes than asked. EINTR retries, and a write of zero
    // bytes is turned into ENOSPC so the loop cannot spin.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = writeAnnounced(fd, name, bytes.data() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += qsizetype(written);
    }
    return true;
}

// Fills the temporary file open at fd: the bytes, the permissions (when
// mode is given), checked, and all of it flushed to disk; closes fd. The
// problem's message is the reason alone.
Result<void> fillTemporary(int fd, const QByteArray& name, QByteArrayView bytes, std::optional<mode_t> mode)
{
    // Captures errno before close can change it; together with the other branches, fd is closed on
    // each failure path, so the caller only has to remove the name.
    auto failed = [fd](const QString& what) {
        const int error = errno;
        ::close(fd);
        return Problem{ErrorKind::CannotWrite, std::nullopt, what.arg(systemError(error))};
    };
    if (!writeAll(fd, name, bytes))
        return failed(QStringLiteral("書き込みに失敗しました（%1）。"));
    if (mode) {
        struct stat info {};
        if (chmodAnnounced(fd, name, *mode) != 0)
            return failed(QStringLiteral("ファイルの権限を設定できません（%1）。"));
        // The permissions read back must equal the requested twelve bits exactly. Example: asking
        // for 0600 and finding 0644 gives a message naming 600 and 644 in octal.
        if (::fstat(fd, &info) != 0 || (info.st_mode & 07777) != *mode) {
            ::close(fd);
            return Problem{ErrorKind::CannotWrite, std::nullopt,
                           QStringLiteral("ファイルの権限を %1 にできません（%2 のままです）。")
                               .arg(QString::number(*mode, 8), QString::number(info.st_mode & 07777, 8))};
        }
    }
    // The data is flushed before the rename or link that gives it the real name, so that name is
    // not given to bytes still held only in memory.
    if (syncAnnounced(fd, name) != 0)
        return failed(QStringLiteral("ディスクに書き出せません（%1）。"));
    if (::close(fd) != 0)
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("書き込みに失敗しました（%1）。").arg(systemError(errno))};
    return {};
}

} // namespace

// Opens and checks the folder under rules.trust, then opens the file relative to that descriptor
// by its bare name. Links::Refuse adds O_NOFOLLOW, which refuses only when the last component is a
// link, reported as ELOOP. Owner and mode come from fstat on the open descriptor, so they describe
// what was actually opened, and the bytes go to piece chunk by chunk.
Result<FileOwner> readFileInPieces(const QString& path, const ReadRules& rules,
                                   const std::function<bool(QByteArrayView piece)>& piece)
{
    const QFileInfo info(path);
    const Result<int> dir = openTrustedFolder(info.absolutePath(), rules.trust);
    if (!dir.ok())
        return dir.problem();
    const QByteArray name = QFile::encodeName(dir.value() == AT_FDCWD ? path : info.fileName());
    const int fd = ::openat(dir.value(), name.constData(), readFlags | (rules.links == Links::Refuse ? O_NOFOLLOW : 0));
    // errno is kept before closing the folder, which could change it.
    const int error = errno;
    // The folder is no longer needed once the file is open; the file's descriptor stays valid
    // without it.
    if (dir.value() != AT_FDCWD)
        ::close(dir.value());
    if (fd < 0) {
        // ENOTDIR, where a part of the path is a file, counts as missing too.
        if (error == ENOENT || error == ENOTDIR)
            return missing();
        if (error == ELOOP && rules.links == Links::Refuse)
            return linkRefused();
        return reason(QStringLiteral("ファイルを開けません（%1）。").arg(systemError(error)));
    }
    struct stat status {};
    // A folder, FIFO or device opened here is refused; the O_NONBLOCK in readFlags kept the open
    // of a FIFO from waiting.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const QString why = S_ISREG(status.st_mode) ? QStringLiteral("ファイルを調べられません。")
                                                    : notRegular(status.st_mode);
        ::close(fd);
        return reason(why);
    }
    // The owner and mode of the file open, whatever a link led to.
    const FileOwner owner = ownerFrom(status);
    if (const Result<void> trusted = checkTrust(path, owner, rules.trust); !trusted.ok()) {
        ::close(fd);
        return trusted.problem();
    }
    // Reads in 64 KiB pieces until rules.limit bytes, end of file, or piece returns false.
    // Example: with limit 100000 the reads ask for 65536 and then 34464 bytes and stop, even if
    // the file is longer; readFile's extra byte is how a longer file is noticed.
    char chunk[64 * 1024];
    qint64 done = 0;
    while (done < rules.limit) {
        const std::size_t wanted = std::size_t(std::min<qint64>(qint64(sizeof chunk), rules.limit - done));
        const ssize_t got = ::read(fd, chunk, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int readError = errno;
            ::close(fd);
            return reason(QStringLiteral("ファイルを読み込めません（%1）。").arg(systemError(readError)));
        }
        if (got == 0)
            break;
        done += got;
        if (!piece(QByteArrayView(chunk, qsizetype(got))))
            break;
    }
    ::close(fd);
    // The owner is returned whether reading ended at the limit, at end of file or because piece
    // stopped it.
    return owner;
}

Result<FileBytes> readFile(const QString& path, const ReadRules& rules)
{
    FileBytes file;
    // One byte more than the limit tells whether the file goes on past it.
    ReadRules oneMore = rules;
    oneMore.limit = rules.limit + 1;
    const Result<FileOwner> read = readFileInPieces(path, oneMore, [&file](QByteArrayView piece) {
        file.bytes.append(piece);
        return true;
    });
    if (!read.ok())
        return read.problem();
    file.owner = read.value();
    // Example: with limit 10, an 11-byte file reads 11 bytes, so truncated is true and 10 are
    // kept. A file of exactly 10 bytes reads 10 bytes, then end of file, and is not truncated.
    file.truncated = file.bytes.size() > rules.limit;
    if (file.truncated)
        file.bytes.truncate(qsizetype(rules.limit));
    return file;
}

// Office files are joined with '/' and read under Office trust, following links; the trust check
// then applies, through fstat, to the file a link leads to.
Result<FileBytes> readOfficeFile(const QString& folder, const QString& name, qint64 limit)
{
    return readFile(folder + u'/' + name, {limit, Trust::Office, Links::Follow});
}

Result<void> checkOfficeFolder(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // O_NOFOLLOW makes a link at the folder's own name fail to open, so only a real folder can
    // pass.
    const int dir = ::open(QFile::encodeName(folder).constData(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (dir < 0) {
        const int error = errno;
        if (error == ENOENT)
            return missing();
        return reason(QStringLiteral("フォルダー「%1」を開けません（%2）。").arg(shown, systemError(error)));
    }
    struct stat info {};
    const bool looked = ::fstat(dir, &info) == 0;
    ::close(dir);
    // Every user takes the office's files from a folder of root's alone.
    if (looked && info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return {};
    // Chooses one reason: the folder could not be examined, is not root's, or is writable by group
    // or others. Unlike Office trust in openTrustedFolder, the user's own folder does not pass
    // here.
    const QString what =
        !looked ? QStringLiteral("フォルダー「%1」を調べられません。").arg(shown)
        : info.st_uid != 0
            ? QStringLiteral("フォルダー「%1」は root ではないユーザー（UID %2）のものです。")
                  .arg(shown)
                  .arg(info.st_uid)
            : QStringLiteral("フォルダー「%1」はグループやほかのユーザーも書き換えられます。").arg(shown);
    return untrusted(what
                     + QStringLiteral("このままでは、どのユーザーのミルトアもこのフォルダーの設定を使いません。"
                                      "フォルダーを root のものにし、ほかが書けないようにしてください"
                                      "（chown root \"%1\"; chmod 755 \"%1\"）。")
                           .arg(shown));
}

Result<void> checkOwnFolder(const QString& folder)
{
    const Result<int> dir = openTrustedFolder(folder, Trust::Own);
    if (!dir.ok())
        return dir.problem();
    ::close(dir.value());
    return {};
}

// A path with nothing there or a regular file passes. A link passes only under Links::Follow and
// only when a regular file is at its end. lstat failing for any reason is taken as nothing there.
Result<void> checkSaveTarget(const QString& path, Links links)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat here {};
    if (::lstat(name.constData(), &here) != 0)
        return {}; // nothing there: a new file
    if (S_ISREG(here.st_mode))
        return {};
    if (S_ISLNK(here.st_mode)) {
        if (links == Links::Refuse)
            return reason(
                QStringLiteral("リンクです。リンクの先には書きません。リンクを消すか、ほかの名前にしてください。"));
        struct stat target {};
        // stat follows the whole chain of links, so a dangling link fails here.
        if (::stat(name.constData(), &target) != 0)
            return reason(QStringLiteral("リンク先がありません。"));
        if (S_ISREG(target.st_mode))
            return {};
        return reason(QStringLiteral("リンク先が%1").arg(notRegular(target.st_mode)));
    }
    return reason(notRegular(here.st_mode));
}

Result<void> saveWholeFile(const QString& path, QByteArrayView bytes, const SaveRules& rules)
{
    // Any refusal is given the kind CannotWrite, keeping only its message.
    if (const Result<void> target = checkSaveTarget(path, rules.links); !target.ok())
        return Problem{ErrorKind::CannotWrite, std::nullopt, target.problem().message};
    // A link (when links are followed) stays, and the file it leads to is replaced.
    QByteArray target = QFile::encodeName(path);
    struct stat old {};
    // stat follows links, so old holds the mode of the file a link leads to, the one whose
    // permissions keepPermissions keeps.
    const bool replaces = ::stat(target.constData(), &old) == 0;
    if (replaces && rules.links == Links::Follow) {
        // The canonical path resolves every link, so the rename below replaces the file at the end
        // of the chain and leaves the link in place. If it comes back empty, the given path is
        // kept.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        if (!resolved.isEmpty())
            target = QFile::encodeName(resolved);
    }
    // 0600 or 0644 is set explicitly after writing. AsUmask leaves mode empty, so no chmod happens
    // and the creation mode less the umask stands.
    std::optional<mode_t> mode;
    switch (rules.permissions) {
    case NewFile::OwnerAlone:
        mode = 0600;
        break;
    case NewFile::EveryoneReads:
        mode = 0644;
        break;
    case NewFile::AsUmask:
        break; // as the file is made
    }
    // When a file is replaced, keepPermissions overrides every choice above, AsUmask included,
    // with the old file's twelve permission bits.
    if (replaces && rules.keepPermissions)
        mode = old.st_mode & 07777;

    QByteArray temporary;
    // AsUmask creates with 0666 so the umask decides (umask 022 gives 0644). Otherwise the mode is
    // 0600, so the file is the owner's alone until fillTemporary sets its final mode.
    const int fd = createTemporary(target, rules.permissions == NewFile::AsUmask ? 0666 : 0600, temporary);
    if (fd < 0)
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("一時ファイルを作れません（%1）。").arg(systemError(errno))};
    if (const Result<void> filled = fillTemporary(fd, temporary, bytes, mode); !filled.ok()) {
        unlinkAnnounced(temporary);
        return filled;
    }
    // rename replaces the target in one step, so readers see either the old file or the new one,
    // never a half-written one. On failure the temporary is removed.
    if (renameAnnounced(temporary, target) != 0) {
        const int error = errno;
        unlinkAnnounced(temporary);
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("ファイルを置き換えられません（%1）。").arg(systemError(error))};
    }
    // Flushes the folder so the rename itself is on disk.
    syncFolder(folderOf(target));
    return {};
}

// Creates path with bytes, mode 0600, only if nothing is there. A temporary is written, flushed
// and closed, then hard-linked to the path; link fails with EEXIST rather than replace what is
// there, which becomes Install::AlreadyThere. Either way the temporary name is removed, so on
// success the new file is left under path alone.
Result<Install> createNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    const int fd = createTemporary(target, 0600, temporary);
    if (fd < 0)
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("一時ファイルを作れません（%1）。").arg(systemError(errno))};
    if (const Result<void> filled = fillTemporary(fd, temporary, bytes, mode_t(0600)); !filled.ok()) {
        unlinkAnnounced(temporary);
        return filled.problem();
    }
    // A link never replaces what is at its new name.
    const int linked = linkAnnounced(temporary, target);
    // errno is saved before unlinking the temporary, which could change it.
    const int error = errno;
    unlinkAnnounced(temporary);
    if (linked != 0) {
        if (error == EEXIST)
            return Install::AlreadyThere;
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("ファイルを置けません（%1）。").arg(systemError(error))};
    }
    syncFolder(folderOf(target));
    return Install::PutInPlace;
}

// Appends bytes to the file at path under the folder and file trust checks, creating the file only
// when rules.start is not empty. Under flock it reads the size and prepends rules.start to an
// empty file. Otherwise it prepends whatever rules.before makes of the file's head and tail, plus
// a line end when the file lacks one. It then writes once and flushes, and cuts a short write back
// to the old size when it can.
Result<void> appendToFile(const QString& path, QByteArray bytes, const AppendRules& rules)
{
    const QFileInfo info(path);
    const Result<int> dir = openTrustedFolder(info.absolutePath(), rules.trust);
    if (!dir.ok())
        return dir.problem();
    const QByteArray name = QFile::encodeName(dir.value() == AT_FDCWD ? path : info.fileName());
    const QByteArray shownName = QFile::encodeName(path);
    // Without blocking, and only a regular file; a new one made for its
    // owner alone (never through a link: O_EXCL).
    const int flags = O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    auto closeFolder = [&dir] {
        if (dir.value() != AT_FDCWD)
            ::close(dir.value());
    };
    int fd = -1;
    bool made = false;
    if (!rules.start.isEmpty()) {
        // The hook is told the full path, while openat takes the bare name relative to the checked
        // folder.
        fd = announced(FileCall::Create, shownName)
                 ? ::openat(dir.value(), name.constData(), flags | O_CREAT | O_EXCL, 0600)
                 : -1;
        if (fd >= 0) {
            made = true;
            chmodAnnounced(fd, shownName, 0600); // whatever the umask took away
        } else if (errno != EEXIST) {
            const int error = errno;
            closeFolder();
            return reason(QStringLiteral("ファイルを作れません（%1）。").arg(systemError(error)));
        }
    }
    // Without rules.start nothing is created, and a missing file is reported as missing.
    if (fd < 0)
        fd = ::openat(dir.value(), name.constData(), flags);
    const int openError = errno;
    // The folder closes once the file is open, as in readFileInPieces.
    closeFolder();
    if (fd < 0)
        return openError == ENOENT ? missing()
                                   : reason(QStringLiteral("ファイルを開けません（%1）。").arg(systemError(openError)));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return reason(QStringLiteral("通常のファイルではありません。"));
    }
    if (const Result<void> trusted = checkTrust(path, ownerFrom(status), rules.trust); !trusted.ok()) {
        ::close(fd);
        return trusted.problem();
    }
    // The other program appending at this moment is waited for, briefly.
    for (int attempt = 0; attempt < 100 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; ++attempt)
        ::usleep(10'000);
    ::fstat(fd, &status);
    // The size is taken again after the lock, since another appender may have grown the file
    // meanwhile. If the lock is not had within about a second (100 tries 10 ms apart), or flock
    // fails for another reason, the append goes on without it.
    const off_t before = status.st_size;
    // An empty file, new or not, gets rules.start first; rules.before and the line-end check apply
    // only to files with content.
    if (before == 0) {
        bytes.prepend(rules.start);
    } else {
        // Head and tail are the first and last min(size, 8192) bytes. Example: a 5000-byte file
        // gives head and tail both the whole file, while a 20000-byte file gives bytes 0 to 8191
        // and 11808 to 19999. A failed pread leaves that part empty.
        QByteArray head(qsizetype(std::min<off_t>(before, 8192)), Qt::Uninitialized);
        QByteArray tail(head.size(), Qt::Uninitialized);
        const ssize_t gotHead = ::pread(fd, head.data(), std::size_t(head.size()), 0);
        const ssize_t gotTail = ::pread(fd, tail.data(), std::size_t(tail.size()), before - tail.size());
        head.truncate(qsizetype(std::max<ssize_t>(gotHead, 0)));
        tail.truncate(qsizetype(std::max<ssize_t>(gotTail, 0)));
        // Prepending in this order puts lineEnd first, then what rules.before made, then bytes, so
        // the new text starts on a fresh line.
        if (rules.before)
            bytes.prepend(rules.before(head, tail));
        if (!tail.isEmpty() && !tail.endsWith('\n'))
            bytes.prepend(rules.lineEnd);
    }
    // One write, which O_APPEND places at the end. When it writes some but not all bytes, the file
    // is cut back to its size before the append, and the message says whether that worked.
    ssize_t written = writeAnnounced(fd, shownName, bytes.constData(), std::size_t(bytes.size()));
    int error = errno;
    std::optional<QString> cut;
    if (written >= 0 && written != bytes.size())
        cut = truncateAnnounced(fd, shownName, before) == 0 ? shortWriteTakenBack()
                                                            : shortWriteLeft(systemError(errno));
    // On disk before the caller goes on (and removes what the line stands for).
    if (written == bytes.size() && syncAnnounced(fd, shownName) != 0) {
        // A failed fsync turns a full write into a failure, reported with its own errno.
        error = errno;
        written = -1;
    }
    ::close(fd);
    // A newly made file's folder is flushed only when the whole append went through.
    if (made && written == bytes.size())
        syncFolder(folderOf(QFile::encodeName(info.absoluteFilePath())));
    // The message for a cut-short write wins over the general write failure.
    if (cut)
        return Problem{ErrorKind::CannotWrite, std::nullopt, *cut};
    if (written < 0)
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("書き込みに失敗しました（%1）。").arg(systemError(error))};
    return {};
}

// A file already gone counts as removed.
Result<void> removeFile(const QString& path)
{
    if (unlinkAnnounced(QFile::encodeName(path)) == 0 || errno == ENOENT)
        return {};
    return Problem{ErrorKind::CannotWrite, std::nullopt,
                   QStringLiteral("ファイルを削除できません（%1）。").arg(systemError(errno))};
}

// Makes folder and any missing folders above it, one component at a time from the root. Example:
// "/home/u/a/b" checks "/home", "/home/u", "/home/u/a" and "/home/u/a/b" and makes those that are
// not folders. Each new folder gets mode 0755 for Everyone and 0700 otherwise.
Result<void> makeFolders(const QString& folder, FolderReaders readers)
{
    const mode_t mode = readers == FolderReaders::Everyone ? 0755 : 0700;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString made;
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + part;
        const QByteArray name = QFile::encodeName(made);
        struct stat info {};
        if (::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        if (announced(FileCall::MakeFolder, name) && ::mkdir(name.constData(), mode) == 0) {
            if (announced(FileCall::Permissions, name))
                ::chmod(name.constData(), mode); // whatever the umask took away or let through
            continue;
        }
        const int error = errno;
        // EEXIST with a folder now at the name, made by someone else meanwhile, is fine. Anything
        // else at the name is reported as ENOTDIR, meaning a part of the path is not a folder.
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
        // Only the user's own final folder is changed: read and search for everyone are added, and
        // group and other write are removed. Example: 0700 becomes (0700 | 0555) & ~022 = 0755,
        // and 0775 becomes 0755; a folder already at that mode is left alone.
        if (::stat(name.constData(), &info) == 0 && info.st_uid == ::geteuid()
            && (info.st_mode & 07777) != ((info.st_mode | 0555) & ~mode_t(022) & 07777)
            && announced(FileCall::Permissions, name))
            ::chmod(name.constData(), ((info.st_mode | 0555) & ~mode_t(022)) & 07777);
    }
    return {};
}

// Passes only a file of the effective user that neither group nor others may write. replaceHow,
// when given, takes the place of the suggested copy-and-move, which puts a file of the user's own
// where another's was.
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
        return untrusted(
            QStringLiteral("「%1」はグループやほかのユーザーも書き換えられます。自分だけが書けるようにしてください"
                           "（chmod go-w \"%1\"）。")
                .arg(shown));
    return {};
}

// Advice for an office file: root as owner and mode 644, with path quoted in the commands.
QString officeFileFix(const QString& path)
{
    return QStringLiteral(
               "管理者がファイルを root のものにし、ほかが書けないようにしてください（chown root \"%1\"; chmod 644 \"%1\"）。")
        .arg(path);
}

// stat follows links, so the owner is that of the file at the end of the chain; the result is
// nullopt when stat fails for any reason.
std::optional<FileOwner> ownerOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return ownerFrom(info);
}

// The same device and inode means the same file, whatever names or links lead to it, hard links
// included. The result is false when either path cannot be examined.
bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

} // namespace base
