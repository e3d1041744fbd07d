#pragma once

#include <string>
#include <string_view>

namespace meter {

// The count text rule: a typed count (or cost) is accepted when, compared
// code unit by code unit, it is neither less than "0" nor greater than "9999".
// Ordinal, not numeric: "10000" passes, "99999" does not, "" does not.
bool countTextAccepted(std::u16string_view text);

// The number a count text stands for. Box texts are read as the decimal
// number they begin with: ASCII digits, optionally a point and more digits.
// "05" is 5, "1.5" is 1.5, "1a" is 1, "5 " is 5, "1e3" is 1 (no exponents),
// "0x" is 0. The box shows a number and that number is charged.
double countTextValue(std::u16string_view text);

// A number written into a count box: plain decimal, digits only (a point
// only for a fraction), never an exponent or separators.
std::u16string plainNumberText(double value);

// The held count of one grade, in its three forms.
class HeldCount {
public:
    enum class Form { Unset, Text, Number };

    static HeldCount unset() { return {}; }
    static HeldCount text(std::u16string_view t)
    {
        HeldCount c;
        c.form_ = Form::Text;
        c.text_ = t;
        return c;
    }
    static HeldCount number(double n)
    {
        HeldCount c;
        c.form_ = Form::Number;
        c.number_ = n;
        return c;
    }

    Form form() const { return form_; }
    double value() const;
    // The text the held count gives when written into its box: "" when unset,
    // the held text, or the number in plain decimal.
    std::u16string boxText() const;

private:
    Form form_ = Form::Unset;
    std::u16string text_;
    double number_ = 0;
};

} // namespace meter
