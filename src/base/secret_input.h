#pragma once

// Reading a secret typed at a terminal: the echo is off from before the
// prompt to the end of the line, and comes back on every way out (the end
// of the line, Ctrl-C, a kill, a hang-up).

#include <string>

namespace base {

// Once, before the first read: a signal that ends the program while a
// secret is typed gives the terminal its echo back first.
void restoreTerminalOnSignals();

// One line from standard input into line, without echo when it is a
// terminal (the prompt then goes to standard error). False at the end of
// the input.
bool readSecretLine(const char* prompt, std::string& line);

} // namespace base
