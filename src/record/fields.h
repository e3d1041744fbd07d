#pragma once

// Within the record library: a record of the file split into its fields as
// RFC 4180 says, where the bytes lie, with no copy.

#include "record/meeting_record.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace record {

using Bytes = std::string_view;

inline constexpr Bytes kBom = "\xEF\xBB\xBF";

inline bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Length of the line end at p: 2 for CR LF, 1 for LF or a lone CR, 0 for none.
inline std::size_t lineEndLength(Bytes data, std::size_t p)
{
    if (p >= data.size())
        return 0;
    if (data[p] == '\n')
        return 1;
    if (data[p] == '\r')
        return p + 1 < data.size() && data[p + 1] == '\n' ? 2 : 1;
    return 0;
}

struct Field {
    Bytes raw;                  // for a quoted field, what stands between the quotes
    bool doubledQuotes = false; // raw holds "" for each " of the value

    bool operator==(const Field&) const = default;
};

// Room for the widest version's fields (the second's 49; the first has 35).
using Fields = std::array<Field, kColumnsV2>;

// A record has the fields of one version or the other.
inline bool isRecordWidth(int count) { return count == kColumnsV1 || count == kColumnsV2; }

enum class Shape { Whole, UnclosedQuote, TextAfterQuote, QuoteInBareField };

struct Scan {
    Shape shape = Shape::Whole;
    int fieldCount = 0;          // all fields seen; only the first kColumnsV2 are kept
    qsizetype innerLineEnds = 0; // line ends inside quoted fields
    bool lineEnded = false;      // false when the record ran into the end of the data
    std::size_t next = 0;        // where the next line begins

    bool operator==(const Scan&) const = default;
};

// Splits the record beginning at pos into fields. With acrossLines, a quoted
// field runs over line ends as RFC 4180 says; without, the record is one
// physical line and a line end inside quotes leaves the quote unclosed.
// A malformed record (its Shape) ends at the end of the line it begins on.
// Of the fields, the first min(fieldCount, kColumnsV2) are set when the
// record is whole.
Scan scanRecord(Bytes data, std::size_t pos, bool acrossLines, Fields& fields);

// scanRecord's reading a byte at a time, which it falls back on; its fast
// way, 64 bytes at a time, must give what this gives.
Scan scanRecordByBytes(Bytes data, std::size_t pos, bool acrossLines, Fields& fields);

#if defined(__SSE2__)
// scanRecord's fast way: false for a record it leaves to scanRecordByBytes
// (one it cannot take 64 bytes at a time to its end), with fields and scan
// then part-written.
bool scanWholeLine(Bytes data, std::size_t pos, bool acrossLines, Fields& fields, Scan& scan);
#endif

} // namespace record
