/*
 * Converts between code page 932 bytes and UTF-16 through the program's own tables. Decoding walks
 * the bytes: kSingle gives a one-byte character, and any other byte must lead a pair, resolved
 * through kRowOfLead and kRows. Encoding looks each character up by binary search, first in
 * kCodesByCharacter and then in kOneWay, whose characters read back as another character. A
 * character that is found in neither but lies in a kWrittenAsNothing range is dropped. Anything
 * else is refused with its position. A compile-time check keeps kCodesByCharacter ordered so that
 * the search works.
 */
#include "costtable/cp932.h"

#include "costtable/cp932_table.h"

#include <algorithm>
#include <cstdint>

namespace costtable {
namespace {

namespace table = cp932_table;

// The character of a two-byte code, or kNone.
constexpr char16_t characterOf(unsigned lead, unsigned trail)
{
    // A lead byte without a row, or a trail byte outside kTrailFirst..kTrailLast, has no
    // character.
    const std::uint8_t row = table::kRowOfLead[lead];
    if (row == table::kNoRow || trail < table::kTrailFirst || trail > table::kTrailLast)
        return table::kNone;
    return table::kRows[row][trail - table::kTrailFirst];
}

// The character of a code as kCodesByCharacter and kOneWay hold it.
constexpr char16_t characterOf(std::uint16_t code)
{
    // Codes below 0x100 are single bytes. Larger codes hold the lead byte high and the trail byte
    // low.
    return code < 0x100 ? table::kSingle[code] : characterOf(code >> 8u, code & 0xFFu);
}

constexpr bool inCharacterOrder()
{
    for (std::size_t i = 1; i < table::kCodesByCharacter.size(); ++i)
        if (characterOf(table::kCodesByCharacter[i - 1]) >= characterOf(table::kCodesByCharacter[i]))
            return false;
    return true;
}
// The order is strictly increasing, so no two codes share a character and the search below finds
// at most one.
static_assert(inCharacterOrder(), "the codes must stand in the order of their characters, for the search");

// The code a character is written as, if any.
std::optional<std::uint16_t> codeOf(char16_t c)
{
    const auto* code = std::ranges::lower_bound(table::kCodesByCharacter, c, {},
                                                [](std::uint16_t code) { return characterOf(code); });
    if (code != table::kCodesByCharacter.end() && characterOf(*code) == c)
        return *code;
    // lower_bound needs kOneWay ordered by character as well.
    const auto* oneWay = std::ranges::lower_bound(table::kOneWay, c, {}, &table::OneWay::character);
    if (oneWay != table::kOneWay.end() && oneWay->character == c)
        return oneWay->code;
    return std::nullopt;
}

// A linear scan over inclusive ranges, taking full code points so that it covers characters
// outside the BMP.
bool writtenAsNothing(char32_t c)
{
    return std::ranges::any_of(table::kWrittenAsNothing,
                               [c](const table::Range& range) { return c >= range.first && c <= range.last; });
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

std::optional<std::u16string> decodeCp932(std::string_view bytes)
{
    std::u16string text;
    // Each byte gives at most one UTF-16 unit, so the input size is enough.
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned b = static_cast<unsigned char>(bytes[i]);
        char16_t c = table::kSingle[b];
        if (c != table::kNone) {
            text += c;
            ++i;
            continue;
        }
        // Not a byte of its own: a lead byte with its trail byte, or nothing.
        if (i + 1 == bytes.size())
            return std::nullopt;
        // b is a lead byte, taken together with the byte after it.
        c = characterOf(b, static_cast<unsigned char>(bytes[i + 1]));
        if (c == table::kNone)
            return std::nullopt;
        text += c;
        i += 2;
    }
    return text;
}

base::Result<std::string> encodeCp932(std::u16string_view text)
{
    auto refused = [](std::size_t at) {
        return base::Problem{base::ErrorKind::CannotEncodeTitle, std::nullopt,
                             QStringLiteral("コードページ 932 にない文字があります。"), qsizetype(at)};
    };
    std::string out;
    // Each UTF-16 unit becomes at most two bytes.
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        // A pair combines into one code point. For example, D834 DD1E gives 0x10000 + 0xD000 +
        // 0x11E = 0x1D11E. It is dropped if it is written as nothing and refused otherwise, at the
        // high surrogate's position.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // No character outside the BMP has a code; some are left out.
            const char32_t full = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            if (!writtenAsNothing(full))
                return refused(i);
            i += 2;
            continue;
        }
        // A lone surrogate is no character.
        const std::optional<std::uint16_t> code = isHighSurrogate(c) || isLowSurrogate(c) ? std::nullopt : codeOf(c);
        if (code) {
            // Two-byte codes go out lead byte first, then trail byte.
            if (*code >= 0x100)
                out += char(*code >> 8);
            out += char(*code & 0xFF);
        } else if (!writtenAsNothing(c)) {
            return refused(i);
        }
        ++i;
    }
    return out;
}

} // namespace costtable
