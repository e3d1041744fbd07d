#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace meter {

// The nine job titles and labour costs per minute (yen) of the cost table
// file. Indexed by grade - 1; the file itself lists grade 9 first.
struct CostTable {
    std::array<std::u16string, 9> titles;
    std::array<std::int32_t, 9> costs{};

    std::u16string& title(int grade) { return titles[grade - 1]; }
    const std::u16string& title(int grade) const { return titles[grade - 1]; }
    std::int32_t& cost(int grade) { return costs[grade - 1]; }
    std::int32_t cost(int grade) const { return costs[grade - 1]; }

    friend bool operator==(const CostTable&, const CostTable&) = default;
};

} // namespace meter
