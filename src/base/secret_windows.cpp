#include "base/secret.h"

#include <windows.h>

namespace base {

void protectProcess()
{
    // No crash dialog and no dump of the process's memory offered to the
    // error reporting service: the memory may hold a typed code.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

} // namespace base
