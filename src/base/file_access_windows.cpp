#include "base/file_access.h"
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

Problem reason(const QString& detail) { return {ErrorKind::CannotOpen, std::nullopt, detail}; }

Problem untrusted(const QString& detail) { return {ErrorKind::Untrusted, std::nullopt, detail}; }

// Windows' own words for an error, in the user's language.
QString windowsError(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString::number(error);
    ::LocalFree(text);
    return message;
}

std::wstring native(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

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
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    const bool ok = ::GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    ::CloseHandle(token);
    return ok && ::EqualSid(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, sid);
}

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    return ::IsWellKnownSid(sid, type);
}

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
    owner.isAdministrator =
        isWellKnown(ownerSid, WinBuiltinAdministratorsSid) || isWellKnown(ownerSid, WinLocalSystemSid);
    wchar_t* sidText = nullptr;
    if (::ConvertSidToStringSidW(ownerSid, &sidText)) {
        owner.id = QString::fromWCharArray(sidText);
        ::LocalFree(sidText);
    }
    if (!acl) {
        owner.othersMayWrite = true; // no DACL: everyone may do everything
    } else {
        const DWORD writes = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE
                             | GENERIC_ALL | DELETE;
        for (DWORD i = 0; i < acl->AceCount; ++i) {
            void* entry = nullptr;
            if (!::GetAce(acl, i, &entry))
                continue;
            auto* header = static_cast<ACE_HEADER*>(entry);
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
                continue;
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            PSID sid = &allowed->SidStart;
            if (!(allowed->Mask & writes))
                continue;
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
    const HANDLE file = ::CreateFileW(native(path).c_str(), access | READ_CONTROL,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    *error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    return file;
}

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

bool isRegular(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info)
           && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

Result<FileBytes> readRegularFile(const QString& path, qint64 limit)
{
    DWORD error = 0;
    const Handle file(openExisting(path, GENERIC_READ, &error));
    if (!file.valid()) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Problem{ErrorKind::Missing, std::nullopt, QStringLiteral("ファイルがありません。")};
        if (error == ERROR_ACCESS_DENIED && QFileInfo(path).isDir())
            return reason(QStringLiteral("ファイルではなくフォルダーです。"));
        return reason(QStringLiteral("ファイルを開けません（%1）。").arg(windowsError(error)));
    }
    if (!isRegular(file.handle))
        return reason(notRegular(file.handle));
    FileBytes read;
    read.owner = ownerFrom(file.handle);
    char chunk[64 * 1024];
    while (read.bytes.size() <= limit) {
        const DWORD wanted = DWORD(std::min<qint64>(qint64(sizeof chunk), limit + 1 - read.bytes.size()));
        DWORD got = 0;
        if (!::ReadFile(file.handle, chunk, wanted, &got, nullptr))
            return reason(QStringLiteral("ファイルを読み込めません（%1）。").arg(windowsError(::GetLastError())));
        if (got == 0)
            break;
        read.bytes.append(chunk, qsizetype(got));
    }
    read.truncated = read.bytes.size() > limit;
    if (read.truncated)
        read.bytes.truncate(qsizetype(limit));
    return read;
}

Result<FileBytes> readOfficeFile(const QString& folder, const QString& name, qint64 limit)
{
    // The folder stays open (and so in place: it cannot be renamed or
    // removed while open) while the file in it is read.
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const Handle dir(::CreateFileW(native(folder).c_str(), READ_CONTROL | FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!dir.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Problem{ErrorKind::Missing, std::nullopt, QStringLiteral("ファイルがありません。")};
        return reason(QStringLiteral("フォルダー「%1」を開けません（%2）。").arg(shownFolder, windowsError(error)));
    }
    const FileOwner folderOwner = ownerFrom(dir.handle);
    if ((!folderOwner.isAdministrator && !folderOwner.isUser) || folderOwner.othersMayWrite)
        return untrusted(QStringLiteral("フォルダー「%1」はほかのユーザーも書き換えられます。").arg(shownFolder)
                         + officeFileFix(shownFolder));
    const QString path = folder + u'/' + name;
    const Result<FileBytes> read = readRegularFile(path, limit);
    if (!read.ok())
        return read;
    const FileOwner& owner = read.value().owner;
    if ((!owner.isAdministrator && !owner.isUser) || owner.othersMayWrite)
        return untrusted(QStringLiteral("ほかのユーザーも書き換えられます。") + officeFileFix(path));
    return read;
}

Result<void> checkSaveTarget(const QString& path)
{
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {}; // nothing there: a new file
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return reason(QStringLiteral("ファイルではなくフォルダーです。"));
    return {};
}

Result<Install> createNewFile(const QString& path, const QByteArray& bytes)
{
    // Written under a name of its own beside the path and closed, then moved
    // to the path: a move without MOVEFILE_REPLACE_EXISTING never replaces
    // what is there.
    const QString temporary =
        path + QStringLiteral(".%1.tmp").arg(QString::number(::GetCurrentProcessId()) + u'-'
                                             + QString::number(::GetTickCount64()));
    {
        Handle file(::CreateFileW(native(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            return Problem{ErrorKind::CannotWrite, std::nullopt,
                           QStringLiteral("一時ファイルを作れません（%1）。").arg(windowsError(::GetLastError()))};
        DWORD written = 0;
        if (!::WriteFile(file.handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr)
            || written != DWORD(bytes.size()) || !::FlushFileBuffers(file.handle)) {
            const DWORD error = ::GetLastError();
            file.close();
            ::DeleteFileW(native(temporary).c_str());
            return Problem{ErrorKind::CannotWrite, std::nullopt,
                           QStringLiteral("書き込みに失敗しました（%1）。").arg(windowsError(error))};
        }
    }
    if (!::MoveFileExW(native(temporary).c_str(), native(path).c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(native(temporary).c_str());
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return Install::AlreadyThere;
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("ファイルを置けません（%1）。").arg(windowsError(error))};
    }
    return Install::PutInPlace;
}

Result<void> appendOnALineOfItsOwn(const QString& path, QByteArray bytes, const QByteArray& lineEnd,
                                   const QByteArray& start)
{
    // Written at the end under the lock below (not FILE_APPEND_DATA, so that
    // a write cut short can be taken back). A new file takes the ACL of its
    // folder, the user's own.
    const Handle file(::CreateFileW(native(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    start.isEmpty() ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return reason(QStringLiteral("ファイルを開けません（%1）。").arg(windowsError(::GetLastError())));
    if (!isRegular(file.handle))
        return reason(QStringLiteral("通常のファイルではありません。"));
    // The other program appending at this moment is waited for, briefly: a
    // lock on the whole of the file's possible length.
    OVERLAPPED whole{};
    bool locked = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::LockFileEx(file.handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                         &whole)) {
            locked = true;
            break;
        }
        ::Sleep(10);
    }
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file.handle, &size);
    if (size.QuadPart == 0) {
        bytes.prepend(start);
    } else {
        OVERLAPPED at{};
        at.Offset = DWORD((size.QuadPart - 1) & 0xFFFFFFFF);
        at.OffsetHigh = DWORD((size.QuadPart - 1) >> 32);
        char last = '\n';
        DWORD got = 0;
        if (::ReadFile(file.handle, &last, 1, &got, &at) && got == 1 && last != '\n')
            bytes.prepend(lineEnd);
    }
    OVERLAPPED end{};
    end.Offset = DWORD(size.QuadPart & 0xFFFFFFFF);
    end.OffsetHigh = DWORD(size.QuadPart >> 32);
    DWORD written = 0;
    const bool wrote = ::WriteFile(file.handle, bytes.constData(), DWORD(bytes.size()), &written, &end);
    const DWORD error = ::GetLastError();
    std::optional<QString> cut;
    if (written != DWORD(bytes.size()) && written > 0) {
        const bool takenBack = ::SetFilePointerEx(file.handle, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.handle);
        cut = takenBack ? shortWriteTakenBack() : shortWriteLeft(windowsError(::GetLastError()));
    }
    if (locked)
        ::UnlockFileEx(file.handle, 0, MAXDWORD, MAXDWORD, &whole);
    if (cut)
        return Problem{ErrorKind::CannotWrite, std::nullopt, *cut};
    if (!wrote)
        return Problem{ErrorKind::CannotWrite, std::nullopt,
                       QStringLiteral("書き込みに失敗しました（%1）。").arg(windowsError(error))};
    return {};
}

Result<void> makeFolders(const QString& folder, FolderReaders)
{
    // The folders inherit the ACL of the user's profile folder, which only
    // the user, the administrators and the system may use.
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(absolute).isDir() || QDir().mkpath(absolute))
        return {};
    return Problem{ErrorKind::CannotWrite, std::nullopt,
                   QStringLiteral("フォルダー「%1」を作れません（%2）。")
                       .arg(QDir::toNativeSeparators(absolute), windowsError(::GetLastError()))};
}

Result<void> checkOwnFile(const QString& path, const FileOwner& owner, const QString&)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!owner.isUser && !owner.isAdministrator)
        return untrusted(QStringLiteral("「%1」はほかのユーザー（%2）のファイルです。自分のファイルにしてください"
                                        "（エクスプローラーでファイルのプロパティ →［セキュリティ］→［詳細設定］の所有者）。")
                             .arg(shown, owner.id));
    if (owner.othersMayWrite)
        return untrusted(QStringLiteral("「%1」はほかのユーザーも書き換えられます。自分だけが書けるようにしてください"
                                        "（ファイルのプロパティ →［セキュリティ］）。")
                             .arg(shown));
    return {};
}

QString officeFileFix(const QString&)
{
    return QStringLiteral("Administrators の所有にし、ほかのユーザーが書けないようにしてください"
                          "（ファイルのプロパティ →［セキュリティ］）。");
}

std::optional<FileOwner> ownerOf(const QString& path)
{
    DWORD error = 0;
    const Handle file(openExisting(path, 0, &error));
    if (!file.valid())
        return std::nullopt;
    return ownerFrom(file.handle);
}

bool sameFile(const QString& a, const QString& b)
{
    DWORD error = 0;
    const Handle first(openExisting(a, 0, &error));
    const Handle second(openExisting(b, 0, &error));
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION two{};
    return first.valid() && second.valid() && ::GetFileInformationByHandle(first.handle, &one)
           && ::GetFileInformationByHandle(second.handle, &two)
           && one.dwVolumeSerialNumber == two.dwVolumeSerialNumber && one.nFileIndexHigh == two.nFileIndexHigh
           && one.nFileIndexLow == two.nFileIndexLow;
}

} // namespace base
