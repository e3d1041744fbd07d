#pragma once

// What a console program needs from its platform to speak with its user:
// the arguments as they were typed, whatever characters they hold, and a
// console that shows the UTF-8 the programs print.

#include <QStringList>

namespace base {

// The arguments after the program's name. Sets a Windows console to show
// UTF-8 (a terminal on Linux already does).
QStringList consoleArguments(int argc, char* argv[]);

} // namespace base
