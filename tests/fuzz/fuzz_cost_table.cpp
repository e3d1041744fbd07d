// libFuzzer target for the cost table reader (tools/fuzz/run-fuzzer.sh builds
// and runs it).
//
// For any bytes, parseCostTable must return without crashing, hanging or
// touching memory it does not own, and:
//   - its verdict (table or error, the error's kind and grade) agrees with a
//     second, separately written reader of the rules in the README section
//     "How the file is read";
//   - a table it returns writes out with formatCostTable and reads back as
//     exactly the same table. The only titles the writer may refuse hold
//     '"' (which only an unquoted title can bring in) or a control character
//     other than a tab or a line end; the writer must then name the first
//     such grade, and with those characters replaced the table must
//     round-trip too.
// A failed check aborts, which libFuzzer reports as a crash with the input.

#include "costtable/cost_table_file.h"
#include "costtable/cp932.h"
#include "meter/cost_table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using base::ErrorKind;

[[noreturn]] void checkFailed(const char* condition, int line)
{
    std::fprintf(stderr, "fuzz_cost_table.cpp:%d: check failed: %s\n", line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            checkFailed(#condition, __LINE__);                                                                         \
    } while (false)

const QString kPath = QStringLiteral("/fuzz/dmr.txt");

// ------------------------------------------------------------ second reader
//
// Written as a byte-at-a-time state machine, unlike the reader's scanning
// loop, so that the two are unlikely to share a mistake.

struct ModelItem {
    std::string text;
    bool quoted = false;
};

bool modelBlank(char c) { return c == ' ' || c == '\t'; }
bool modelLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string modelTrim(const std::string& s)
{
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && modelBlank(s[first]))
        ++first;
    while (last > first && modelBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

std::vector<ModelItem> modelItems(std::string_view data)
{
    enum class State { BetweenItems, InQuotes, AfterQuotes, Bare };
    std::vector<ModelItem> items;
    State state = State::BetweenItems;
    std::string current;
    for (char c : data) {
        if (items.size() == 18)
            break;
        switch (state) {
        case State::BetweenItems:
            if (modelBlank(c) || modelLineEnd(c))
                break;
            if (c == '"') {
                current.clear();
                state = State::InQuotes;
            } else if (c == ',') {
                items.push_back({std::string(), false});
            } else {
                current.assign(1, c);
                state = State::Bare;
            }
            break;
        case State::InQuotes:
            if (c == '"') {
                items.push_back({current, true});
                state = State::AfterQuotes;
            } else {
                current += c;
            }
            break;
        case State::AfterQuotes:
            if (c == ',' || modelLineEnd(c))
                state = State::BetweenItems;
            break;
        case State::Bare:
            if (c == ',' || modelLineEnd(c)) {
                items.push_back({modelTrim(current), false});
                state = State::BetweenItems;
            } else {
                current += c;
            }
            break;
        }
    }
    // A bare item may run into the end; an open quote never makes an item.
    if (state == State::Bare && items.size() < 18)
        items.push_back({modelTrim(current), false});
    return items;
}

enum class ModelCost { Ok, Bad, OutOfRange };

ModelCost modelCost(const ModelItem& item, std::int32_t* value)
{
    if (item.quoted)
        return ModelCost::Bad;
    std::string_view s = item.text;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.remove_prefix(1);
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos)
        return ModelCost::Bad;
    const std::size_t nonZero = s.find_first_not_of('0');
    s = nonZero == std::string_view::npos ? std::string_view("0") : s.substr(nonZero);
    if (s.size() > 10)
        return ModelCost::OutOfRange;
    std::int64_t magnitude = 0;
    std::from_chars(s.data(), s.data() + s.size(), magnitude);
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return ModelCost::OutOfRange;
    *value = std::int32_t(signedValue);
    return ModelCost::Ok;
}

struct ModelVerdict {
    std::optional<ErrorKind> kind; // none: the file reads
    int grade = 0;
    meter::CostTable table;
};

// Saved as UTF-8: the bytes decode as UTF-8 without a fault (Qt's decoder
// here, not the reader's own), and the text holds a kana or a kanji.
bool modelSavedAsUtf8(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError())
        return false;
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr Range kanaAndKanji[] = {
        {0x3040, 0x30FF}, {0x31F0, 0x31FF}, {0xFF66, 0xFF9F}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF},
    };
    for (char32_t c : text.toUcs4())
        for (const Range& range : kanaAndKanji)
            if (c >= range.first && c <= range.last)
                return true;
    return false;
}

ModelVerdict modelRead(const std::vector<ModelItem>& items)
{
    ModelVerdict verdict;
    if (items.size() < 18) {
        verdict.kind = ErrorKind::TooFewItems;
        return verdict;
    }
    for (int grade = 9; grade >= 1; --grade) {
        auto title = costtable::decodeCp932(items[std::size_t(9 - grade)].text);
        if (!title) {
            verdict.kind = ErrorKind::BadTitleBytes;
            verdict.grade = grade;
            return verdict;
        }
        verdict.table.title(meter::Grade(grade)) = *title;
    }
    for (int grade = 9; grade >= 1; --grade) {
        switch (modelCost(items[std::size_t(18 - grade)], &verdict.table.cost(meter::Grade(grade)))) {
        case ModelCost::Ok:
            break;
        case ModelCost::Bad:
            verdict.kind = ErrorKind::BadCost;
            verdict.grade = grade;
            return verdict;
        case ModelCost::OutOfRange:
            verdict.kind = ErrorKind::CostOutOfRange;
            verdict.grade = grade;
            return verdict;
        }
    }
    return verdict;
}

// Bytes that decode as code page 932 are single bytes other than 0x80, 0xA0
// and 0xFD-0xFF, or a lead byte (0x81-0x9F, 0xE0-0xFC) with a trail byte
// (0x40-0x7E, 0x80-0xFC). Not every such pair is assigned, so this is only
// a necessary condition.
bool looksLikeCp932(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x80 || b == 0xA0 || b >= 0xFD)
            return false;
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            if (++i == bytes.size())
                return false;
            const auto t = static_cast<unsigned char>(bytes[i]);
            if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)))
                return false;
        }
    }
    return true;
}

// ------------------------------------------------------------ checks

int gradeNumber(const base::Problem& problem) { return problem.grade.value_or(0); }

void checkError(const base::Problem& error)
{
    FUZZ_CHECK(!error.message.isEmpty());
    FUZZ_CHECK(error.message.contains(kPath));
    switch (error.kind) {
    case ErrorKind::TooFewItems:
    case ErrorKind::WrongEncoding:
        FUZZ_CHECK(!error.grade);
        break;
    case ErrorKind::BadTitleBytes:
    case ErrorKind::BadCost:
    case ErrorKind::CostOutOfRange:
        FUZZ_CHECK(gradeNumber(error) >= 1 && gradeNumber(error) <= 9);
        break;
    default:
        checkFailed("the reader gave an error kind that only opening or writing may give", __LINE__);
    }
}

// Writes the table and reads it back.
void checkRoundTrip(const meter::CostTable& table)
{
    const base::Result<QByteArray> formatted = costtable::formatCostTable(table, kPath);
    FUZZ_CHECK(formatted.ok());
    const QByteArray& bytes = formatted.value();
    FUZZ_CHECK(bytes.startsWith('"') && bytes.endsWith("\r\n"));

    const base::Result<meter::CostTable> again = costtable::parseCostTable(bytes, kPath);
    // The one table that does not read back: code page 932 that happens to be
    // UTF-8 with a kanji in it (the writer's read-back refuses to save it).
    if (modelSavedAsUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        FUZZ_CHECK(!again.ok() && again.problem().kind == ErrorKind::WrongEncoding);
        return;
    }
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.value() == table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const base::Result<meter::CostTable> result = costtable::parseCostTable(
        QByteArrayView(bytes.data(), qsizetype(bytes.size())), kPath);
    if (!result.ok())
        checkError(result.problem());

    const std::vector<ModelItem> items = modelItems(bytes);
    ModelVerdict expected = modelRead(items);
    if (modelSavedAsUtf8(bytes))
        expected = {ErrorKind::WrongEncoding, 0, {}};
    FUZZ_CHECK(result.ok() == !expected.kind);
    if (!result.ok()) {
        FUZZ_CHECK(result.problem().kind == *expected.kind);
        FUZZ_CHECK(gradeNumber(result.problem()) == expected.grade);
        return 0;
    }
    const meter::CostTable& table = result.value();
    FUZZ_CHECK(table == expected.table);

    for (int grade = 9; grade >= 1; --grade)
        FUZZ_CHECK(looksLikeCp932(items[std::size_t(9 - grade)].text));

    // The writer refuses '"' and control characters other than tab and line
    // ends, and nothing else here: every title decoded from code page 932,
    // so every title encodes again. A title is refused for its quote first.
    auto isControl = [](char16_t c) { return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c == 0x7F; };
    int firstRefusedGrade = 0;
    ErrorKind refusal = ErrorKind::QuoteInTitle;
    for (int grade = 9; grade >= 1 && firstRefusedGrade == 0; --grade) {
        const std::u16string& title = table.title(meter::Grade(grade));
        if (title.find(u'"') != std::u16string::npos) {
            FUZZ_CHECK(!items[std::size_t(9 - grade)].quoted);
            firstRefusedGrade = grade;
        } else if (std::any_of(title.begin(), title.end(), isControl)) {
            firstRefusedGrade = grade;
            refusal = ErrorKind::ControlInTitle;
        }
    }
    if (firstRefusedGrade == 0) {
        checkRoundTrip(table);
        return 0;
    }

    const base::Result<QByteArray> refused = costtable::formatCostTable(table, kPath);
    FUZZ_CHECK(!refused.ok());
    FUZZ_CHECK(refused.problem().kind == refusal);
    FUZZ_CHECK(gradeNumber(refused.problem()) == firstRefusedGrade);
    FUZZ_CHECK(refused.problem().message.contains(kPath));

    meter::CostTable withoutQuotes = table;
    for (std::u16string& title : withoutQuotes.titles)
        for (char16_t& c : title)
            if (c == u'"' || isControl(c))
                c = u'\'';
    checkRoundTrip(withoutQuotes);
    return 0;
}
