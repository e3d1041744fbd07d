/*
 * Reads, saves, creates, appends to and removes files on Windows, with handles and ACLs in place
 * of descriptors and mode bits. A file's or folder's owner SID and the allowing entries of its
 * DACL become a FileOwner, which the trust rules check on the open handle. The folder of a checked
 * file is held open for as long as that file is read or appended to. Saving writes a flushed
 * temporary beside the target and moves it over with MoveFileExW; creating moves it without
 * replace, so an existing file stays. Appends take a byte-range lock and write at the end offset
 * read under it, and calls that change the disk are announced first, with the hook's code going to
 * the last error.
 */
#include "base/file_access.h"
#include "base/file_access_detail.h"
#include "base/file_calls.h"
#include "base/text.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <optional>

namespace base {

namespace {

// Wraps a message as a CannotOpen problem, leaving Problem's optional middle field empty.
Problem reason(const QString& detail) { return {ErrorKind::CannotOpen, std::nullopt, detail}; }

// Wraps a message as an Untrusted problem, the kind given for each refusal by owner or ACL.
Problem untrusted(const QString& detail) { return {ErrorKind::Untrusted, std::nullopt, detail}; }

// Windows' own words for an error, in the user's language.
QString windowsError(DWORD error)
{
    wchar_t* text = nullptr;
    // FormatMessageW allocates the text itself, which LocalFree releases. Language 0 lets the
    // system choose, a code without text shows its number instead, and trimmed drops the line end
    // that system messages carry.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString::number(error);
    ::LocalFree(text);
    return message;
}

// Gives the path with backslashes, as the wide string that CreateFileW and the other calls take.
std::wstring native(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

// Owns one HANDLE and closes it once, on close or on destruction. INVALID_HANDLE_VALUE marks no
// handle, and it is also what CreateFileW returns on failure, so valid() tests an open directly.
// Copying is deleted, so a handle is never closed twice.
struct Handle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE h) : handle(h) {}
    ~Handle() { close(); }
    void close()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle != INVALID_HANDLE_VALUE; }
};

// Whether a security identifier is the user's who runs the program.
bool isCurrentUser(PSID sid)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The first call only asks for the size. Any failure on the way gives false, so an owner that
    // cannot be compared is not taken to be the user.
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    const bool ok = ::GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    ::CloseHandle(token);
    return ok && ::EqualSid(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, sid);
}

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) { return ::IsWellKnownSid(sid, type); }

// The owner of an open file, and whether anyone but the owner, the
// administrators and the system may write it (its ACL's allowing entries).
FileOwner ownerFrom(HANDLE file)
{
    FileOwner owner;
    PSID ownerSid = nullptr;
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &ownerSid,
                          nullptr, &acl, nullptr, &descriptor)
        != ERROR_SUCCESS) {
        owner.othersMayWrite = true; // what cannot be seen cannot be trusted
        return owner;
    }
    owner.isUser = isCurrentUser(ownerSid);
    // isAdministrator counts the built-in Administrators group and the local SYSTEM account alike.
    owner.isAdministrator = isWellKnown(ownerSid, WinBuiltinAdministratorsSid)
                            || isWellKnown(ownerSid, WinLocalSystemSid);
    wchar_t* sidText = nullptr;
    // The owner SID in string form is the id shown in messages; if the conversion fails, id stays
    // empty.
    if (::ConvertSidToStringSidW(ownerSid, &sidText)) {
        owner.id = QString::fromWCharArray(sidText);
        ::LocalFree(sidText);
    }
    if (!acl) {
        owner.othersMayWrite = true; // no DACL: everyone may do everything
    } else {
        // Any of these rights counts as writing, including changing the ACL or owner and deleting,
        // since each lets its holder end up replacing the contents.
        const DWORD writes = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL
                             | DELETE;
        for (DWORD i = 0; i < acl->AceCount; ++i) {
            void* entry = nullptr;
            if (!::GetAce(acl, i, &entry))
                continue;
            auto* header = static_cast<ACE_HEADER*>(entry);
            // Only allowing entries that apply to this object itself are counted; deny entries,
            // other entry types and entries meant only for children are passed over.
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
                continue;
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            PSID sid = &allowed->SidStart;
            if (!(allowed->Mask & writes))
                continue;
            // Rights held by the owner, the user running the program, the administrators, SYSTEM
            // or CREATOR OWNER do not count as others'. Example: an entry giving BUILTIN\Users
            // FILE_WRITE_DATA sets othersMayWrite.
            if (::EqualSid(sid, ownerSid) || isCurrentUser(sid) || isWellKnown(sid, WinBuiltinAdministratorsSid)
                || isWellKnown(sid, WinLocalSystemSid) || isWellKnown(sid, WinCreatorOwnerSid))
                continue;
            owner.othersMayWrite = true;
            break;
        }
    }
    ::LocalFree(descriptor);
    return owner;
}

// Opens what is at the path for reading its bytes or its security, never
// through to a device: only regular files (disk files) are let through.
HANDLE openExisting(const QString& path, DWORD access, DWORD* error)
{
    // READ_CONTROL is always added so the handle can be passed to ownerFrom; with access 0 the
    // handle reads attributes and security but no data. Sharing every mode lets it open while
    // others hold the file. Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const HANDLE file = ::CreateFileW(native(path).c_str(), access | READ_CONTROL,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    *error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    return file;
}

// Chooses the message for what isRegular refused, checking in this order: folder, pipe, character
// device, then a general message.
QString notRegular(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return QStringLiteral("ファイルではなくフォルダーです。");
    if (::GetFileType(file) == FILE_TYPE_PIPE)
        return QStringLiteral("通常のファイルではなく名前付きパイプ（FIFO）です。");
    if (::GetFileType(file) == FILE_TYPE_CHAR)
        return QStringLiteral("通常のファイルではなくデバイスです。");
    return QStringLiteral("通常のファイルではありません。");
}

// Regular here means a disk file that is not a folder.
bool isRegular(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info)
           && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

namespace {

// Each call that changes the disk, announced first (file_calls.h): a hook
// of a test may fail it with an error code instead.
bool announced(FileCall call, const QString& path)
{
    // The hook's nonzero code goes to the thread's last error, so windowsError(GetLastError())
    // reports it like a failed call, and the call itself is never made.
    const int error = announceFileCall(call, path);
    if (error == 0)
        return true;
    ::SetLastError(DWORD(error));
    return false;
}

Problem missing() { return {ErrorKind::Missing, std::nullopt, QStringLiteral("ファイルがありません。")}; }

Problem linkRefused()
{
    return untrusted(QStringLiteral("リンクです。このファイルはリンクの先を読み書きしません"
                                    "（ほかのユーザーが置いたリンクのおそれがあります）。"));
}

// A missing file and a missing folder on its way both count as missing.
bool isMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Used on a handle opened with FILE_FLAG_OPEN_REPARSE_POINT, which is the link itself rather than
// what it leads to.
bool isReparsePoint(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The folder a file of the rules' trust may be in, opened and kept open
// (and so in place: it cannot be renamed or removed while open) while its
// file is used. Nothing when anyone's will do.
Result<std::shared_ptr<Handle>> openTrustedFolder(const QString& folder, Trust trust)
{
    // Under Anyone no folder is opened, and an empty pointer comes back.
    if (trust == Trust::Anyone)
        return std::shared_ptr<Handle>();
    const QString shown = QDir::toNativeSeparators(folder);
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder, and sharing without
    // FILE_SHARE_DELETE keeps it from being renamed or removed while held. The shared_ptr goes to
    // the caller, which holds the folder for as long as it keeps the Result.
    auto dir = std::make_shared<Handle>(::CreateFileW(native(folder).c_str(), READ_CONTROL | FILE_LIST_DIRECTORY,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!dir->valid()) {
        const DWORD error = ::GetLastError();
        if (isMissing(error))
            return missing();
        return reason(QStringLiteral("フォルダー「%1」を開けません（%2）。").arg(shown, windowsError(error)));
    }
    const FileOwner owner = ownerFrom(dir->handle);
    // A folder owned by neither the user nor the administrators or SYSTEM counts as someone else's
    // under either rule.
    const bool othersOwn = trust == Trust::Own ? !owner.isUser && !owner.isAdministrator
                                               : !owner.isAdministrator && !owner.isUser;
    // A folder that others may write into is refused too, since a file they put there could
    // otherwise be taken.
    if (!othersOwn && !owner.othersMayWrite)
        return dir;
    const QString what = othersOwn
                             ? QStringLiteral("フォルダー「%1」はほかのユーザー（%2）のものです。").arg(shown, owner.id)
                             : QStringLiteral("フォルダー「%1」はほかのユーザーも書き換えられます。").arg(shown);
    // The office gets officeFileFix's advice; the user is told to change the folder's security so
    // that only they may write.
    if (trust == Trust::Office)
        return untrusted(what + officeFileFix(shown));
    return untrusted(
        what
        + QStringLiteral("ほかのユーザーが置いたファイルが混じるおそれがあるため、その中のファイルは使いません。"
                         "自分だけが書けるようにしてください（フォルダーのプロパティ →［セキュリティ］）。"));
}

// Whether the file may be taken under the rules: its owner and ACL, as the
// open handle has them.
Result<void> checkTrust(const QString& path, const FileOwner& owner, Trust trust)
{
    switch (trust) {
    case Trust::Anyone:
        return {};
    case Trust::Own:
        return checkOwnFile(path, owner);
    case Trust::Office:
        if ((!owner.isAdministrator && !owner.isUser) || owner.othersMayWrite)
            return untrusted(QStringLiteral("ほかのユーザーも書き換えられます。") + officeFileFix(path));
        return {};
    }
    return {};
}

// Writes all the bytes to the file; false (the error set) when a write fails.
bool writeAll(HANDLE file, const QString& path, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a DWORD count, so each call asks for at most 64 MiB. Example: 100 MiB
        // goes as 64 MiB and then 36 MiB. A call that writes nothing sets ERROR_DISK_FULL so the
        // loop cannot spin.
        const DWORD wanted = DWORD(std::min<qsizetype>(bytes.size() - done, 64 * 1024 * 1024));
        DWORD written = 0;
        if (!announced(FileCall::Write, path) || !::WriteFile(file, bytes.data() + done, wanted, &written, nullptr))
            return false;
        if (written == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += qsizetype(written);
    }
    return true;
}

// A new temporary file beside the target, written whole and flushed to
// disk, then closed; its name goes to name. It takes the ACL of its folder.
Result<void> writeTemporary(const QString& target, QByteArrayView bytes, QString& name)
{
    HANDLE made = INVALID_HANDLE_VALUE;
    // Up to 100 random names are tried. CREATE_NEW fails with ERROR_FILE_EXISTS when something is
    // at the name, which moves on to the next; a hook refusal or any other error stops at once
    // with the last error kept. Sharing 0 keeps others from opening the file while it is written.
    for (int attempt = 0; attempt < 100 && made == INVALID_HANDLE_VALUE; ++attempt) {
        name = temporaryNameFor(target);
        if (!announced(FileCall::Create, name))
            break;
        made = ::CreateFileW(native(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
        if (made == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (made == INVALID_HANDLE_VALUE)
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("一時ファイルを作れません（%1）。").arg(windowsError(::GetLastError()))};
    Handle file(made);
    QString failed;
    if (!writeAll(file.handle, name, bytes))
        failed = QStringLiteral("書き込みに失敗しました（%1）。");
    else if (!announced(FileCall::Sync, name) || !::FlushFileBuffers(file.handle))
        failed = QStringLiteral("ディスクに書き出せません（%1）。");
    // On success the Handle closes the file as it goes out of scope, before the caller moves it.
    if (failed.isEmpty())
        return {};
    // The error is read before closing and deleting can change it. The handle is closed first,
    // since a file still open without shared delete cannot be removed.
    const DWORD error = ::GetLastError();
    file.close();
    if (announced(FileCall::Remove, name))
        ::DeleteFileW(native(name).c_str());
    return Problem{ErrorKind::CannotWrite, std::nullopt, failed.arg(windowsError(error))};
}

} // namespace

// Holds the checked folder open, in folder, until the read ends, then opens the file by its full
// path and checks it on the handle. Under Links::Refuse the link itself is opened, rather than
// what it leads to, and refused. Owner and ACL come from the same handle that is read.
Result<FileOwner> readFileInPieces(const QString& path, const ReadRules& rules,
                                   const std::function<bool(QByteArrayView piece)>& piece)
{
    const Result<std::shared_ptr<Handle>> folder = openTrustedFolder(QFileInfo(path).absolutePath(), rules.trust);
    if (!folder.ok())
        return folder.problem();
    const Handle file(::CreateFileW(
        native(path).c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | (rules.links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (isMissing(error))
            return missing();
        // A folder cannot be opened as a file and gives access denied; that case gets the folder
        // message.
        if (error == ERROR_ACCESS_DENIED && QFileInfo(path).isDir())
            return reason(QStringLiteral("ファイルではなくフォルダーです。"));
        return reason(QStringLiteral("ファイルを開けません（%1）。").arg(windowsError(error)));
    }
    if (rules.links == Links::Refuse && isReparsePoint(file.handle))
        return linkRefused();
    if (!isRegular(file.handle))
        return reason(notRegular(file.handle));
    const FileOwner owner = ownerFrom(file.handle);
    if (const Result<void> trusted = checkTrust(path, owner, rules.trust); !trusted.ok())
        return trusted.problem();
    char chunk[64 * 1024];
    qint64 done = 0;
    // Reads in 64 KiB pieces until rules.limit bytes, end of file, or piece returns false. On a
    // read error the Handle closes the file as the function returns.
    while (done < rules.limit) {
        const DWORD wanted = DWORD(std::min<qint64>(qint64(sizeof chunk), rules.limit - done));
        DWORD got = 0;
        if (!::ReadFile(file.handle, chunk, wanted, &got, nullptr))
            return reason(QStringLiteral("ファイルを読み込めません（%1）。").arg(windowsError(::GetLastError())));
        if (got == 0)
            break;
        done += got;
        if (!piece(QByteArrayView(chunk, qsizetype(got))))
            break;
    }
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
    // Example: with limit 0, one byte is asked for; a non-empty file then reads one byte, so
    // truncated is true and the bytes are emptied.
    file.truncated = file.bytes.size() > rules.limit;
    if (file.truncated)
        file.bytes.truncate(qsizetype(rules.limit));
    return file;
}

Result<FileBytes> readOfficeFile(const QString& folder, const QString& name, qint64 limit)
{
    // Office files are joined with '/' and read under Office trust, following links.
    return readFile(folder + u'/' + name, {limit, Trust::Office, Links::Follow});
}

Result<void> checkOfficeFolder(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const Handle dir(::CreateFileW(native(folder).c_str(), READ_CONTROL | FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!dir.valid()) {
        const DWORD error = ::GetLastError();
        if (isMissing(error))
            return missing();
        return reason(QStringLiteral("フォルダー「%1」を開けません（%2）。").arg(shown, windowsError(error)));
    }
    // Every user takes the office's files from a folder of the administrators' alone.
    const FileOwner owner = ownerFrom(dir.handle);
    // Passes only a folder owned by the administrators or SYSTEM that no one else may write.
    // Unlike Office trust for a file's folder, the user's own folder is not enough.
    if (owner.isAdministrator && !owner.othersMayWrite)
        return {};
    // Once the owner check has passed, the remaining problem can only be write access by others.
    const QString what =
        !owner.isAdministrator
            ? QStringLiteral("フォルダー「%1」は管理者ではないユーザー（%2）のものです。").arg(shown, owner.id)
            : QStringLiteral("フォルダー「%1」はほかのユーザーも書き換えられます。").arg(shown);
    return untrusted(what + QStringLiteral("このままでは、どのユーザーのミルトアもこのフォルダーの設定を使いません。")
                     + officeFileFix(shown));
}

Result<void> checkOwnFolder(const QString& folder)
{
    const Result<std::shared_ptr<Handle>> dir = openTrustedFolder(folder, Trust::Own);
    if (!dir.ok())
        return dir.problem();
    // The folder's Handle closes as dir goes out of scope on return.
    return {};
}

Result<void> checkSaveTarget(const QString& path, Links links)
{
    // These are the path's own attributes, a link's rather than its target's. Any failure to read
    // them is taken as nothing there.
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {}; // nothing there: a new file
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (links == Links::Refuse)
            return reason(
                QStringLiteral("リンクです。リンクの先には書きません。リンクを消すか、ほかの名前にしてください。"));
        // With links followed, openExisting goes through the link, and the target must exist and
        // be a regular file.
        DWORD error = 0;
        const Handle target(openExisting(path, 0, &error));
        if (!target.valid())
            return reason(QStringLiteral("リンク先がありません。"));
        if (!isRegular(target.handle))
            return reason(QStringLiteral("リンク先が%1").arg(notRegular(target.handle)));
        return {};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return reason(QStringLiteral("ファイルではなくフォルダーです。"));
    // Anything else that is not a folder passes here.
    return {};
}

Result<void> saveWholeFile(const QString& path, QByteArrayView bytes, const SaveRules& rules)
{
    if (const Result<void> target = checkSaveTarget(path, rules.links); !target.ok())
        return Problem{ErrorKind::CannotWrite, std::nullopt, target.problem().message};
    // A link (when links are followed) stays, and the file it leads to is
    // replaced. The new file takes the ACL of its folder: the user's
    // profile's for the user's files, %ProgramData%'s for the office's.
    QString target = path;
    // INVALID_FILE_ATTRIBUTES has every bit set, so a path with nothing there also takes this
    // branch; canonicalFilePath of a missing file is empty, and the path is then kept. Resolving a
    // link makes the move replace the file it leads to.
    if (::GetFileAttributesW(native(path).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        if (!resolved.isEmpty())
            target = resolved;
    }
    QString temporary;
    if (const Result<void> written = writeTemporary(target, bytes, temporary); !written.ok())
        return written;
    // MOVEFILE_REPLACE_EXISTING lets the move replace the target in one step, and
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on disk. On failure the
    // temporary is deleted if the hook allows.
    if (!announced(FileCall::Rename, target)
        || !::MoveFileExW(native(temporary).c_str(), native(target).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        if (announced(FileCall::Remove, temporary))
            ::DeleteFileW(native(temporary).c_str());
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("ファイルを置き換えられません（%1）。").arg(windowsError(error))};
    }
    return {};
}

Result<Install> createNewFile(const QString& path, const QByteArray& bytes)
{
    // Written under a name of its own beside the path and closed, then moved
    // to the path: a move without MOVEFILE_REPLACE_EXISTING never replaces
    // what is there.
    QString temporary;
    if (const Result<void> written = writeTemporary(path, bytes, temporary); !written.ok())
        return written.problem();
    // The move is announced as FileCall::Link, the call that stands for putting a name in place
    // without replacing anything.
    if (!announced(FileCall::Link, path)
        || !::MoveFileExW(native(temporary).c_str(), native(path).c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        if (announced(FileCall::Remove, temporary))
            ::DeleteFileW(native(temporary).c_str());
        // Both error codes for an existing name become AlreadyThere, after the temporary has been
        // deleted.
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return Install::AlreadyThere;
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("ファイルを置けません（%1）。").arg(windowsError(error))};
    }
    return Install::PutInPlace;
}

Result<void> appendToFile(const QString& path, QByteArray bytes, const AppendRules& rules)
{
    const Result<std::shared_ptr<Handle>> folder = openTrustedFolder(QFileInfo(path).absolutePath(), rules.trust);
    if (!folder.ok())
        return folder.problem();
    // Written at the end under the lock below (not FILE_APPEND_DATA, so that
    // a write cut short can be taken back). A new file takes the ACL of its
    // folder, the user's own.
    const bool mayMake = !rules.start.isEmpty();
    // With rules.start set the file may be made, so creation is announced, and a refusal stops the
    // append even when the file already exists.
    if (mayMake && !announced(FileCall::Create, path))
        return reason(QStringLiteral("ファイルを作れません（%1）。").arg(windowsError(::GetLastError())));
    // OPEN_ALWAYS makes the file if it is missing and opens it otherwise. GENERIC_READ is for
    // reading the head and tail, and all three share modes let other readers and appenders open
    // the file alongside.
    const Handle file(::CreateFileW(native(path).c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    mayMake ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        return isMissing(error) ? missing()
                                : reason(QStringLiteral("ファイルを開けません（%1）。").arg(windowsError(error)));
    }
    if (!isRegular(file.handle))
        return reason(QStringLiteral("通常のファイルではありません。"));
    if (const Result<void> trusted = checkTrust(path, ownerFrom(file.handle), rules.trust); !trusted.ok())
        return trusted.problem();
    // The other program appending at this moment is waited for, briefly: a
    // lock on the whole of the file's possible length.
    OVERLAPPED whole{};
    bool locked = false;
    // Up to 100 tries 10 ms apart, about a second; if the lock is still held elsewhere, the append
    // goes on unlocked and nothing is unlocked at the end. The zeroed OVERLAPPED starts the range
    // at offset 0, and MAXDWORD in both halves makes it the longest length.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::LockFileEx(file.handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                         &whole)) {
            locked = true;
            break;
        }
        ::Sleep(10);
    }
    // The size is read after the lock, since another appender may have grown the file; it is both
    // the offset written at and the length cut back to.
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file.handle, &size);
    // Reads length bytes at offset without moving the file pointer, with the 64-bit offset split
    // into its low and high 32 bits. Example: offset 5000000000 gives OffsetHigh 1 and Offset
    // 705032704. A failed read gives an empty array.
    auto readAt = [&file](qint64 offset, qint64 length) {
        QByteArray read(qsizetype(length), Qt::Uninitialized);
        OVERLAPPED at{};
        at.Offset = DWORD(offset & 0xFFFFFFFF);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD got = 0;
        if (!::ReadFile(file.handle, read.data(), DWORD(length), &got, &at))
            got = 0;
        read.truncate(qsizetype(got));
        return read;
    };
    // An empty file, new or not, gets rules.start first. Otherwise head and tail are the first and
    // last min(size, 8192) bytes, which are the same bytes for a file of 8192 bytes or fewer.
    if (size.QuadPart == 0) {
        bytes.prepend(rules.start);
    } else {
        const qint64 length = std::min<qint64>(size.QuadPart, 8192);
        const QByteArray head = readAt(0, length);
        const QByteArray tail = readAt(size.QuadPart - length, length);
        if (rules.before)
            bytes.prepend(rules.before(head, tail));
        // Prepended last, lineEnd comes first, ahead of what rules.before made, so the new text
        // starts on a fresh line.
        if (!tail.isEmpty() && !tail.endsWith('\n'))
            bytes.prepend(rules.lineEnd);
    }
    OVERLAPPED end{};
    end.Offset = DWORD(size.QuadPart & 0xFFFFFFFF);
    end.OffsetHigh = DWORD(size.QuadPart >> 32);
    DWORD written = 0;
    bool wrote = announced(FileCall::Write, path)
                 && ::WriteFile(file.handle, bytes.constData(), DWORD(bytes.size()), &written, &end);
    DWORD error = ::GetLastError();
    std::optional<QString> cut;
    // Only a write that put some but not all bytes is cut back; one that put none needs no cutting
    // and fails through wrote. Cutting moves the file pointer to the old size and ends the file
    // there.
    if (written != DWORD(bytes.size()) && written > 0) {
        const bool takenBack = announced(FileCall::Truncate, path)
                               && ::SetFilePointerEx(file.handle, size, nullptr, FILE_BEGIN)
                               && ::SetEndOfFile(file.handle);
        cut = takenBack ? shortWriteTakenBack() : shortWriteLeft(windowsError(::GetLastError()));
    }
    // On disk before the caller goes on (and removes what the line stands for).
    if (wrote && !cut && !(announced(FileCall::Sync, path) && ::FlushFileBuffers(file.handle))) {
        // A failed flush turns a full write into a failure, reported with its own code.
        error = ::GetLastError();
        wrote = false;
    }
    // The lock is released only if it was taken.
    if (locked)
        ::UnlockFileEx(file.handle, 0, MAXDWORD, MAXDWORD, &whole);
    // The message for a cut-short write wins over the general write failure.
    if (cut)
        return Problem{ErrorKind::CannotWrite, std::nullopt, *cut};
    if (!wrote)
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("書き込みに失敗しました（%1）。").arg(windowsError(error))};
    return {};
}

// A file already gone counts as removed.
Result<void> removeFile(const QString& path)
{
    if (announced(FileCall::Remove, path) && ::DeleteFileW(native(path).c_str()))
        return {};
    const DWORD error = ::GetLastError();
    if (isMissing(error))
        return {};
    return Problem{ErrorKind::CannotWrite, std::nullopt,
                   QStringLiteral("ファイルを削除できません（%1）。").arg(windowsError(error))};
}

namespace {

// The office folder's owner and ACL, as the installer leaves them: the
// administrators own it, they and the system may do everything, the users
// read; nothing inherited from above (%ProgramData% lets every user add
// files), and all of it handed down to what is made inside. Named by
// well-known SIDs, whatever the language of Windows. Only an administrator
// (elevated) may give a folder to the administrators: anyone else is
// refused here, before making anything.
constexpr wchar_t kOfficeFolderAcl[] = L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// Makes one folder. Owner folders get default security, inherited from the folder above, while
// Everyone folders get the ACL from kOfficeFolderAcl. A folder already there counts as made and
// keeps its own ACL.
bool makeFolder(const QString& folder, FolderReaders readers)
{
    if (!announced(FileCall::MakeFolder, folder))
        return false;
    if (readers == FolderReaders::Owner)
        return ::CreateDirectoryW(native(folder).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(kOfficeFolderAcl, SDDL_REVISION_1, &descriptor,
                                                                nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const bool made = ::CreateDirectoryW(native(folder).c_str(), &attributes);
    // The create's error is kept across LocalFree and set again, so the caller's GetLastError
    // still reports the create.
    const DWORD error = ::GetLastError();
    ::LocalFree(descriptor);
    ::SetLastError(error);
    return made || error == ERROR_ALREADY_EXISTS;
}

} // namespace

Result<void> makeFolders(const QString& folder, FolderReaders readers)
{
    // The user's folders inherit the ACL of the user's profile folder,
    // which only the user, the administrators and the system may use; the
    // office's are made with the installer's ACL.
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Walks up from the folder until it reaches one that exists, prepending each missing one, so
    // the list runs top-down. Example: making C:/a/b/c where only C:/a exists gives C:/a/b, then
    // C:/a/b/c. At the root absolutePath returns the same path, and the walk stops.
    QStringList missing;
    for (QString at = absolute; !QFileInfo(at).isDir();) {
        missing.prepend(at);
        const QString above = QFileInfo(at).absolutePath();
        if (above == at)
            break;
        at = above;
    }
    // The folders are made in order, and the first failure reports that folder with the last
    // error.
    for (const QString& at : std::as_const(missing)) {
        if (!makeFolder(at, readers))
            return Problem{ErrorKind::CannotWrite, std::nullopt,
                           QStringLiteral("フォルダー「%1」を作れません（%2）。")
                               .arg(QDir::toNativeSeparators(at), windowsError(::GetLastError()))};
    }
    return {};
}

// Accepts a file owned by the user, the administrators or SYSTEM that no one else may write; the
// advice points to the file's security settings in Explorer.
Result<void> checkOwnFile(const QString& path, const FileOwner& owner, const QString&)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!owner.isUser && !owner.isAdministrator)
        return untrusted(
            QStringLiteral("「%1」はほかのユーザー（%2）のファイルです。自分のファイルにしてください"
                           "（エクスプローラーでファイルのプロパティ →［セキュリティ］→［詳細設定］の所有者）。")
                .arg(shown, owner.id));
    if (owner.othersMayWrite)
        return untrusted(QStringLiteral("「%1」はほかのユーザーも書き換えられます。自分だけが書けるようにしてください"
                                        "（ファイルのプロパティ →［セキュリティ］）。")
                             .arg(shown));
    return {};
}

// Advice to give the file to the Administrators and take away others' write; it is the same for
// every path.
QString officeFileFix(const QString&)
{
    return QStringLiteral("Administrators の所有にし、ほかのユーザーが書けないようにしてください"
                          "（ファイルのプロパティ →［セキュリティ］）。");
}

// Returns nullopt when the path cannot be opened, a folder included; openExisting follows links.
std::optional<FileOwner> ownerOf(const QString& path)
{
    DWORD error = 0;
    const Handle file(openExisting(path, 0, &error));
    if (!file.valid())
        return std::nullopt;
    return ownerFrom(file.handle);
}

// The same volume serial and file index means the same file, hard links included. The result is
// false if either path cannot be opened or examined.
bool sameFile(const QString& a, const QString& b)
{
    DWORD error = 0;
    const Handle first(openExisting(a, 0, &error));
    const Handle second(openExisting(b, 0, &error));
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION two{};
    return first.valid() && second.valid() && ::GetFileInformationByHandle(first.handle, &one)
           && ::GetFileInformationByHandle(second.handle, &two) && one.dwVolumeSerialNumber == two.dwVolumeSerialNumber
           && one.nFileIndexHigh == two.nFileIndexHigh && one.nFileIndexLow == two.nFileIndexLow;
}

} // namespace base
