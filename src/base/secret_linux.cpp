#include "base/secret.h"

#include <csignal>
#include <sys/prctl.h>

namespace base {

void protectProcess()
{
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // A write past RLIMIT_FSIZE then fails with EFBIG, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace base
