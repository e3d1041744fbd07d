#include "base/file_lock.h"
#include "base/file_calls.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

struct FileLock::Held {
    int fd = -1;
};

std::unique_ptr<FileLock> FileLock::take(const QString& path)
{
    if (announceFileCall(FileCall::Create, path) != 0)
        return nullptr;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          0600);
    if (fd < 0)
        return nullptr;
    // flock: held by the open file, so a second holder in this same process
    // is refused as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(std::make_unique<Held>(Held{fd})));
}

FileLock::FileLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}

FileLock::~FileLock() { ::close(held_->fd); }

} // namespace base
