#pragma once

// What the platforms' file access shares, for their files alone.

#include <QString>

namespace base {

// A name for a new temporary file beside target: its name, a dot and six
// random letters or digits (what isSaveTemporaryOf knows).
QString temporaryNameFor(const QString& target);

} // namespace base
