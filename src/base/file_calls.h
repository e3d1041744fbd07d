#pragma once

// The file system calls that change something on disk, as the program's
// file functions make them (making a file or a folder, writing, flushing to
// disk, setting permissions, linking, renaming, removing, cutting short):
// each is announced here first. A test can then make one of them fail, or
// end the process right there, as a crash or a kill would; that is how the
// program is shown to lose nothing whichever call it dies at. Without a
// hook (always, outside tests) nothing happens here.

#include <QString>

#include <functional>

namespace base {

enum class FileCall {
    Create,      // a file is made (or opened to be made)
    Write,       // bytes are written
    Sync,        // a file or a folder is flushed to disk
    Permissions, // its permissions are set
    Link,        // a file is linked to a new name
    Rename,      // a file is renamed, replacing what had that name
    Remove,      // a file is removed
    Truncate,    // a file is cut back to a length
    MakeFolder,  // a folder is made
};

// "write", "rename" and so on, for a test's log.
const char* fileCallName(FileCall call);

// What a test makes of a call before it happens: 0 lets it happen; any
// other number is an error code (errno on POSIX, a Windows error code on
// Windows) that the call then fails with, without having happened.
using FileCallHook = std::function<int(FileCall call, const QString& path)>;

// Sets the hook (an empty one: none). For tests only.
void setFileCallHook(FileCallHook hook);

// Announces a call: 0, or the error code the hook chose for it.
int announceFileCall(FileCall call, const QString& path);

} // namespace base
