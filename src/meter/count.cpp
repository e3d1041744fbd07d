/*
 * Converts between a grade's count-box text and the number it charges, and holds that count either
 * as the box's text or as a number. countTextAccepted is a plain code-unit comparison of the text.
 * countTextValue copies the leading ASCII digits (and one point) into a narrow string for
 * std::from_chars. plainNumberText writes a double back in fixed notation. HeldCount::value and
 * boxText switch on the held form, so an unset count reads 0 and "".
 */
#include "meter/count.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <string>

namespace meter {

// A leading minus sorts below "0", so "-1" is rejected, while "5a" sorts between the bounds and
// passes.
bool countTextAccepted(std::u16string_view text)
{
    // std::u16string_view compares by code unit values, the shorter prefix first.
    return !(text < std::u16string_view(u"0")) && !(text > std::u16string_view(u"9999"));
}

double countTextValue(std::u16string_view text)
{
    std::string ascii;
    std::size_t i = 0;
    // The bounds check lets the look-ahead at i + 1 run safely at the end of the text.
    auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= u'0' && text[k] <= u'9'; };
    while (isDigit(i))
        ascii.push_back(static_cast<char>(text[i++]));
    if (ascii.empty())
        return 0;
    // The point is copied only when a digit follows it, so "1." and "1.x" both read as 1.
    if (i < text.size() && text[i] == u'.' && isDigit(i + 1)) {
        ascii.push_back('.');
        ++i;
        while (isDigit(i))
            ascii.push_back(static_cast<char>(text[i++]));
    }
    double value = 0;
    // The buffer always starts with a digit, so being out of range is the only failure handled
    // here.
    auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
    (void)end;
    if (ec == std::errc::result_out_of_range)
        return DBL_MAX; // hundreds of digits: as many as a double holds, never infinity
    return value;
}

std::u16string plainNumberText(double value)
{
    // The widest fixed form of a double is about 330 characters.
    std::array<char, 512> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    // If the text does not fit the buffer, the box gets "0".
    if (ec != std::errc())
        return u"0";
    return {buffer.data(), end};
}

double HeldCount::value() const
{
    switch (form_) {
    case Form::Unset:
        return 0;
    case Form::Text:
        return countTextValue(text_);
    case Form::Number:
        return number_;
    }
    // Reached only for a Form value outside the three named ones.
    return 0;
}

std::u16string HeldCount::boxText() const
{
    switch (form_) {
    case Form::Unset:
        return {};
    case Form::Text:
        return text_;
    case Form::Number:
        return plainNumberText(number_);
    }
    return {};
}

} // namespace meter
