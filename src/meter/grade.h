#pragma once

#include <array>
#include <compare>
#include <cstddef>

namespace meter {

inline constexpr int gradeCount = 9;

// One of the nine staff grades, numbered 1 to 9 ("Grade 1" … "Grade 9").
class Grade {
public:
    constexpr explicit Grade(int number) : number_(number) {}

    constexpr int number() const { return number_; }
    // Its place in a PerGrade table.
    constexpr std::size_t index() const { return std::size_t(number_ - 1); }

    friend constexpr auto operator<=>(Grade, Grade) = default;

    // Grade 1 to grade 9.
    static constexpr std::array<Grade, gradeCount> ascending()
    {
        return {Grade(1), Grade(2), Grade(3), Grade(4), Grade(5), Grade(6), Grade(7), Grade(8), Grade(9)};
    }
    // Grade 9 down to grade 1: the order of the cost table file, the editor
    // and the main windows' rows.
    static constexpr std::array<Grade, gradeCount> descending()
    {
        return {Grade(9), Grade(8), Grade(7), Grade(6), Grade(5), Grade(4), Grade(3), Grade(2), Grade(1)};
    }

private:
    int number_;
};

// One value for each grade, looked up by grade.
template <typename T>
class PerGrade {
public:
    constexpr PerGrade() = default;
    constexpr explicit PerGrade(const std::array<T, gradeCount>& byNumber) : values_(byNumber) {}

    constexpr T& operator[](Grade grade) { return values_[grade.index()]; }
    constexpr const T& operator[](Grade grade) const { return values_[grade.index()]; }

    void fill(const T& value) { values_.fill(value); }
    // The values from grade 1 to grade 9.
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    friend bool operator==(const PerGrade&, const PerGrade&) = default;

private:
    std::array<T, gradeCount> values_{};
};

// What tells the nine grades apart; everything else about a grade is the
// same code path.
struct GradeTraits {
    // Count up enables Start before writing the box (grades 1-5) or after it
    // (grades 6-9). It only shows when the write is rejected and falls back to "0".
    bool startEnabledFirst;
    // Count down first writes the held count into the box (grade 9 alone), so an
    // unset count passes through "" to "0".
    bool rewritesBoxBeforeCountDown;
};

inline constexpr PerGrade<GradeTraits> gradeTraits{{{
    {true, false},  // grade 1
    {true, false},  // grade 2
    {true, false},  // grade 3
    {true, false},  // grade 4
    {true, false},  // grade 5
    {false, false}, // grade 6
    {false, false}, // grade 7
    {false, false}, // grade 8
    {false, true},  // grade 9
}}};

} // namespace meter
