#include "shell/screen_awake.h"

#include <windows.h>

namespace shell {

// On Windows the program's own thread asks: the display and the system
// stay on while the request stands (SetThreadExecutionState).
void ScreenAwake::ask()
{
    if (::SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) != 0)
        cookie_ = 1;
}

void ScreenAwake::release()
{
    if (!cookie_)
        return;
    ::SetThreadExecutionState(ES_CONTINUOUS);
    cookie_.reset();
}

} // namespace shell
