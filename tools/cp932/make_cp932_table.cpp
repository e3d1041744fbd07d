// Makes src/costtable/cp932_table.h, the program's own code page 932 table,
// from glibc's CP932 converter, so that the program reads and writes exactly
// the bytes glibc does on every platform, whatever the system's own
// conversions do.
//
//   make_cp932_table FILE          writes the table to FILE
//   make_cp932_table --check FILE  exit status 1 unless FILE holds exactly
//                                  what it would write
//
// It asks glibc about every byte, every pair of bytes and every Unicode
// character, and stops with a message (exit status 2) when glibc answers in
// a way the table's shape cannot hold: a code read as more than one UTF-16
// unit, a trail byte outside 0x40-0xFC, a character outside the BMP written
// as bytes, and so on.

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Marks an unassigned code. read() stops the program if glibc ever reads a code as U+FFFF, so the
// mark never clashes with a real character.
constexpr char16_t kNone = 0xFFFF;
constexpr unsigned kTrailFirst = 0x40;
constexpr unsigned kTrailLast = 0xFC;
// 0xFC - 0x40 + 1 = 189 entries in each row of two-byte codes.
constexpr unsigned kRowLength = kTrailLast - kTrailFirst + 1;

// Exit status 2 is shared with the usage error and the failure to write.
[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "make_cp932_table: %s\n", why.c_str());
    std::exit(2);
}

// Uppercase hex with a "0x" prefix, zero-padded to digits, e.g. hex(0x41, 4) is "0x0041"; callers
// use substr(2) to drop the prefix.
std::string hex(unsigned value, int digits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
    return buffer;
}

// One iconv conversion, reset before every use.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            fail(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    // Copying is deleted because two copies would close the same descriptor twice.
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    enum class Outcome { Converted, Invalid, Incomplete };

    // Converts all of in; out gets the bytes converted.
    Outcome convert(const std::string& in, std::string& out)
    {
        // Resets the conversion state, so nothing from the previous call carries over.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Inputs are at most four bytes. Output that overflows the buffer fails with E2BIG and so
        // comes back as Invalid.
        char buffer[64];
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
        // Saved at once, before out.assign can change errno.
        const int err = errno;
        // Even on failure, out keeps what was converted before the failure.
        out.assign(buffer, std::size_t(outPtr - buffer));
        if (rc == static_cast<std::size_t>(-1))
            return err == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
        outPtr = buffer;
        outLeft = sizeof buffer;
        // The call with no input flushes whatever the converter still holds into the buffer.
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, std::size_t(outPtr - buffer));
        return Outcome::Converted;
    }

private:
    iconv_t cd_;
};

struct Table {
    // The character of each byte, or kNone for an unassigned byte or a lead byte.
    std::array<char16_t, 256> single{};
    // Index into rows for each lead byte; 0xFF means the byte has no row.
    std::array<std::uint8_t, 256> rowOfLead{};
    // One row for each lead byte with at least one two-byte code, indexed by trail - kTrailFirst.
    std::vector<std::array<char16_t, kRowLength>> rows;
    std::vector<std::uint16_t> codesByCharacter;            // sorted by their characters
    std::vector<std::pair<char16_t, std::uint16_t>> oneWay; // sorted by character
    // Inclusive ranges of characters glibc accepts but writes as no bytes.
    std::vector<std::pair<char32_t, char32_t>> writtenAsNothing;
};

// Reads through decoder_ (CP932 to UTF-16LE) and writes through encoder_ (the reverse), each reset
// before every conversion.
class Glibc {
public:
    // The character glibc reads the bytes as, kNone when it refuses them,
    // nullopt when they are only the start of a code.
    std::optional<char16_t> read(const std::string& bytes)
    {
        std::string units;
        switch (decoder_.convert(bytes, units)) {
        case Iconv::Outcome::Incomplete:
            return std::nullopt;
        case Iconv::Outcome::Invalid:
            return kNone;
        case Iconv::Outcome::Converted:
            break;
        }
        // The table holds one UTF-16 unit per code, so a code that reads as a surrogate pair or as
        // several characters cannot be held.
        if (units.size() != 2)
            fail("the code " + hexBytes(bytes) + " reads as " + std::to_string(units.size() / 2)
                 + " UTF-16 units, not one");
        // Little-endian: the bytes 0x42 0x30 become U+3042.
        const char16_t c = char16_t(std::uint8_t(units[0]) | std::uint8_t(units[1]) << 8);
        if (c == kNone || (c >= 0xD800 && c <= 0xDFFF))
            fail("the code " + hexBytes(bytes) + " reads as " + hex(c, 4));
        return c;
    }

    // The bytes glibc writes a character as, or nullopt when it refuses it.
    std::optional<std::string> write(char32_t character)
    {
        std::string units;
        auto unit = [&units](unsigned u) {
            units += char(u & 0xFF);
            units += char(u >> 8);
        };
        // Characters above the BMP are written as a surrogate pair, e.g. U+1F600: 0xF600 >> 10 is
        // 0x3D, giving 0xD83D; 0xF600 & 0x3FF is 0x200, giving 0xDE00.
        if (character < 0x10000) {
            unit(character);
        } else {
            unit(0xD800 + ((character - 0x10000) >> 10));
            unit(0xDC00 + ((character - 0x10000) & 0x3FF));
        }
        std::string bytes;
        // An Incomplete answer also counts as refused.
        if (encoder_.convert(units, bytes) != Iconv::Outcome::Converted)
            return std::nullopt;
        return bytes;
    }

    // Two hex digits per byte, space-separated, with no prefix, e.g. "81 40".
    static std::string hexBytes(const std::string& bytes)
    {
        std::string text;
        for (const char b : bytes)
            text += (text.empty() ? "" : " ") + hex(std::uint8_t(b), 2).substr(2);
        return text;
    }

private:
    Iconv decoder_{"UTF-16LE", "CP932"};
    Iconv encoder_{"CP932", "UTF-16LE"};
};

Table askGlibc()
{
    Glibc glibc;
    Table table;
    // Every lead byte starts with no row; only those found to have codes get one.
    table.rowOfLead.fill(0xFF);
    std::array<bool, 256> lead{};
    for (unsigned b = 0; b < 256; ++b) {
        const std::optional<char16_t> c = glibc.read(std::string(1, char(b)));
        // A single byte that reads as only the start of a code is taken as a lead byte; its
        // kSingle entry stays kNone.
        lead[b] = !c;
        table.single[b] = c.value_or(kNone);
    }

    // Reading: every pair of bytes whose first is a lead byte.
    std::map<std::uint16_t, char16_t> characterOfCode;
    // characterOfCode keys single bytes by their value and pairs by lead * 0x100 + trail, so a
    // written code can be checked for what it reads back as.
    for (unsigned b = 0; b < 256; ++b)
        if (table.single[b] != kNone)
            characterOfCode[std::uint16_t(b)] = table.single[b];
    for (unsigned l = 0; l < 256; ++l) {
        if (!lead[l])
            continue;
        std::array<char16_t, kRowLength> row;
        row.fill(kNone);
        bool any = false;
        for (unsigned t = 0; t < 256; ++t) {
            const std::string bytes{char(l), char(t)};
            const std::optional<char16_t> c = glibc.read(bytes);
            // Two bytes after a lead byte must either form a whole code or be refused; longer
            // codes do not fit the table.
            if (!c)
                fail("the code " + Glibc::hexBytes(bytes) + " is still incomplete");
            if (*c == kNone)
                continue;
            // Checked only for codes glibc accepts; refused pairs were skipped just above.
            if (t < kTrailFirst || t > kTrailLast)
                fail("the code " + Glibc::hexBytes(bytes) + " has a trail byte outside 40-FC");
            row[t - kTrailFirst] = *c;
            characterOfCode[std::uint16_t(l << 8 | t)] = *c;
            any = true;
        }
        if (any) {
            // Capping the count at 0xFF keeps every row index, at most 0xFE, from equalling the
            // 0xFF no-row mark.
            if (table.rows.size() == 0xFF)
                fail("too many lead bytes");
            table.rowOfLead[l] = std::uint8_t(table.rows.size());
            table.rows.push_back(row);
        }
    }

    // Writing: every Unicode character.
    std::vector<std::pair<char16_t, std::uint16_t>> roundTrip;
    // Surrogates are skipped: a lone surrogate cannot be given to the encoder as UTF-16.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::optional<std::string> bytes = glibc.write(c);
        if (!bytes)
            continue;
        if (bytes->empty()) {
            // c rises by one at each step, so a character that follows the previous range's last
            // extends it; any other character starts a new range.
            if (!table.writtenAsNothing.empty() && table.writtenAsNothing.back().second == c - 1)
                table.writtenAsNothing.back().second = c;
            else
                table.writtenAsNothing.emplace_back(c, c);
            continue;
        }
        // Codes are held in 16 bits and characters in one UTF-16 unit.
        if (bytes->size() > 2 || c > 0xFFFF)
            fail("U+" + hex(c, 4).substr(2) + " is written as " + Glibc::hexBytes(*bytes));
        // One byte gives its own value; two give lead << 8 | trail, e.g. 0x82 0xA0 gives 0x82A0.
        const std::uint16_t code = bytes->size() == 1
                                       ? std::uint8_t((*bytes)[0])
                                       : std::uint16_t(std::uint8_t((*bytes)[0]) << 8 | std::uint8_t((*bytes)[1]));
        const auto read = characterOfCode.find(code);
        if (read == characterOfCode.end())
            fail("U+" + hex(c, 4).substr(2) + " is written as " + Glibc::hexBytes(*bytes)
                 + ", which glibc does not read");
        // A character that reads back as itself goes to the round-trip list; one written as the
        // code of another character goes to oneWay.
        if (read->second == c)
            roundTrip.emplace_back(char16_t(c), code);
        else
            table.oneWay.emplace_back(char16_t(c), code);
    }
    // Characters come in order already; kept sorted whatever the loop does.
    std::ranges::sort(roundTrip);
    std::ranges::sort(table.oneWay);
    // Only the codes are kept, in the order of their characters.
    for (const auto& entry : roundTrip)
        table.codesByCharacter.push_back(entry.second);
    return table;
}

// Values in lines of up to perLine, each line indented.
template <typename Values, typename Format>
void list(std::ostream& out, const Values& values, std::size_t perLine, const char* indent, Format format)
{
    // A line starts with indent and later values follow a space; a line ends after every perLine
    // values and after the last. Twenty values with perLine 16 make lines of 16 and 4, and no
    // values write nothing.
    std::size_t i = 0;
    for (const auto& value : values) {
        out << (i % perLine == 0 ? indent : " ") << format(value) << ',';
        if (++i % perLine == 0 || i == std::size(values))
            out << '\n';
    }
}

// Builds the header as one string; main writes it or compares it byte for byte with --check, so
// any change to these fixed texts makes an existing file fail the check until it is written again.
std::string source(const Table& table)
{
    std::ostringstream out;
    out << R"(// Code page 932 as glibc's CP932 converter reads and writes it: the table
// behind costtable/cp932.h, the same on every platform.
//
// Made by tools/cp932/make_cp932_table.cpp; never edited by hand. To make it
// again: cmake --build build --target cp932_table. The test
// costtable_cp932_table fails while this file differs from what glibc gives.
// Laid out by that program in rows of its own, not by clang-format:
// clang-format off

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace costtable::cp932_table {

// No character: a code that is not assigned. (U+FFFF is no character, and
// no code reads as it.)
inline constexpr char16_t kNone = 0xFFFF;

// The character of each single byte, or kNone: a byte that is not assigned,
// or the lead byte of a two-byte code.
inline constexpr std::array<char16_t, 256> kSingle{{
)";
    auto u16 = [](char16_t c) { return hex(c, 4); };
    list(out, table.single, 16, "    ", u16);
    out << R"(}};

// The two-byte codes: the character of lead, trail is
// kRows[kRowOfLead[lead]][trail - kTrailFirst], or kNone. A lead byte whose
// row is kNoRow has no code at all.
inline constexpr unsigned kTrailFirst = )"
        << hex(kTrailFirst, 2) << R"(;
inline constexpr unsigned kTrailLast = )"
        << hex(kTrailLast, 2) << R"(;
inline constexpr std::size_t kRowLength = kTrailLast - kTrailFirst + 1;
inline constexpr std::uint8_t kNoRow = 0xFF;
inline constexpr std::array<std::uint8_t, 256> kRowOfLead{{
)";
    list(out, table.rowOfLead, 16, "    ", [](std::uint8_t r) { return hex(r, 2); });
    // kRows is sized by the number of rows actually found.
    out << "}};\n\ninline constexpr std::array<std::array<char16_t, kRowLength>, " << table.rows.size()
        << "> kRows{{\n";
    // Rows come out in lead-byte order, the order askGlibc pushed them, so the n-th row written is
    // row n of kRowOfLead.
    for (unsigned l = 0; l < 256; ++l) {
        if (table.rowOfLead[l] == 0xFF)
            continue;
        out << "    // " << hex(l, 2).substr(2) << ' ' << hex(kTrailFirst, 2).substr(2) << "-"
            << hex(kTrailLast, 2).substr(2) << "\n    {{\n";
        list(out, table.rows[table.rowOfLead[l]], 16, "        ", u16);
        out << "    }},\n";
    }
    out << R"(}};

// The code of every character that reads back as itself, in the order of the
// characters: a single byte below 0x100, otherwise lead * 0x100 + trail. Of
// the codes that read as one character, the one glibc writes.
inline constexpr std::array<std::uint16_t, )"
        << table.codesByCharacter.size() << R"(> kCodesByCharacter{{
)";
    list(out, table.codesByCharacter, 16, "    ", [](std::uint16_t code) { return hex(code, 4); });
    out << R"(}};

// Characters written as the code of another character, which is what they
// read back as.
struct OneWay {
    char16_t character;
    std::uint16_t code;
};
inline constexpr std::array<OneWay, )"
        << table.oneWay.size() << R"(> kOneWay{{
)";
    // One entry per line.
    list(out, table.oneWay, 1, "    ",
         [](const auto& entry) { return "{" + hex(entry.first, 4) + ", " + hex(entry.second, 4) + "}"; });
    out << R"(}};

// Characters written as nothing at all (first, last): glibc leaves them out.
struct Range {
    char32_t first;
    char32_t last;
};
inline constexpr std::array<Range, )"
        << table.writtenAsNothing.size() << R"(> kWrittenAsNothing{{
)";
    list(out, table.writtenAsNothing, 1, "    ",
         [](const auto& range) { return "{" + hex(range.first, 4) + ", " + hex(range.second, 4) + "}"; });
    out << R"(}};

} // namespace costtable::cp932_table
)";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    // --check is taken only with exactly three arguments; otherwise exactly one FILE must be
    // given.
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_cp932_table FILE\n       make_cp932_table --check FILE\n");
        return 2;
    }
    const std::string path = argv[argc - 1];
    // glibc is asked in both modes, so a check always compares against what glibc gives now.
    const std::string made = source(askGlibc());
    if (check) {
        // A missing or unreadable file reads as empty, which differs from any table.
        std::ifstream file(path, std::ios::binary);
        const std::string kept{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (kept == made)
            return 0;
        std::size_t line = 1;
        // The line count is one plus the newlines before the first differing byte; when kept is a
        // prefix of made, that is its end.
        const auto [differs, unused] = std::ranges::mismatch(kept, made);
        line += std::size_t(std::count(kept.begin(), differs, '\n'));
        std::fprintf(stderr,
                     "make_cp932_table: %s differs from the table glibc gives, from line %zu on; "
                     "make it again with: cmake --build build --target cp932_table\n",
                     path.c_str(), line);
        return 1;
    }
    // Binary mode writes the newlines exactly as made, the same bytes --check compares.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << made;
    file.close();
    // Checked after close, so a failure while flushing is caught too.
    if (!file) {
        std::fprintf(stderr, "make_cp932_table: cannot write %s\n", path.c_str());
        return 2;
    }
    return 0;
}
