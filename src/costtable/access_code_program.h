#pragma once

// miltoa-access-code's work, apart from the process it runs in: it sets the
// access code of the cost table editor, for the user who runs it or
// (--system, as the administrator) for the whole office. Reads the new code
// twice and stores only its salted hash.

#include <QStringList>

#include <cstdio>
#include <functional>
#include <string>

#include "base/locations.h"

namespace costtable {

// What the program reads and writes. readSecretLine reads one line of the
// code into line, showing the prompt as it sees fit, and gives false at the
// end of the input (base::readSecretLine at a terminal).
struct AccessCodeStreams {
    std::function<bool(const char* prompt, std::string& line)> readSecretLine;
    std::FILE* out;
    std::FILE* err;
};

// Runs the program on its arguments (without the program's name): --help or
// -h, --version (which prints version), --system for the office's setting
// in the first of places.officeFolders, none for the user's own. Returns
// the exit status: 0 done, 1 nothing changed (the reason on err), 2 an
// argument it does not take (the usage on err).
int accessCodeProgram(const QStringList& arguments, const base::Locations& places, const char* version,
                      const AccessCodeStreams& streams);

} // namespace costtable
