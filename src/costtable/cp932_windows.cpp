#include "costtable/cp932.h"

#include <windows.h>

#include <array>
#include <utility>

namespace costtable {
namespace {

constexpr UINT kCp932 = 932;

// Characters that glibc's iconv writes one way while Windows refuses them
// (or, with best fit, guesses): written here as glibc writes them, so that
// a title gives the same bytes on both platforms. Read back, the bytes give
// the full-width forms both platforms agree on (0x8160 is U+FF5E, …).
constexpr std::array<std::pair<char16_t, const char*>, 9> kOneWay{{
    {u'\u301C', "\x81\x60"}, // 〜 WAVE DASH
    {u'\u2212', "\x81\x7C"}, // − MINUS SIGN
    {u'\u2014', "\x81\x5C"}, // — EM DASH
    {u'\u2016', "\x81\x61"}, // ‖ DOUBLE VERTICAL LINE
    {u'\u203E', "\x7E"},     // ‾ OVERLINE
    {u'\u00A5', "\x5C"},     // ¥ YEN SIGN
    {u'\u00A2', "\x81\x91"}, // ¢ CENT SIGN
    {u'\u00A3', "\x81\x92"}, // £ POUND SIGN
    {u'\u00AC', "\x81\xCA"}, // ¬ NOT SIGN
}};

// One character (one or two UTF-16 units) as Windows writes it, refused
// when it has no code of its own in code page 932.
bool encodeOne(std::u16string_view unit, std::string& out)
{
    if (unit.size() == 1) {
        for (const auto& [character, bytes] : kOneWay)
            if (unit[0] == character) {
                out += bytes;
                return true;
            }
        // Windows takes U+0080 as the byte 0x80; glibc refuses it, and so do we.
        if (unit[0] == u'\u0080')
            return false;
    }
    char buffer[8];
    BOOL usedDefault = FALSE;
    const int written = ::WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWCH>(unit.data()),
                                              int(unit.size()), buffer, int(sizeof buffer), nullptr, &usedDefault);
    if (written <= 0 || usedDefault)
        return false;
    out.append(buffer, std::size_t(written));
    return true;
}

} // namespace

std::optional<std::u16string> decodeCp932(std::string_view bytes)
{
    if (bytes.empty())
        return std::u16string();
    // Windows reads the byte 0x80 as U+0080; glibc refuses it, and so do we.
    // (A lone 0x80 can only stand for itself: it is never a trail byte's
    // place that the check below would misjudge, as trail bytes follow a
    // lead byte and are taken with it.)
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead) {
            ++i;
            continue;
        }
        if (b == 0x80)
            return std::nullopt;
    }
    const int length = ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::u16string text(std::size_t(length), u'\0');
    ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                          reinterpret_cast<LPWSTR>(text.data()), length);
    return text;
}

base::Result<std::string> encodeCp932(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            length = 2;
        const bool lone = length == 1 && c >= 0xD800 && c <= 0xDFFF;
        if (lone || !encodeOne(text.substr(i, length), out))
            return base::Problem{base::ErrorKind::CannotEncodeTitle, std::nullopt,
                                 QStringLiteral("コードページ 932 にない文字があります。"), qsizetype(i)};
        i += length;
    }
    return out;
}

} // namespace costtable
