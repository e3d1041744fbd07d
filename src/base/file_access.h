#pragma once

// Careful access to the program's own files: what is at a path is read or
// replaced only when it is a regular file (or a link that leads to one), a
// FIFO or a device at the path can never hold the program up, and the
// folders the program makes are its user's alone.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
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

// Whom a file must come from to be taken.
enum class Trust {
    Anyone, // whoever wrote it: the caller judges the owner it is given
    // The user's own: the folder it is in and the file belong to the user,
    // and neither can be written by the group or others (the record, a
    // meeting in progress: what the program appends or recovers).
    Own,
    // The office's: the folder and the file belong to the administrator
    // (or the user), the folder cannot be written by others, the file by
    // neither its group nor others.
    Office,
};

// What a link at a file's path means.
enum class Links {
    Follow, // the file it leads to (the user's own link, in the user's own folder)
    Refuse, // nothing: a link there is refused (outputs, the office's files, files that others could plant)
};

struct ReadRules {
    qint64 limit = 0; // read no more than this
    Trust trust = Trust::Anyone;
    Links links = Links::Follow;
};

// Reads a regular file a piece at a time, handing each piece on in order
// until the limit or the end; piece returns false to stop early. The file
// is opened without blocking (a FIFO or a device at the path never holds
// the program up) and refused unless it is a regular file. The owner and
// the mode judged are those of the folder and the file actually open,
// never looked up again by their names. On failure the problem's message
// is the reason alone, for the caller to put in its own sentence; its kind
// is Missing when nothing is at the path, Untrusted when the folder or the
// file may have come from someone the rules do not trust (the message then
// names what and how to fix it).
Result<FileOwner> readFileInPieces(const QString& path, const ReadRules& rules,
                                   const std::function<bool(QByteArrayView piece)>& piece);

// Reads a regular file whole, or its first rules.limit bytes, as
// readFileInPieces does.
Result<FileBytes> readFile(const QString& path, const ReadRules& rules);

// readFile of anyone's file, following links.
inline Result<FileBytes> readRegularFile(const QString& path, qint64 limit) { return readFile(path, {limit}); }

// readFile of the file name in an office folder (miltoa/ in a folder of
// $XDG_CONFIG_DIRS, %ProgramData%\miltoa), taken only when only the
// administrator (or the user) could have put it there.
Result<FileBytes> readOfficeFile(const QString& folder, const QString& name, qint64 limit);

// Whether users would take files from the folder as the office's: it is
// there, and Trust::Office's rule holds for it. The message says what is
// wrong and the administrator's fix.
Result<void> checkOfficeFolder(const QString& folder);

// Whether the folder is the user's alone (Trust::Own's rule): theirs, and
// writable by neither its group nor others. The message says what is wrong
// and the user's fix.
Result<void> checkOwnFolder(const QString& folder);

// Whether a save may replace what is at path: nothing, a regular file, or
// (when links are followed) a link that leads to a regular file. The
// problem's message is the reason alone.
Result<void> checkSaveTarget(const QString& path, Links links = Links::Follow);

// The permissions of a file made by saveWholeFile.
enum class NewFile {
    OwnerAlone,    // readable and writable by its owner alone (0600), whatever the umask
    EveryoneReads, // its owner writes, everyone reads (0644), whatever the umask: the office's
    AsUmask,       // as the user's umask lets a new file be (0666 less the umask): an output
};

struct SaveRules {
    NewFile permissions = NewFile::OwnerAlone;
    // A file that replaces another keeps that one's permissions (a cost
    // table its user shared on purpose; a chart written again).
    bool keepPermissions = false;
    Links links = Links::Follow;
};

// Puts the bytes at path whole or not at all: they are written to a new
// temporary file in the same folder (path's name and ".XXXXXX", six
// letters or digits), every write checked, its permissions set and checked,
// flushed to disk, and then renamed over the path, and the folder flushed
// too. Until the rename what was at the path stays as it was; on failure
// the temporary file is removed. The folder must exist. The problem's
// message is the reason alone.
Result<void> saveWholeFile(const QString& path, QByteArrayView bytes, const SaveRules& rules = {});

// Whether the name is one that saveWholeFile gives its temporary file for
// a file named fileName.
bool isSaveTemporaryOf(const QString& name, const QString& fileName);

enum class Install {
    PutInPlace,   // the default is at the path now
    AlreadyThere, // something was there and is left as it was
};

// Puts a new file at path holding the bytes, whole or not at all, readable
// and writable by its owner alone: it is written under a temporary name in
// the same folder, flushed to disk and then linked to its own, which never
// replaces anything (AlreadyThere when something is at the path, even one
// that another process put there meanwhile). The folder must exist. The
// problem's message is the reason alone.
Result<Install> createNewFile(const QString& path, const QByteArray& bytes);

struct AppendRules {
    // What goes first when the file does not end in "\n" (a write cut
    // short by a crash), so that the bytes start on a line of their own.
    QByteArray lineEnd;
    // With a start (a header), a missing file is made, readable and
    // writable by its owner alone whatever the umask, and a file that is
    // empty (made just now, or left empty) gets the start first, in the
    // same write: a file is never seen without its start, and nothing else
    // is left in the folder whenever the program is stopped. Without one, a
    // missing file is a problem.
    QByteArray start;
    // Asked under the lock, with the file's first and last bytes (up to 8
    // KiB each) when it is not empty: what goes before the bytes (a header
    // of a newer format, say); nothing when empty.
    std::function<QByteArray(QByteArrayView head, QByteArrayView tail)> before;
    Trust trust = Trust::Anyone;
};

// Appends the bytes to the regular file at path with a single write, under
// an exclusive lock that two programs appending at once take in turn (a
// file the other is growing could look as if it ended inside a line), and
// flushes them to disk before it returns. A write cut short (a full disk,
// a file size limit) is taken back under the same lock: the file ends
// where it ended before, and the problem says so. The problem's message is
// the reason alone.
Result<void> appendToFile(const QString& path, QByteArray bytes, const AppendRules& rules);

// Removes the file at path (a link itself, never what it leads to); fine
// when nothing is there. The problem's message is the reason alone.
Result<void> removeFile(const QString& path);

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
