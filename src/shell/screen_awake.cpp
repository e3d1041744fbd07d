#include "shell/screen_awake.h"

namespace shell {

// What every platform shares; asking and letting go are the platform's own
// (screen_awake_dbus.cpp, screen_awake_windows.cpp).

ScreenAwake::ScreenAwake(QString applicationName, QObject* parent)
    : QObject(parent), applicationName_(std::move(applicationName))
{
}

ScreenAwake::~ScreenAwake()
{
    wanted_ = false;
    release();
}

void ScreenAwake::keepAwake(bool awake)
{
    if (awake == wanted_)
        return;
    wanted_ = awake;
    if (wanted_ && !holding())
        ask();
    else if (!wanted_)
        release();
}

} // namespace shell
