#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"

namespace costtable {

// A cost per minute typed into the editor, as it is stored: the count text
// rule first (a text it rejects is 0), then the decimal number rounded to a
// whole number, a half going to the even neighbour (12.5 is 12, 13.5 is 14).
// A text that is no plain decimal number is a BadCost problem; one beyond 32
// bits, CostOutOfRange.
struct CostText {
    std::int32_t value = 0;
    bool rejectedByRule = false; // the box is to show "0"
};

base::Result<CostText> costFromText(std::u16string_view text);

} // namespace costtable
