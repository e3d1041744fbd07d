/*
 * Keeps one process-wide hook, which setFileCallHook replaces and announceFileCall consults before
 * a call changes the disk; with no hook set, each announcement returns 0 and the call goes ahead.
 * fileCallName gives each call kind a short name for logs.
 */
#include "base/file_calls.h"

namespace base {

namespace {

FileCallHook& hook()
{
    static FileCallHook installed;
    return installed;
}

} // namespace

const char* fileCallName(FileCall call)
{
    switch (call) {
    case FileCall::Create:
        return "create";
    case FileCall::Write:
        return "write";
    case FileCall::Sync:
        return "sync";
    case FileCall::Permissions:
        return "permissions";
    case FileCall::Link:
        return "link";
    case FileCall::Rename:
        return "rename";
    case FileCall::Remove:
        return "remove";
    case FileCall::Truncate:
        return "truncate";
    case FileCall::MakeFolder:
        return "make-folder";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

void setFileCallHook(FileCallHook installed) { hook() = std::move(installed); }

int announceFileCall(FileCall call, const QString& path)
{
    const FileCallHook& installed = hook();
    return installed ? installed(call, path) : 0;
}

} // namespace base
