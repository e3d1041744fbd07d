/*
 * Takes an exclusive, non-waiting lock on a file opened or made with CreateFileW, announcing the
 * Create call first so a test can refuse it; Held keeps the handle, and closing it in the
 * destructor releases the lock.
 */
#include "base/file_lock.h"
#include "base/file_calls.h"

#include <windows.h>

namespace base {

struct FileLock::Held {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

std::unique_ptr<FileLock> FileLock::take(const QString& path)
{
    if (announceFileCall(FileCall::Create, path) != 0)
        return nullptr;
    // Open for others to read and delete, locked by its first byte's range.
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    // Zeroed, so the locked range starts at offset 0; with length 1 low and 0 high it covers byte
    // 0 alone.
    OVERLAPPED first{};
    // With FAIL_IMMEDIATELY, a lock held elsewhere returns false at once instead of waiting, and
    // the handle is closed before returning nothing.
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first)) {
        ::CloseHandle(handle);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(std::make_unique<Held>(Held{handle})));
}

FileLock::FileLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}

FileLock::~FileLock() { ::CloseHandle(held_->handle); }

} // namespace base
