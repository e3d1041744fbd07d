#pragma once

// Careful access to the program's own files: what is at a path is read or
// replaced only when it is a regular file (or a link that leads to one), a
// FIFO or a device at the path can never hold the program up, and the
// folders the program makes are its user's alone.

#include <QByteArray>
#include <QString>

#include <optional>

#include "base/result.h"

namespace base {

// Who could have written a file: what trusting it depends on.
struct FileOwner {
    bool isUser = false;          // the user who runs the program
    bool isAdministrator = false; // the system's own (root)
    bool othersMayWrite = false;  // its group or other users may write it
    QString id;                   // the owner as the system names it, for messages ("1001")
};

struct FileBytes {
    QByteArray bytes;       // at most the limit asked for
    bool truncated = false; // the file goes on past the limit
    FileOwner owner;        // of the file that was read
};

// Reads a regular file whole, or its first limit bytes. The file is opened
// without blocking and refused unless it is a regular file. On failure the
// problem's message is the reason alone ("ファイルがありません。"), for the
// caller to put in its own sentence; its kind is Missing when nothing is at
// the path.
Result<FileBytes> readRegularFile(const QString& path, qint64 limit);

// Reads the file name in an office folder (miltoa/ in a folder of
// $XDG_CONFIG_DIRS, %ProgramData%\miltoa) as readRegularFile does, when only
// the administrator (or the user) could have put it there: the folder and
// the file belong to the administrator or to the user, the folder cannot be
// written by others, the file by neither its group nor others. The owner
// and the mode are those of the folder and the file actually read, never
// looked up again by their names. The problem's kind is Missing when the
// folder or the file is not there (nothing to take from this folder),
// Untrusted when the folder or the file may have come from someone else
// (the message says which and the administrator's fix); its message is the
// reason alone.
Result<FileBytes> readOfficeFile(const QString& folder, const QString& name, qint64 limit);

// Whether a save may replace what is at path: nothing, a regular file, or a
// link that leads to a regular file. The problem's message is the reason alone.
Result<void> checkSaveTarget(const QString& path);

enum class Install {
    PutInPlace,  // the default is at the path now
    AlreadyThere, // something was there and is left as it was
};

// Puts a new file at path holding the bytes, whole or not at all, readable
// and writable by its owner alone: it is written under a temporary name in
// the same folder and then linked to its own, which never replaces anything
// (AlreadyThere when something is at the path, even one that another
// process put there meanwhile). The folder must exist. The problem's
// message is the reason alone.
Result<Install> createNewFile(const QString& path, const QByteArray& bytes);

// Appends the bytes to the regular file at path with a single write, under
// an exclusive lock that two programs appending at once take in turn (a
// file the other is growing could look as if it ended inside a line). When
// the file does not end in "\n" (a write cut short by a crash), lineEnd
// goes first, so that the bytes start on a line of their own. A write cut
// short (a full disk, a file size limit) is taken back under the same lock:
// the file ends where it ended before, and the problem says so.
//
// With a start (a header), a missing file is made, readable and writable
// by its owner alone whatever the umask, and a file that is empty (made
// just now, or left empty) gets the start first, in the same write: a file
// is never seen without its start, and nothing else is left in the folder
// whenever the program is stopped. Without one, a missing file is a
// problem. The problem's message is the reason alone.
Result<void> appendOnALineOfItsOwn(const QString& path, QByteArray bytes, const QByteArray& lineEnd,
                                   const QByteArray& start = {});

// Who may use the folders that makeFolders makes.
enum class FolderReaders {
    Owner,    // its owner alone (0700): the user's own folders
    Everyone, // everyone may read and enter, its owner alone write (0755):
              // the office's, which every user's first start reads
};

// Makes the folder and any missing folders above it, each for the readers
// given, whatever the umask. With Everyone, the folder itself (made now or
// already there) is also opened to everyone's reading when its owner runs
// this: an office folder that its administrator once made theirs alone.
Result<void> makeFolders(const QString& folder, FolderReaders readers = FolderReaders::Owner);

// Why a file that others could change is not to be trusted as it is (owned
// by another user, or writable by its group or by others), with a fix the
// user can carry out; empty when it is the user's own. replaceHow: how the
// user puts a file of their own in place of one another user (root, say)
// owns; by default a copy of it that takes its place.
Result<void> checkOwnFile(const QString& path, const FileOwner& owner, const QString& replaceHow = {});

// How an administrator makes an office-wide file theirs alone, in the
// system's own terms, for a message about the file at the path.
QString officeFileFix(const QString& path);

// The owner of what is at the path (following a link); nothing when
// nothing is there.
std::optional<FileOwner> ownerOf(const QString& path);

// Whether the two paths name one existing file.
bool sameFile(const QString& a, const QString& b);

} // namespace base
