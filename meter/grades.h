#pragma once

#include <array>
#include <string_view>

namespace meter {

constexpr int gradeCount = 9;

// What tells the nine grades apart. Everything else about a grade is the
// same code path; the names are the controls' names, shared by both editions.
struct Grade {
    int number;
    std::string_view upButton;    // "▲": count up
    std::string_view downButton;  // "▽": count down
    std::string_view countBox;
    std::string_view titleLabel;
    // Count up enables Start before writing the box (grades 1-5) or after it
    // (grades 6-9). It only shows when the write is rejected and falls back to "0".
    bool startEnabledFirst;
    // Count down first writes the held count into the box (grade 9 alone), so an
    // unset count passes through "" to "0".
    bool rewritesBoxBeforeCountDown;
};

inline constexpr std::array<Grade, gradeCount> grades{{
    {1, "g1com", "g12com", "g1text", "g1ylab", true, false},
    {2, "g2com", "g22com", "g2text", "g2ylab", true, false},
    {3, "g3com", "g32com", "g3text", "g3ylab", true, false},
    {4, "g4com", "g42com", "g4text", "g4ylab", true, false},
    {5, "g5Com", "g52com", "g5text", "g5ylab", true, false},
    {6, "g6com", "g62com", "g6text", "g6ylab", false, false},
    {7, "g7com", "g72com", "g7text", "g7ylab", false, false},
    {8, "g8com", "g82com", "g8text", "g8ylab", false, false},
    {9, "g9com", "g92com", "g9text", "g9ylab", false, true},
}};

constexpr const Grade& grade(int number) { return grades[number - 1]; }

} // namespace meter
