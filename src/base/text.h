#pragma once

// Small text jobs that several parts of the programs share.

#include <QString>

#include <functional>
#include <string_view>

namespace base {

// A UTF-16 text (the engine's texts are std::u16string) as a QString.
inline QString toQString(std::u16string_view text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }

// A text shown inside 「」 in a message: cut with "…" past max characters,
// so that a huge value does not swamp the message.
QString shortenedForMessage(QString text, qsizetype max = 40);

// Reads the bytes as UTF-8 as RFC 3629 has it (no over-long forms, no
// surrogates, nothing past U+10FFFF), handing each code point to each in
// turn; false at the first that breaks the rules, each having had the ones
// before it. Inline, for the record's reader decodes a field at a time.
template <typename Each>
bool eachUtf8CodePoint(std::string_view bytes, Each&& each)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            each(char32_t(c));
            ++p;
            continue;
        }
        int length;
        char32_t code;
        char32_t smallest;
        if ((c & 0xE0) == 0xC0)
            length = 2, code = c & 0x1F, smallest = 0x80;
        else if ((c & 0xF0) == 0xE0)
            length = 3, code = c & 0x0F, smallest = 0x800;
        else if ((c & 0xF8) == 0xF0)
            length = 4, code = c & 0x07, smallest = 0x10000;
        else
            return false;
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Over-long forms, surrogates and code points past U+10FFFF.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        each(code);
        p += length;
    }
    return true;
}

// Whether the bytes are well-formed UTF-8 (eachUtf8CodePoint's rules). Each
// code point goes to each, when given.
bool isUtf8(std::string_view bytes, const std::function<void(char32_t)>& each = {});

// The system's reason for an error number (errno), as the user's locale words it.
QString systemError(int error);

// What an append cut short says: taken back, or left in the file (with the
// system's reason why it could not be taken back).
QString shortWriteTakenBack();
QString shortWriteLeft(const QString& why);

} // namespace base
