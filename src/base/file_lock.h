#pragma once

#include <QString>

#include <memory>

namespace base {

// An exclusive lock on a file, held while the object lives and given up
// by the system when the process ends, however it ends: the sign that a
// running program still owns what the lock stands for. The file is made
// (its owner's alone) when it is missing; it is not removed.
class FileLock {
public:
    // The lock on the file at path, or nothing when another holder has it
    // or the file cannot be opened.
    static std::unique_ptr<FileLock> take(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    struct Held;
    explicit FileLock(std::unique_ptr<Held> held);
    std::unique_ptr<Held> held_;
};

} // namespace base
