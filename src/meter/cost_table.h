#pragma once

#include <cstdint>
#include <string>

#include "meter/grade.h"

namespace meter {

// The nine job titles and labour costs per minute (yen) of the cost table
// file, by grade; the file itself lists grade 9 first.
struct CostTable {
    PerGrade<std::u16string> titles;
    PerGrade<std::int32_t> costs;

    std::u16string& title(Grade grade) { return titles[grade]; }
    const std::u16string& title(Grade grade) const { return titles[grade]; }
    std::int32_t& cost(Grade grade) { return costs[grade]; }
    std::int32_t cost(Grade grade) const { return costs[grade]; }

    friend bool operator==(const CostTable&, const CostTable&) = default;
};

} // namespace meter
