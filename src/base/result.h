#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace base {

enum class ErrorKind {
    Missing,           // nothing is at the path
    CannotOpen,        // the file is missing, is a folder, or cannot be opened or read
    TooFewItems,       // fewer than 18 items (within the first 16 MiB)
    BadCost,           // a cost item is not a plain decimal integer
    CostOutOfRange,    // a cost item does not fit in 32 bits (signed)
    BadTitleBytes,     // a title item is not valid code page 932
    CannotEncodeTitle, // writing: a title holds a character code page 932 lacks
    QuoteInTitle,      // writing: a title holds a double quote
    ControlInTitle,    // writing: a title holds a control character
    Unreadable,        // writing: the reader could not read the file as it would be written
    CannotWrite,       // writing: the folder or the file could not be written
    WrongEncoding,     // the file is saved in UTF-8, not in code page 932
    BadSetting,        // the access code setting cannot be read or holds no hash of ours
    Untrusted,         // a file that others could have written
    BadArgument,       // a program's command line
};

// Why something could not be done. Every operation a user can see fail
// gives a Result: its value, or this.
struct Problem {
    ErrorKind kind;
    std::optional<int> grade;               // the grade's number (1 to 9) for a problem with one grade's title or cost
    QString message;                        // for the user, in Japanese; names the file
    std::optional<qsizetype> position = {}; // where in a text it went wrong (in UTF-16 units)
};

// What an operation on the files gives: its value, or the problem that kept
// it from one. Every result is looked at.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Problem problem) : state_(std::move(problem)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    // Only when ok().
    const T& value() const { return std::get<T>(state_); }
    // Only when not ok().
    const Problem& problem() const { return std::get<Problem>(state_); }
    // The value, or nothing.
    std::optional<T> valueIfOk() const { return ok() ? std::optional<T>(value()) : std::nullopt; }

private:
    std::variant<T, Problem> state_;
};

// An operation that gives nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Problem problem) : problem_(std::move(problem)) {}

    bool ok() const { return !problem_; }
    // Only when not ok().
    const Problem& problem() const { return *problem_; }

private:
    std::optional<Problem> problem_;
};

} // namespace base
