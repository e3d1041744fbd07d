#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace meter {

// An amount of yen rounded to whole yen in the number format "#,0":
// 1234567.4 gives "1,234,567".
std::u16string amountText(double yen);

// The same followed by "円": "1,234,567円".
std::u16string yenText(double yen);

// "00時間00分00秒": each part at least two digits, hours unbounded.
std::u16string elapsedText(std::int64_t hours, int minutes, int seconds);
// elapsedText into out, which has room for elapsedTextRoom units, with no
// allocation; its length.
inline constexpr std::size_t elapsedTextRoom = 48;
std::size_t writeElapsedText(std::int64_t hours, int minutes, int seconds, char16_t* out);

// "（目標時間 01時間30分）".
std::u16string targetTimeText(std::int64_t hours, int minutes);

// A whole number in decimal, no separators: the target labels show "0", "15".
std::u16string wholeNumberText(std::int64_t value);

// A whole number with thousands separators: "1,234,567", "-1,000".
std::u16string groupedNumberText(std::int64_t value);

} // namespace meter
