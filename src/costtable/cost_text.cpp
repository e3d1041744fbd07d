/*
 * Turns a typed cost per minute into the whole number that is stored. The text first goes to
 * meter::countTextAccepted; a text it rejects comes back as success with value 0 and
 * rejectedByRule set. Any other text must be plain digits with an optional point and fraction
 * digits. Leading zeros are dropped, the digits are added up in 64 bits, the fraction rounds a
 * half to the even neighbour, and the result must fit in 32 bits.
 */
#include "costtable/cost_text.h"

#include <limits>

#include "meter/count.h"

namespace costtable {

namespace {

base::Problem notANumber() { return {base::ErrorKind::BadCost, std::nullopt, QStringLiteral("数として読めません。")}; }

base::Problem tooLarge()
{
    return {base::ErrorKind::CostOutOfRange, std::nullopt, QStringLiteral("大きすぎます（2147483647 まで）。")};
}

} // namespace

base::Result<CostText> costFromText(std::u16string_view text)
{
    CostText result;
    if (!meter::countTextAccepted(text)) {
        result.rejectedByRule = true;
        return result;
    }
    // Plain decimal digits, optionally a point and more digits: nothing else
    // (no separators, exponents, blanks or letters) is taken as a number.
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const std::u16string_view whole = text.substr(0, i);
    std::u16string_view fraction;
    if (i < text.size() && text[i] == u'.') {
        const std::size_t start = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        fraction = text.substr(start, i - start);
        if (fraction.empty())
            i = text.size() + 1; // "12." is not a number
    }
    // An empty whole part refuses ".5". A stop short of the end refuses trailing letters or
    // blanks, and the sentinel set above refuses "12.".
    if (whole.empty() || i != text.size()) {
        return notANumber();
    }

    std::size_t first = whole.find_first_not_of(u'0');
    const std::u16string_view significant = first == std::u16string_view::npos ? std::u16string_view{}
                                                                               : whole.substr(first);
    // 2147483647 has ten digits, so eleven or more can never fit. Ten digits still fit the 64-bit
    // sum without overflow; "9999999999" is caught after rounding.
    if (significant.size() > 10) {
        return tooLarge();
    }
    std::int64_t value = 0;
    for (char16_t c : significant)
        value = value * 10 + (c - u'0');

    if (!fraction.empty()) {
        // Only the first fraction digit and whether any later digit is non-zero decide. "12.5" is
        // exactly a half with 12 even, so it stays 12. "13.5" becomes 14, and "12.51" is above a
        // half, so 13.
        const bool restNonZero = fraction.substr(1).find_first_not_of(u'0') != std::u16string_view::npos;
        const int firstDigit = fraction[0] - u'0';
        const bool aboveHalf = firstDigit > 5 || (firstDigit == 5 && restNonZero);
        const bool exactlyHalf = firstDigit == 5 && !restNonZero;
        if (aboveHalf || (exactlyHalf && value % 2 == 1))
            ++value;
    }
    // Checked after rounding, since "2147483647.6" only passes the limit once it is rounded up.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return tooLarge();
    }
    result.value = static_cast<std::int32_t>(value);
    return result;
}

} // namespace costtable
