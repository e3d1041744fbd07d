#pragma once

// Windows code page 932 (the Microsoft variant of Shift_JIS) <-> UTF-16.
//
// The cost table file keeps its job titles in code page 932. Conversion goes
// through a table of the program's own (cp932_table.h), made from glibc's
// converter under the name "CP932", which follows Microsoft's mapping table
// (NEC and IBM extensions, 0x5C as the backslash, the full-width tilde U+FF5E
// at 81 60, and so on). The same table serves every platform, so that a file
// reads and writes the same whatever the system's own conversions would do.
// "SHIFT_JIS" in iconv is a different mapping and must not be used for this
// file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace costtable {

// Decodes code page 932 bytes. Returns nullopt when the bytes are not valid
// code page 932 (an unassigned byte such as 0x80 or 0xA0, a lead byte with a
// bad trail byte, or a lead byte cut off by the end of the input).
std::optional<std::u16string> decodeCp932(std::string_view bytes);

// Encodes UTF-16 text to code page 932. A text that holds a character code
// page 932 cannot represent is refused (no '?' is ever substituted), with the
// position of the first such character in UTF-16 units. A lone surrogate
// counts as such a character. As glibc does, the nine characters 〜 − — ‖ ‾
// ¥ ¢ £ ¬ are written as the codes of their look-alikes (81 60 for 〜, which
// reads back as U+FF5E), a character of two codes (NEC and IBM) as the code
// glibc picks, and the tag characters U+E0000-U+E007F as nothing.
base::Result<std::string> encodeCp932(std::u16string_view text);

} // namespace costtable
