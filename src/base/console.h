#pragma once

// What a console program needs from its platform to speak with its user:
// the arguments as they were typed, whatever characters they hold, a
// console that shows the UTF-8 the programs print and is left as it was
// found, pictures drawn without a window, and large blocks of memory given
// back as soon as they are let go.

#include <QStringList>

namespace base {

// The arguments after the program's name.
QStringList consoleArguments(int argc, char* argv[]);

// Sets a Windows console to show UTF-8 (a terminal on Linux already does)
// until the program ends: the code page it had comes back on every way
// out, the end of main, exit(), Ctrl-C, Ctrl-Break and the console closed,
// so that a batch file's later lines go on in the console's own code page.
void speakUtf8();

// Standard output takes the bytes as they are given (on Windows the C
// runtime would turn a CSV's CR LF into CR CR LF).
void writeBytesToStandardOutput();

// Blocks of memory of 256 KiB and more each mapped on its own, so that one
// let go goes back to the system at once, for a program whose large blocks
// come and go (glibc would raise this bound as they are freed and keep their
// memory for the blocks made after them); nothing where the C library
// already does so.
void giveLargeBlocksBackAtOnce();

// The Qt platform for a program that draws pictures (fonts and images) but
// shows no window, unless the user chose one: on Linux the offscreen one,
// which needs no display; none on Windows, whose own platform is always
// there and is the one shipped with the programs (Qt's offscreen one is not).
const char* platformToDrawWithoutWindows();

} // namespace base
