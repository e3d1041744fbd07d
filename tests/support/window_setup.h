#pragma once

#include "shell/session.h"
#include "tests/support/home.h"

// A main window's session on the test home's files, recording nothing.
inline shell::SessionSetup windowSetup(const support::TestHome& home,
                                       shell::TimerMode timerMode = shell::TimerMode::Real)
{
    return {home.files(), std::nullopt, {}, timerMode};
}
