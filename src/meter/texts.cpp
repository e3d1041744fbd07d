/*
 * Formats the meter's numbers as UTF-16 text for display. Integers go through std::to_chars into a
 * narrow buffer and are widened one code unit at a time. Amounts are rounded and grouped by
 * thousands with an optional yen sign. Elapsed time is written as zero-padded hours, minutes and
 * seconds with 時間, 分 and 秒, and the target time is shown in parentheses.
 */
#include "meter/texts.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace meter {

namespace {

std::u16string ascii(const char* begin, const char* end) { return {begin, end}; }

// Pads only 0 to 9: 5 gives "05", while 12 and negative values are unchanged.
std::u16string atLeastTwoDigits(std::int64_t value)
{
    std::u16string text = wholeNumberText(value);
    if (value >= 0 && value < 10)
        text.insert(text.begin(), u'0');
    return text;
}

// Decimal digits (after an optional minus) with a comma between thousands.
std::u16string grouped(const char* digits, const char* end)
{
    std::u16string text;
    if (*digits == '-') {
        text.push_back(u'-');
        ++digits;
    }
    // Example: for "1234567", count is 7. Commas go before i = 1 and i = 4, where 6 and 3 digits
    // remain, giving "1,234,567".
    const auto count = end - digits;
    for (auto i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            text.push_back(u',');
        text.push_back(static_cast<char16_t>(digits[i]));
    }
    return text;
}

} // namespace

std::u16string wholeNumberText(std::int64_t value)
{
    // 24 chars hold any int64 value, the longest being 20 characters with the minus sign.
    std::array<char, 24> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;
    return ascii(buffer.data(), end);
}

std::u16string amountText(double yen)
{
    // NaN shows as 0 and infinity as the largest finite double of the same sign, so to_chars
    // always gets a finite value.
    if (std::isnan(yen))
        yen = 0;
    else if (std::isinf(yen))
        yen = std::copysign(DBL_MAX, yen);
    // Example: 2.5 gives 3 and -2.5 gives -3.
    double rounded = std::round(yen); // halves away from zero
    // A value such as -0.4 rounds to -0, which would otherwise print as "-0".
    if (rounded == 0)
        rounded = 0; // no "-0"
    std::array<char, 512> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed, 0);
    if (ec != std::errc())
        return u"0";
    return grouped(buffer.data(), end);
}

std::u16string groupedNumberText(std::int64_t value)
{
    std::array<char, 24> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;
    return grouped(buffer.data(), end);
}

std::u16string yenText(double yen) { return amountText(yen) + u"円"; }

std::u16string elapsedText(std::int64_t hours, int minutes, int seconds)
{
    char16_t text[elapsedTextRoom];
    return {text, writeElapsedText(hours, minutes, seconds, text)};
}

std::size_t writeElapsedText(std::int64_t hours, int minutes, int seconds, char16_t* out)
{
    char16_t* at = out;
    const auto part = [&at](std::int64_t value, char16_t unit) {
        std::array<char, 24> digits{};
        const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        // Example: 3 hours, 5 minutes and 7 seconds give "03時間05分07秒"; only one-digit nonnegative
        // parts get the leading zero.
        if (value >= 0 && value < 10)
            *at++ = u'0';
        for (const char* d = digits.data(); d < end; ++d)
            *at++ = char16_t(*d);
        *at++ = unit;
    };
    part(hours, u'時');
    *at++ = u'間';
    part(minutes, u'分');
    part(seconds, u'秒');
    return std::size_t(at - out);
}

std::u16string targetTimeText(std::int64_t hours, int minutes)
{
    // Example: 1 hour and 30 minutes give "（目標時間 01時間30分）".
    return u"（目標時間 " + atLeastTwoDigits(hours) + u"時間" + atLeastTwoDigits(minutes) + u"分）";
}

} // namespace meter
