// A decimal number of any length (the short ones are read in values.h).

#include "record/values.h"

#include <charconv>
#include <cmath>

namespace record {

bool parseDecimal(std::string_view s, double* value)
{
    // Read as it is checked, in one pass: up to 15 digits (of which up to 22
    // after the point) come out exact in one division of two doubles that
    // hold them exactly, which is the value from_chars gives, at a fraction
    // of its cost.
    if (s.empty() || !isDigit(s.front()))
        return false;
    quint64 digits = 0;
    std::size_t point = 0; // where the point stands; 0 for none (it never stands first)
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned digit = unsigned(static_cast<unsigned char>(s[i])) - '0';
        if (digit <= 9)
            digits = digits * 10 + digit;
        else if (s[i] == '.' && point == 0)
            point = i;
        else
            return false;
    }
    if (point != 0 && point + 1 == s.size())
        return false; // "1."
    const std::size_t decimals = point == 0 ? 0 : s.size() - point - 1;
    if (s.size() - (point == 0 ? 0 : 1) <= 15) {
        static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        // Halves and quarters (counts, attendee-minutes) are exact in binary:
        // no division for them.
        if (decimals == 0)
            *value = double(digits);
        else if (decimals == 1 && digits % 5 == 0)
            *value = double(digits / 5) * 0.5;
        else if (decimals == 2 && digits % 25 == 0)
            *value = double(digits / 25) * 0.25;
        else
            *value = double(digits) / kTens[decimals];
        return true;
    }
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), *value, std::chars_format::fixed);
    return error == std::errc() && end == s.data() + s.size() && std::isfinite(*value);
}

} // namespace record
