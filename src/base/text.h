#pragma once

// Small text jobs that several parts of the programs share.

#include <QString>

#include <functional>
#include <string_view>

namespace base {

// A text shown inside 「」 in a message: cut with "…" past max characters,
// so that a huge value does not swamp the message.
QString shortenedForMessage(QString text, qsizetype max = 40);

// Whether the bytes are well-formed UTF-8 (RFC 3629: no over-long forms, no
// surrogates, nothing past U+10FFFF). Each code point goes to each, when given.
bool isUtf8(std::string_view bytes, const std::function<void(char32_t)>& each = {});

// The system's reason for an error number (errno), as the user's locale words it.
QString systemError(int error);

// What an append cut short says: taken back, or left in the file (with the
// system's reason why it could not be taken back).
QString shortWriteTakenBack();
QString shortWriteLeft(const QString& why);

} // namespace base
