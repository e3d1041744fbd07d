#pragma once

// Keeping the access code out of places it could be found later.

#include <QByteArray>
#include <QString>

#include <string>

namespace base {

// Overwrites the characters of a text that held a code, where they are (also
// where the text shares them with another copy, such as a text box's), so
// that no earlier guess stays in the program's memory.
void wipe(QString& text);
void wipe(QByteArray& bytes);
void wipe(std::string& text);

// Once, when a program that handles the access code starts: no core dump
// (and no debugger of the same user) sees its memory, and a file size limit
// makes a save fail instead of killing the program.
void protectProcess();

} // namespace base
