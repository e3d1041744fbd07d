#pragma once

#include <cstdint>
#include <string_view>

namespace costtable {

// A cost per minute typed into the editor, as it is stored: the count text
// rule first (a text it rejects is 0), then the decimal number rounded to a
// whole number, a half going to the even neighbour (12.5 is 12, 13.5 is 14).
struct CostText {
    enum class Problem { None, NotANumber, TooLarge };
    Problem problem = Problem::None;
    std::int32_t value = 0;
    bool rejectedByRule = false; // the box is to show "0"
};

CostText costFromText(std::u16string_view text);

} // namespace costtable
