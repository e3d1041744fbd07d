// Splitting a record into its fields: 64 bytes at a time where SSE2 allows,
// else (and for what that way leaves) a byte at a time.

#include "record/fields.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace record {
namespace {

// The bytes that end a run of plain text in a bare field, and in a quoted one.
constexpr std::array<bool, 256> stopsAt(Bytes bytes)
{
    std::array<bool, 256> stops{};
    for (char c : bytes)
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}
constexpr std::array<bool, 256> kBareStops = stopsAt(",\r\n\"");
constexpr std::array<bool, 256> kQuotedStops = stopsAt("\r\n\"");

// Where the run of plain text from p ends: the first of the stops at p or
// after it, or the end. Every stop is a byte below Below; eight bytes at a
// time, the bytes below Below are flagged (a flag above the lowest may be
// false, none is missed) and each flagged one is looked up, where the
// machine's order of bytes allows.
template <unsigned char Below>
std::size_t runEnd(Bytes data, std::size_t p, const std::array<bool, 256>& stops)
{
    const std::size_t n = data.size();
    if constexpr (std::endian::native == std::endian::little) {
        constexpr quint64 kOnes = 0x0101010101010101ULL;
        constexpr quint64 kHighs = 0x8080808080808080ULL;
        while (p + 8 <= n) {
            quint64 word;
            std::memcpy(&word, data.data() + p, 8);
            for (quint64 flags = (word - kOnes * Below) & ~word & kHighs; flags != 0; flags &= flags - 1) {
                const std::size_t at = p + std::size_t(std::countr_zero(flags) / 8);
                if (stops[static_cast<unsigned char>(data[at])])
                    return at;
            }
            p += 8;
        }
    }
    while (p < n && !stops[static_cast<unsigned char>(data[p])])
        ++p;
    return p;
}

#if defined(__SSE2__)
// Which of 64 bytes are commas, and which double quotes or line ends: a
// bit a byte, the first byte's lowest.
struct Masks {
    quint64 commas = 0;
    quint64 stops = 0; // double quotes and line ends
};

// std::popcount without the POPCNT instruction, which the machines the
// programs are built for may lack: inline, not a call into the runtime.
int bitCount(quint64 x)
{
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((x * 0x0101010101010101ULL) >> 56);
}

Masks masksAt(const char* p)
{
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    Masks masks;
    for (int i = 0; i < 4; ++i) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const quint64 commas = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, comma)));
        const quint64 stops = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(block, quote), _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)))));
        masks.commas |= commas << (16 * i);
        masks.stops |= stops << (16 * i);
    }
    return masks;
}

#endif

#if defined(__SSE2__)
// The record beginning at pos split at its commas 64 bytes at a time: what
// scanRecord makes of a record whose fields are whole, and of one whose
// quotes a line end leaves unclosed without acrossLines. False for any other
// (a quote inside a bare field or text after a closing one, more fields
// than a record has, the data ending before the record does), which
// scanRecord then reads byte by byte; fields may hold some of its fields.
//
// Where the commas are is taken from the masks with no branch a comma: a
// branch whose way cannot be foretold, taken at each field, would cost
// more than the rest of the work.
Q_ALWAYS_INLINE bool splitWholeLine(Bytes data, std::size_t pos, bool acrossLines, Fields& fields, Scan& scan)
{
    const std::size_t n = data.size();
    // Where each field ends (its comma or the line end), with room for the
    // 16 written past the last at a time.
    constexpr int kMost = kColumnsV2 + 1;
    std::array<std::uint32_t, kMost + 64 + 16> ends;
    // The quoted fields, which the ends do not tell.
    struct Quoted {
        int index;
        Field field;
    };
    std::array<Quoted, 16> quoted;
    int quotedCount = 0;
    int count = 0;
    qsizetype innerLineEnds = 0;
    std::size_t start = pos; // where the field under way begins
    std::size_t p = pos;
    const auto endsOf = [&](quint64 commas, std::size_t at) {
        const int found = bitCount(commas);
        std::uint32_t* out = ends.data() + count;
        const auto eight = [&](std::uint32_t* out) {
            for (int i = 0; i < 8; ++i) {
                out[i] = std::uint32_t(at - pos) + std::uint32_t(std::countr_zero(commas));
                commas &= commas - 1;
            }
        };
        eight(out);
        if (found > 8) {
            eight(out + 8);
            for (int i = 16; i < found; ++i) {
                out[i] = std::uint32_t(at - pos) + std::uint32_t(std::countr_zero(commas));
                commas &= commas - 1;
            }
        }
        count += found;
    };
    std::size_t lineEnd = 0;
    for (;;) {
        if (p + 64 > n || count > kMost || p - pos > 0xFFFF0000u)
            return false;
        const Masks masks = masksAt(data.data() + p);
        if (masks.stops == 0) {
            endsOf(masks.commas, p);
            p += 64;
            if (innerLineEnds > 0 && count >= kColumnsV2)
                return false;
            continue;
        }
        const int stopAt = std::countr_zero(masks.stops);
        const std::size_t at = p + std::size_t(stopAt);
        endsOf(stopAt == 0 ? 0 : masks.commas & (~quint64(0) >> (64 - stopAt)), p);
        if (count > kMost || (innerLineEnds > 0 && count >= kColumnsV2))
            return false;
        if (data[at] != '"') {
            lineEnd = at;
            ends[std::size_t(count++)] = std::uint32_t(at - pos);
            break;
        }
        start = count == 0 ? pos : pos + ends[std::size_t(count - 1)] + 1;
        if (at != start || quotedCount == int(quoted.size()))
            return false; // a quote inside a bare field (or too many quoted ones to keep)
        // A quoted field, up to its closing quote.
        Field field;
        std::size_t q = at + 1;
        for (;;) {
            q = runEnd<'"' + 1>(data, q, kQuotedStops);
            if (q + 1 >= n)
                return false;
            if (data[q] == '"') {
                if (data[q + 1] != '"')
                    break;
                field.doubledQuotes = true;
                q += 2;
                continue;
            }
            if (!acrossLines) { // the line ends inside the quotes
                scan.shape = Shape::UnclosedQuote;
                scan.fieldCount = count;
                scan.lineEnded = true;
                scan.next = q + lineEndLength(data, q);
                return true;
            }
            ++innerLineEnds;
            q += lineEndLength(data, q);
        }
        field.raw = data.substr(at + 1, q - at - 1);
        const std::size_t after = q + 1;
        if (data[after] != ',' && !isLineEnd(data[after]))
            return false;
        quoted[std::size_t(quotedCount++)] = {count, field};
        ends[std::size_t(count++)] = std::uint32_t(after - pos);
        if (data[after] != ',') {
            lineEnd = after;
            break;
        }
        p = after + 1;
        if (innerLineEnds > 0 && count >= kColumnsV2)
            return false; // too many fields for a record over lines: scanRecord stops at once
    }
    if (count > kMost)
        return false;
    const int kept = std::min(count, kColumnsV2);
    // (Every end lies within data, as the masks were taken there.)
    const char* const line = data.data() + pos;
    std::uint32_t begin = 0;
    for (int i = 0; i < kept; ++i) {
        const std::uint32_t end = ends[std::size_t(i)];
        Field& field = fields[std::size_t(i)];
        field.raw = Bytes(line + begin, end - begin);
        field.doubledQuotes = false;
        begin = end + 1;
    }
    for (int i = 0; i < quotedCount; ++i)
        if (quoted[std::size_t(i)].index < kept)
            fields[std::size_t(quoted[std::size_t(i)].index)] = quoted[std::size_t(i)].field;
    scan.fieldCount = count;
    scan.innerLineEnds = innerLineEnds;
    scan.lineEnded = true;
    scan.next = lineEnd + lineEndLength(data, lineEnd);
    return true;
}
#endif

// The record beginning at pos split a byte at a time.
Q_ALWAYS_INLINE Scan splitByBytes(Bytes data, std::size_t pos, bool acrossLines, Fields& fields)
{
    const std::size_t n = data.size();
    Scan scan;
    std::size_t p = pos;

    // A malformed record: the line it begins on is done with.
    auto broken = [&](Shape shape) {
        scan.shape = shape;
        while (p < n && !isLineEnd(data[p]))
            ++p;
        const std::size_t length = lineEndLength(data, p);
        scan.lineEnded = length > 0;
        scan.next = p + length;
        return scan;
    };

    for (;;) {
        Field field;
        if (p < n && data[p] == '"') {
            const std::size_t start = ++p;
            bool closed = false;
            while (p < n) {
                p = runEnd<'"' + 1>(data, p, kQuotedStops);
                if (p >= n)
                    break;
                const char c = data[p];
                if (c == '"') {
                    if (p + 1 < n && data[p + 1] == '"') {
                        field.doubledQuotes = true;
                        p += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (isLineEnd(c)) {
                    if (!acrossLines)
                        break;
                    ++scan.innerLineEnds;
                    p += lineEndLength(data, p);
                    continue;
                }
                ++p;
            }
            if (!closed)
                return broken(Shape::UnclosedQuote);
            field.raw = data.substr(start, p - start);
            ++p;
            if (p < n && data[p] != ',' && !isLineEnd(data[p]))
                return broken(Shape::TextAfterQuote);
        } else {
            const std::size_t start = p;
            p = runEnd<',' + 1>(data, p, kBareStops);
            if (p < n && data[p] == '"') // the rest of the line goes with it
                return broken(Shape::QuoteInBareField);
            field.raw = data.substr(start, p - start);
        }
        if (scan.fieldCount < kColumnsV2)
            fields[std::size_t(scan.fieldCount)] = field;
        ++scan.fieldCount;

        if (p < n && data[p] == ',') {
            ++p;
            // Once a record that spans lines has too many fields it cannot
            // be whole: no need to read on through the lines after it.
            if (scan.innerLineEnds > 0 && scan.fieldCount >= kColumnsV2) {
                ++scan.fieldCount; // the one this comma begins
                return broken(Shape::Whole);
            }
            continue;
        }
        const std::size_t length = lineEndLength(data, p);
        scan.lineEnded = length > 0;
        scan.next = p + length;
        return scan;
    }
}

} // namespace

// scanRecord with both ways inlined; each way also on its own, to set them
// side by side.

Scan scanRecord(Bytes data, std::size_t pos, bool acrossLines, Fields& fields)
{
#if defined(__SSE2__)
    Scan scan;
    if (splitWholeLine(data, pos, acrossLines, fields, scan))
        return scan;
#endif
    return splitByBytes(data, pos, acrossLines, fields);
}

Scan scanRecordByBytes(Bytes data, std::size_t pos, bool acrossLines, Fields& fields)
{
    return splitByBytes(data, pos, acrossLines, fields);
}

#if defined(__SSE2__)
bool scanWholeLine(Bytes data, std::size_t pos, bool acrossLines, Fields& fields, Scan& scan)
{
    return splitWholeLine(data, pos, acrossLines, fields, scan);
}
#endif

} // namespace record
