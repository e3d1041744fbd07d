// Reading the meeting record: RFC 4180 fields, the checks on every column,
// and the way a cut-off line is kept from spoiling the lines after it.

#include "record/meeting_record.h"
#include "record/record_stream.h"

#include "base/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace record {
namespace {

using Bytes = std::string_view;

constexpr Bytes kBom = "\xEF\xBB\xBF";

// ---------------------------------------------------------------- fields

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Length of the line end at p: 2 for CR LF, 1 for LF or a lone CR, 0 for none.
std::size_t lineEndLength(Bytes data, std::size_t p)
{
    if (p >= data.size())
        return 0;
    if (data[p] == '\n')
        return 1;
    if (data[p] == '\r')
        return p + 1 < data.size() && data[p + 1] == '\n' ? 2 : 1;
    return 0;
}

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

struct Field {
    Bytes raw;                  // for a quoted field, what stands between the quotes
    bool doubledQuotes = false; // raw holds "" for each " of the value
};

// Room for the widest version's fields (the second's 49; the first has 35).
using Fields = std::array<Field, kColumnsV2>;

// A record has the fields of one version or the other.
bool isRecordWidth(int count) { return count == kColumnsV1 || count == kColumnsV2; }

enum class Shape { Whole, UnclosedQuote, TextAfterQuote, QuoteInBareField };

struct Scan {
    Shape shape = Shape::Whole;
    int fieldCount = 0;          // all fields seen; only the first kColumnsV2 are kept
    qsizetype innerLineEnds = 0; // line ends inside quoted fields
    bool lineEnded = false;      // false when the record ran into the end of the data
    std::size_t next = 0;        // where the next line begins
};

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
bool scanWholeLine(Bytes data, std::size_t pos, bool acrossLines, Fields& fields, Scan& scan)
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

// Splits the record beginning at pos into fields. With acrossLines, a quoted
// field runs over line ends as RFC 4180 says; without, the record is one
// physical line and a line end inside quotes leaves the quote unclosed.
Scan scanRecord(Bytes data, std::size_t pos, bool acrossLines, Fields& fields)
{
    const std::size_t n = data.size();
    Scan scan;
#if defined(__SSE2__)
    if (scanWholeLine(data, pos, acrossLines, fields, scan))
        return scan;
#endif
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

// ---------------------------------------------------------------- values

// The UTF-8 bytes as text, into out: in the room out has when it is its
// own (a record read into again), with no new allocation. False when they
// are not UTF-8 (base::eachUtf8CodePoint's rules).
bool decodeInto(Bytes bytes, QString& out)
{
    // One or two UTF-16 units for one to four bytes: never more units than bytes.
    out.resize(qsizetype(bytes.size()));
    char16_t* const start = reinterpret_cast<char16_t*>(out.data());
    char16_t* at = start;
    const bool ok = base::eachUtf8CodePoint(bytes, [&at](char32_t code) {
        if (code < 0x10000) {
            *at++ = char16_t(code);
        } else {
            *at++ = QChar::highSurrogate(code);
            *at++ = QChar::lowSurrogate(code);
        }
    });
    out.resize(at - start);
    return ok;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole number of plain ASCII digits, at most limit.
bool parseWhole(Bytes s, qint64 limit, qint64* value)
{
    if (s.empty())
        return false;
    qint64 result = 0;
    for (char c : s) {
        if (!isDigit(c))
            return false;
        if (result > (limit - (c - '0')) / 10)
            return false;
        result = result * 10 + (c - '0');
    }
    *value = result;
    return true;
}

// A whole number of plain ASCII digits after an optional minus sign, within
// 64 bits.
bool parseSignedWhole(Bytes s, qint64* value)
{
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const quint64 limit = negative ? quint64(LLONG_MAX) + 1 : quint64(LLONG_MAX);
    quint64 result = 0;
    for (char c : s) {
        if (!isDigit(c))
            return false;
        const unsigned digit = unsigned(c - '0');
        if (result > (limit - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    *value = negative ? qint64(0 - result) : qint64(result);
    return true;
}

// Digits, optionally a point and more digits: what decimalText writes.
bool parseDecimal(Bytes s, double* value)
{
    // Read as it is checked, in one pass: up to 15 digits (of which up to 22
    // after the point) come out exact in one division of two doubles that
    // hold them exactly, which is the value from_chars gives, at a fraction
    // of its cost.
    if (s.empty() || !isDigit(s.front()))
        return false;
    quint64 digits = 0;
    std::size_t point = 0; // where the point stands; 0 for none (it never stands first)
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned digit = unsigned(static_cast<unsigned char>(s[i])) - '0';
        if (digit <= 9)
            digits = digits * 10 + digit;
        else if (s[i] == '.' && point == 0)
            point = i;
        else
            return false;
    }
    if (point != 0 && point + 1 == s.size())
        return false; // "1."
    const std::size_t decimals = point == 0 ? 0 : s.size() - point - 1;
    if (s.size() - (point == 0 ? 0 : 1) <= 15) {
        static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        // Halves and quarters (counts, attendee-minutes) are exact in binary:
        // no division for them.
        if (decimals == 0)
            *value = double(digits);
        else if (decimals == 1 && digits % 5 == 0)
            *value = double(digits / 5) * 0.5;
        else if (decimals == 2 && digits % 25 == 0)
            *value = double(digits / 25) * 0.25;
        else
            *value = double(digits) / kTens[decimals];
        return true;
    }
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), *value, std::chars_format::fixed);
    return error == std::errc() && end == s.data() + s.size() && std::isfinite(*value);
}

// What parseDecimal makes of s, from the eight bytes that end where s ends
// (s and the bytes before it, which must be there to read): for s of one to
// eight bytes, with no branch whose way depends on the value. False for
// anything parseDecimal refuses.
//
// The eight bytes are taken as a little-endian word, s's last byte the
// highest: the bytes before s become leading zeros, the point (if any) is
// taken out by moving the bytes before it up by one, and the eight digits
// are then summed in pairs, fours and eights at once.
//
// It takes s as shortWord gives it.
struct ShortWord {
    quint64 bytes;   // s's bytes at the top of the word, zeros before them
    unsigned before; // the bits before s: 0 to 56
};

Q_ALWAYS_INLINE ShortWord shortWord(Bytes s)
{
    quint64 word;
    std::memcpy(&word, s.data() + s.size() - 8, 8);
    const unsigned before = unsigned(8 - s.size()) * 8;
    return {word & (~quint64(0) << before), before};
}

Q_ALWAYS_INLINE bool parseShortDecimal(ShortWord s, double* value)
{
    constexpr quint64 kEach = 0x0101010101010101ULL;
    const unsigned before = s.before;
    const quint64 mine = ~quint64(0) << before;
    quint64 word = s.bytes | (0x30 * kEach & ~mine);

    // The point's byte, exactly: a byte equal to '.' becomes zero, and a
    // zero byte is the only one whose low seven bits plus 0x7F leave its
    // high bit clear.
    const quint64 x = word ^ ('.' * kEach);
    const quint64 points = ~(((x & 0x7F * kEach) + 0x7F * kEach) | x) & 0x80 * kEach;
    const quint64 below = (points >> 7) - 1; // the bytes before the point (all when there is none)
    const quint64 above = ~((points << 1) - 1);
    const quint64 moved = (word & above) | ((word & below) << 8) | 0x30;
    const bool hasPoint = points != 0;
    const quint64 digits = hasPoint ? moved : word;
    // One point at most, neither s's first byte nor its last.
    const bool pointFits = (points & (points - 1)) == 0 && (points >> 56) == 0 && ((points >> before) & 0x80) == 0;
    // Every byte a digit: 0x30 to 0x39 keeps 3 in the high half, with or without 6 added.
    const bool allDigits = ((digits & 0xF0 * kEach) | (((digits + 0x06 * kEach) & 0xF0 * kEach) >> 4)) == 0x33 * kEach;

    quint64 v = digits - 0x30 * kEach;
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * 0x000F424000000064ULL)
         + (((v >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >> 32;
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const int decimals = hasPoint ? 7 - std::countr_zero(points) / 8 : 0;
    // Up to eight digits and a power of ten are exact doubles: their
    // quotient is the nearest double to the decimal, as from_chars gives it.
    *value = double(std::int64_t(v)) / kTens[decimals];
    return allDigits && pointFits;
}

bool digitsAt(Bytes s, std::size_t at, std::size_t count, int* value)
{
    int result = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(s[i]))
            return false;
        result = result * 10 + (s[i] - '0');
    }
    *value = result;
    return true;
}

// An instant as the record writes it: milliseconds since 1970 (UTC) and the
// offset of the local time it was written in.
struct Instant {
    qint64 msecs = 0;
    int offsetSeconds = 0;
};

// 2026-01-05T10:00:00+09:00 (or ...Z); false when it is not.
bool parseInstant(Bytes s, Instant* instant)
{
    if (s.size() != 25 && s.size() != 20)
        return false;
    int year, month, day, hour, minute, second;
    if (!digitsAt(s, 0, 4, &year) || s[4] != '-' || !digitsAt(s, 5, 2, &month) || s[7] != '-'
        || !digitsAt(s, 8, 2, &day) || s[10] != 'T' || !digitsAt(s, 11, 2, &hour) || s[13] != ':'
        || !digitsAt(s, 14, 2, &minute) || s[16] != ':' || !digitsAt(s, 17, 2, &second))
        return false;
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return false;
    int offsetSeconds = 0;
    if (s.size() == 20) {
        if (s[19] != 'Z')
            return false;
    } else {
        int offsetHours, offsetMinutes;
        if ((s[19] != '+' && s[19] != '-') || !digitsAt(s, 20, 2, &offsetHours) || s[22] != ':'
            || !digitsAt(s, 23, 2, &offsetMinutes) || offsetHours > 23 || offsetMinutes > 59)
            return false;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (s[19] == '-' ? -1 : 1);
    }
    // The instant from the days since 1970-01-01 of the proleptic Gregorian
    // calendar, counted in eras of 400 years: the same instant as a QDate
    // and a QTime make, for less than half the work.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 days = qint64(era) * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
    const qint64 seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    *instant = {seconds * 1000, offsetSeconds};
    return true;
}

// Sets dateTime to the instant at its offset. A record read into again
// mostly holds a time at the same offset: that one is set in place, with no
// new allocation.
void setInstant(QDateTime& dateTime, const Instant& instant)
{
    if (dateTime.timeSpec() == Qt::OffsetFromUTC && dateTime.offsetFromUtc() == instant.offsetSeconds)
        dateTime.setMSecsSinceEpoch(instant.msecs);
    else
        dateTime = QDateTime::fromMSecsSinceEpoch(instant.msecs, Qt::OffsetFromUTC, instant.offsetSeconds);
}

// ---------------------------------------------------------------- reasons

// A value as shown inside 「」 in a reason: shortened so that a long one does
// not swamp the message.
QString shown(Bytes s)
{
    return base::shortenedForMessage(QString::fromUtf8(s.data(), qsizetype(s.size())));
}

QString shapeReason(Shape shape)
{
    switch (shape) {
    case Shape::UnclosedQuote:
        return QStringLiteral("引用符（\"）が閉じないまま行が終わっています（途中で切れた行です）");
    case Shape::TextAfterQuote:
        return QStringLiteral("引用符（\"）で囲んだ項目の後ろに、コンマの前に別の文字があります");
    case Shape::QuoteInBareField:
        return QStringLiteral("引用符（\"）で囲んでいない項目に引用符があります");
    case Shape::Whole:
        break;
    }
    return QString();
}

QString countReason(int count)
{
    return QStringLiteral("項目が %1 個あります（%2 個、第1版の記録では %3 個のはずです）")
        .arg(count)
        .arg(kColumnsV2)
        .arg(kColumnsV1);
}

// ---------------------------------------------------------------- records

// The edition's name into edition, one string shared by all records; false
// for neither.
bool readEdition(Bytes name, QString& edition)
{
    static const QString full = QStringLiteral("full");
    static const QString mini = QStringLiteral("mini");
    const QString* named = name == "full" ? &full : name == "mini" ? &mini : nullptr;
    if (!named)
        return false;
    // A record read into again mostly holds it already. (The names are
    // literals, which isSharedWith does not tell.)
    if (edition.constData() != named->constData())
        edition = *named;
    return true;
}

enum Column {
    kEdition,
    kStarted,
    kEnded,
    kElapsedSeconds,
    kElapsedText,
    kCost,
    kTargetMinutes,
    kPastTarget,
    kFirstGrade,
};

class Reader {
public:
    // negativeCosts: a cost below zero is read, not refused.
    explicit Reader(bool negativeCosts = false) : negativeCosts_(negativeCosts)
    {
        const QStringList& names = columnNamesV1();
        for (int i = 0; i < kColumnsV1; ++i)
            headerFields_[std::size_t(i)] = names[i].toUtf8().toStdString();
        const QStringList& namesV2 = columnNamesV2();
        for (int i = 0; i < kColumnsV2; ++i)
            headerFieldsV2_[std::size_t(i)] = namesV2[i].toUtf8().toStdString();
    }

    // Fills record from a line's 35 fields; returns the reason when a value
    // is wrong.
    QString read(const Fields& fields, MeetingRecord& record);

    // Fills record from a line of the second version's 49 fields.
    QString readV2(const Fields& fields, MeetingRecord& record);

    // Either version's record, by its number of fields.
    QString read(const Fields& fields, int count, MeetingRecord& record)
    {
        if (count == kColumnsV2)
            return readV2(fields, record);
        record.version = 1;
        record.id.clear();
        record.plannedCostYen.reset();
        record.capped = false;
        record.interrupted = false;
        for (GradeEntry& entry : record.grades)
            entry.costPerMinute = 0;
        return read(fields, record);
    }

    bool isHeader(const Fields& fields, int count)
    {
        const bool second = count == kColumnsV2;
        for (int i = 0; i < count; ++i)
            if (value(fields, i) != (second ? headerFieldsV2_[std::size_t(i)] : headerFields_[std::size_t(i)]))
                return false;
        return true;
    }

    bool startsLikeHeader(const Fields& fields)
    {
        const Bytes first = value(fields, 0);
        return first == headerFields_[kEdition] || first == headerFieldsV2_[0];
    }

    // Where the bytes that the fields to be read lie in begin: what is
    // before a field in them may be read with it, for speed.
    void readingFrom(Bytes data) { readableFrom_ = data.data(); }

private:
    // Whether the count bytes that end where a field's raw bytes end lie in
    // the data being read.
    bool readableBefore(Bytes raw, std::size_t count) const
    {
        return std::size_t(raw.data() + raw.size() - readableFrom_) >= count;
    }

    // The number in column: parseDecimal's, after a minus sign withSign (a
    // cost per minute, as tidyDecimalText writes it). A short one that has
    // eight bytes to read up to its end is read with no branch a digit.
    //
    // With remember, the numbers read are kept by their bytes and not read
    // again: for the columns that hold a few values over and over (the
    // counts, a cost table's costs), not for those that seldom repeat.
    Q_ALWAYS_INLINE bool decimalAt(const Fields& fields, int column, bool withSign, bool remember, double* value)
    {
        Bytes s = this->value(fields, column);
        const bool negative = withSign && !s.empty() && s.front() == '-';
        if (negative)
            s.remove_prefix(1);
        bool read;
        if (fields[std::size_t(column)].doubledQuotes || s.size() - 1 >= 8 || !readableBefore(s, 8)) [[unlikely]] {
            read = parseDecimal(s, value);
        } else if (const ShortWord word = shortWord(s); remember) {
            RememberedNumber& known = remembered_[std::size_t((word.bytes * 0x9E3779B97F4A7C15ULL) >> 58)];
            if (known.bytes != word.bytes || known.before != word.before) [[unlikely]] {
                known.read = parseShortDecimal(word, &known.value);
                known.bytes = word.bytes;
                known.before = word.before;
            }
            read = known.read;
            *value = known.value;
        } else {
            read = parseShortDecimal(word, value);
        }
        if (negative)
            *value = -*value;
        return read;
    }

    // A short number read, by its bytes.
    struct RememberedNumber {
        quint64 bytes = 0;
        unsigned before = 64; // none: no short number has that many bits before it
        double value = 0;
        bool read = false;
    };
    std::array<RememberedNumber, 64> remembered_;

    // A field's value: the raw bytes, or with "" made " again.
    Q_ALWAYS_INLINE Bytes value(const Fields& fields, int column)
    {
        const Field& field = fields[std::size_t(column)];
        if (!field.doubledQuotes) [[likely]]
            return field.raw;
        return unquoted(field, column);
    }

    Bytes unquoted(const Field& field, int column)
    {
        std::string& scratch = scratch_[std::size_t(column)];
        scratch.clear();
        for (std::size_t i = 0; i < field.raw.size(); ++i) {
            scratch += field.raw[i];
            if (field.raw[i] == '"')
                ++i;
        }
        return scratch;
    }

    QString name(int column) const { return columnNamesV1()[column]; }

    bool negativeCosts_;
    std::array<std::string, kColumnsV1> headerFields_;
    std::array<std::string, kColumnsV2> headerFieldsV2_;
    std::array<std::string, kColumnsV2> scratch_;
    const char* readableFrom_ = nullptr;
    // The titles met, grade 9 first: the last few of each grade as written
    // and as read, the one met last first. Most records repeat the titles
    // of the last, and sharing the string saves decoding and memory; records
    // that bring several offices' tables together change them often, among
    // a few.
    struct KnownTitle {
        bool met = false;
        std::string written;
        QString title;
        // A written form of up to 16 bytes as two little-endian words that
        // end where it ends, zeros before it (tailWords's).
        std::array<quint64, 2> tail{};
    };

    // The 16 bytes that end where raw ends, as two words with the bytes
    // before raw made zero: for raw of up to 16 bytes with 16 bytes to read
    // up to its end.
    static std::array<quint64, 2> tailWords(Bytes raw)
    {
        std::array<quint64, 2> words;
        std::memcpy(words.data(), raw.data() + raw.size() - 16, 16);
        const auto highest = [](std::size_t count) { // the highest count bytes of a word
            return count >= 8 ? ~quint64(0) : count == 0 ? 0 : ~quint64(0) << (8 * (8 - count));
        };
        words[0] &= highest(raw.size() > 8 ? raw.size() - 8 : 0);
        words[1] &= highest(raw.size());
        return words;
    }

    // Whether known is written so; words are written's tailWords, or
    // nothing when it has none.
    static bool isWrittenSo(const KnownTitle& known, Bytes written, const std::optional<std::array<quint64, 2>>& words)
    {
        if (!known.met || known.written.size() != written.size())
            return false;
        return words ? *words == known.tail : known.written == written;
    }

    struct KnownTitles {
        std::array<KnownTitle, 8> titles;
        std::size_t last = 0; // the one met last
        std::size_t next = 0; // the one to give up for a new title
    };
    std::array<KnownTitles, kGrades> knownTitlesV1_;
    std::array<KnownTitles, kGrades> knownTitlesV2_; // written neutralised

    // The title in column into title: one of those known, or read anew (the
    // second version's written neutralised), the string shared; false when
    // its bytes are no UTF-8.
    //
    // The title met last is looked at here; the others, and a new one, out
    // of the way of the reading.
    Q_ALWAYS_INLINE bool readTitle(KnownTitles& known, const Fields& fields, int column, bool neutralisedForm,
                                   QString& title)
    {
        const Field& field = fields[std::size_t(column)];
        std::optional<std::array<quint64, 2>> words;
        if (!field.doubledQuotes && field.raw.size() <= 16 && readableBefore(field.raw, 16)) [[likely]] {
            words = tailWords(field.raw);
            const KnownTitle& last = known.titles[known.last];
            if (isWrittenSo(last, field.raw, words)) [[likely]] {
                if (!title.isSharedWith(last.title)) // a record read into again mostly holds it already
                    title = last.title;
                return true;
            }
        }
        const KnownTitle* found = otherTitle(known, value(fields, column), words, neutralisedForm);
        if (!found)
            return false;
        if (!title.isSharedWith(found->title))
            title = found->title;
        return true;
    }

    Q_NEVER_INLINE const KnownTitle* otherTitle(KnownTitles& known, Bytes written,
                                                const std::optional<std::array<quint64, 2>>& words,
                                                bool neutralisedForm)
    {
        for (std::size_t i = 0; i < known.titles.size(); ++i) {
            if (isWrittenSo(known.titles[i], written, words)) {
                known.last = i;
                return &known.titles[i];
            }
        }
        const QByteArray unwritten = neutralisedForm ? unneutralised(written)
                                                     : QByteArray(written.data(), qsizetype(written.size()));
        if (!base::isUtf8(std::string_view(unwritten.data(), std::size_t(unwritten.size()))))
            return nullptr;
        KnownTitle& made = known.titles[known.next];
        made.met = true;
        made.written.assign(written);
        if (written.size() <= 16) {
            char padded[16] = {};
            std::memcpy(padded + 16 - written.size(), written.data(), written.size());
            made.tail = tailWords(Bytes(padded + 16 - written.size(), written.size()));
        }
        made.title = QString::fromUtf8(unwritten);
        known.last = known.next;
        known.next = (known.next + 1) % known.titles.size();
        return &made;
    }
};

QString Reader::read(const Fields& fields, MeetingRecord& record)
{
    const Bytes edition = value(fields, kEdition);
    if (!readEdition(edition, record.edition))
        return QStringLiteral("%1「%2」が full でも mini でもありません").arg(name(kEdition), shown(edition));

    for (int column : {kStarted, kEnded}) {
        const Bytes bytes = value(fields, column);
        Instant instant;
        if (!parseInstant(bytes, &instant))
            return QStringLiteral("%1「%2」が日時として読めません").arg(name(column), shown(bytes));
        setInstant(column == kStarted ? record.started : record.ended, instant);
    }

    for (int column : {kElapsedSeconds, kCost}) {
        const Bytes bytes = value(fields, column);
        if (column == kCost && negativeCosts_) {
            if (!parseSignedWhole(bytes, &record.costYen))
                return QStringLiteral("%1「%2」が整数ではありません").arg(name(column), shown(bytes));
        } else if (!parseWhole(bytes, LLONG_MAX, column == kCost ? &record.costYen : &record.elapsedSeconds)) {
            return QStringLiteral("%1「%2」が 0 以上の整数ではありません").arg(name(column), shown(bytes));
        }
    }

    if (!decodeInto(value(fields, kElapsedText), record.elapsedText))
        return QStringLiteral("%1 に UTF-8 として読めないバイトがあります").arg(name(kElapsedText));

    const Bytes target = value(fields, kTargetMinutes);
    const Bytes past = value(fields, kPastTarget);
    if (target.empty()) {
        record.targetMinutes.reset();
        record.pastTarget = false;
        if (!past.empty())
            return QStringLiteral("%1がないのに%2「%3」があります")
                .arg(name(kTargetMinutes), name(kPastTarget), shown(past));
    } else {
        qint64 minutes = 0;
        if (!parseWhole(target, INT_MAX, &minutes))
            return QStringLiteral("%1「%2」が 0 以上の整数ではありません").arg(name(kTargetMinutes), shown(target));
        record.targetMinutes = int(minutes);
        if (past == "はい")
            record.pastTarget = true;
        else if (past == "いいえ")
            record.pastTarget = false;
        else
            return QStringLiteral("%1「%2」が「はい」でも「いいえ」でもありません").arg(name(kPastTarget), shown(past));
    }

    for (std::size_t i = 0; i < std::size_t(kGrades); ++i) {
        const int titleColumn = kFirstGrade + 3 * int(i);
        GradeEntry& entry = record.grades[meter::Grade(kGrades - int(i))]; // grade 9 first
        if (!readTitle(knownTitlesV1_[i], fields, titleColumn, false, entry.title))
            return QStringLiteral("%1 に UTF-8 として読めないバイトがあります").arg(name(titleColumn));
        const bool largest = decimalAt(fields, titleColumn + 1, false, true, &entry.largestCount);
        const bool minutes = decimalAt(fields, titleColumn + 2, false, false, &entry.attendeeMinutes);
        if (!(largest & minutes)) [[unlikely]] {
            const int column = titleColumn + (largest ? 2 : 1);
            return QStringLiteral("%1「%2」が 0 以上の数ではありません").arg(name(column), shown(value(fields, column)));
        }
    }
    return QString();
}

// The second version's date and time and its offset, as one instant.
bool parseLocalDateTime(Bytes local, Bytes offset, Instant* instant)
{
    // 2026-01-05 10:00:00 and UTC+09:00 make 2026-01-05T10:00:00+09:00.
    if (local.size() != 19 || local[10] != ' ' || offset.size() != 9 || !offset.starts_with("UTC"))
        return false;
    char joined[25];
    std::memcpy(joined, local.data(), 19);
    joined[10] = 'T';
    std::memcpy(joined + 19, offset.data() + 3, 6);
    return parseInstant(Bytes(joined, sizeof joined), instant);
}

// Lower-case hex digits in groups of 8, 4, 4, 4 and 12, joined by hyphens.
bool isUuid(Bytes id)
{
    static constexpr std::array<bool, 256> kHex = [] {
        std::array<bool, 256> hex{};
        for (const char c : std::string_view("0123456789abcdef"))
            hex[static_cast<unsigned char>(c)] = true;
        return hex;
    }();
    if (id.size() != 36 || id[8] != '-' || id[13] != '-' || id[18] != '-' || id[23] != '-')
        return false;
    // The digits looked up with no branch a byte: the hyphens, already
    // seen, are looked up as digits.
    char digits[36];
    std::memcpy(digits, id.data(), sizeof digits);
    for (const std::size_t hyphen : {8, 13, 18, 23})
        digits[hyphen] = '0';
    bool hex = true;
    for (const char c : digits)
        hex &= kHex[static_cast<unsigned char>(c)];
    return hex;
}

namespace v2 {
enum Column {
    kId,
    kEdition,
    kStarted,
    kEnded,
    kOffset,
    kElapsedSeconds,
    kElapsedText,
    kCost,
    kPlannedCost,
    kTargetMinutes,
    kPastTarget,
    kCapped,
    kInterrupted,
    kFirstGrade,
};
} // namespace v2

QString Reader::readV2(const Fields& fields, MeetingRecord& record)
{
    const auto nameOf = [](int column) { return columnNamesV2()[column]; };
    const auto yesNo = [&](int column, bool* yes) {
        const Bytes bytes = value(fields, column);
        if (bytes == "はい")
            *yes = true;
        else if (bytes == "いいえ")
            *yes = false;
        else
            return QStringLiteral("%1「%2」が「はい」でも「いいえ」でもありません").arg(nameOf(column), shown(bytes));
        return QString();
    };
    record.version = 2;

    const Bytes id = value(fields, v2::kId);
    if (!isUuid(id))
        return QStringLiteral("%1「%2」が UUID ではありません").arg(nameOf(v2::kId), shown(id));
    // Written over the id read before: no new allocation for each line
    // (but where someone keeps a copy of that one).
    record.id.resize(qsizetype(id.size()));
    QChar* idChars = record.id.data();
    for (std::size_t i = 0; i < id.size(); ++i)
        idChars[i] = QLatin1Char(id[i]);

    // Neither edition's name is written neutralised.
    const Bytes edition = value(fields, v2::kEdition);
    if (!readEdition(edition, record.edition)) {
        const QByteArray written = unneutralised(edition);
        return QStringLiteral("%1「%2」が full でも mini でもありません")
            .arg(nameOf(v2::kEdition), shown(Bytes(written.data(), std::size_t(written.size()))));
    }

    const Bytes offset = value(fields, v2::kOffset);
    Instant instants[2];
    for (int column : {v2::kStarted, v2::kEnded}) {
        const Bytes bytes = value(fields, column);
        if (!parseLocalDateTime(bytes, offset, &instants[column == v2::kEnded]))
            return QStringLiteral("%1「%2」（%3「%4」）が日時として読めません")
                .arg(nameOf(column), shown(bytes), nameOf(v2::kOffset), shown(offset));
    }
    if (instants[1].msecs < instants[0].msecs)
        return QStringLiteral("%1が%2より前です").arg(nameOf(v2::kEnded), nameOf(v2::kStarted));
    setInstant(record.started, instants[0]);
    setInstant(record.ended, instants[1]);

    const Bytes seconds = value(fields, v2::kElapsedSeconds);
    if (!parseWhole(seconds, LLONG_MAX, &record.elapsedSeconds))
        return QStringLiteral("%1「%2」が 0 以上の整数ではありません").arg(nameOf(v2::kElapsedSeconds), shown(seconds));
    // H:MM:SS of the seconds, written out here without allocating.
    const Bytes duration = value(fields, v2::kElapsedText);
    char expected[32];
    if (duration != Bytes(expected, writeDurationText(record.elapsedSeconds, expected)))
        return QStringLiteral("%1「%2」が%3と合いません").arg(nameOf(v2::kElapsedText), shown(duration), nameOf(v2::kElapsedSeconds));
    record.elapsedText.clear(); // the first version's words for it

    for (int column : {v2::kCost, v2::kPlannedCost}) {
        const Bytes bytes = value(fields, column);
        qint64 yen = 0;
        if (column == v2::kPlannedCost && bytes.empty()) {
            record.plannedCostYen.reset();
            continue;
        }
        if (!parseSignedWhole(bytes, &yen))
            return QStringLiteral("%1「%2」が整数ではありません").arg(nameOf(column), shown(bytes));
        if (column == v2::kCost)
            record.costYen = yen;
        else
            record.plannedCostYen = yen;
    }

    const Bytes target = value(fields, v2::kTargetMinutes);
    const Bytes past = value(fields, v2::kPastTarget);
    if (target.empty()) {
        record.targetMinutes.reset();
        record.pastTarget = false;
        if (!past.empty() || record.plannedCostYen)
            return QStringLiteral("%1がないのに%2があります").arg(nameOf(v2::kTargetMinutes), nameOf(past.empty() ? v2::kPlannedCost : v2::kPastTarget));
    } else {
        qint64 minutes = 0;
        if (!parseWhole(target, INT_MAX, &minutes))
            return QStringLiteral("%1「%2」が 0 以上の整数ではありません").arg(nameOf(v2::kTargetMinutes), shown(target));
        record.targetMinutes = int(minutes);
        if (const QString reason = yesNo(v2::kPastTarget, &record.pastTarget); !reason.isEmpty())
            return reason;
    }
    if (const QString reason = yesNo(v2::kCapped, &record.capped); !reason.isEmpty())
        return reason;
    if (const QString reason = yesNo(v2::kInterrupted, &record.interrupted); !reason.isEmpty())
        return reason;

    for (int i = 0; i < kGrades; ++i) {
        const int titleColumn = v2::kFirstGrade + 4 * i;
        GradeEntry& entry = record.grades[meter::Grade(kGrades - i)]; // grade 9 first
        if (!readTitle(knownTitlesV2_[std::size_t(i)], fields, titleColumn, true, entry.title))
            return QStringLiteral("%1 に UTF-8 として読めないバイトがあります").arg(nameOf(titleColumn));
        const bool cost = decimalAt(fields, titleColumn + 1, true, true, &entry.costPerMinute);
        const bool largest = decimalAt(fields, titleColumn + 2, false, true, &entry.largestCount);
        const bool minutes = decimalAt(fields, titleColumn + 3, false, false, &entry.attendeeMinutes);
        if (!(cost & largest & minutes)) [[unlikely]] {
            const int column = titleColumn + (!cost ? 1 : !largest ? 2 : 3);
            return QStringLiteral("%1「%2」が%3数ではありません")
                .arg(nameOf(column), shown(value(fields, column)), cost ? QStringLiteral("0 以上の") : QString());
        }
    }
    return QString();
}

} // namespace

ParseResult parseRecords(QByteArrayView fileBytes)
{
    const Bytes data(fileBytes.data(), std::size_t(fileBytes.size()));
    ParseResult result;
    Reader reader(true); // a cost table may hold negative costs, and the meter records them
    reader.readingFrom(data);
    Fields fields;

    std::size_t pos = data.starts_with(kBom) ? kBom.size() : 0;
    qsizetype line = 1;
    while (pos < data.size()) {
        if (const std::size_t length = lineEndLength(data, pos)) {
            pos += length; // an empty line
            ++line;
            continue;
        }
        Scan scan = scanRecord(data, pos, true, fields);
        if (scan.innerLineEnds > 0) {
            // A quoted field that runs over a line end is taken only when
            // the record it makes up reads as a whole; otherwise its line was
            // cut off, and the next line begins a record of its own.
            if (scan.shape == Shape::Whole && isRecordWidth(scan.fieldCount) && !reader.startsLikeHeader(fields)) {
                MeetingRecord record;
                if (reader.read(fields, scan.fieldCount, record).isEmpty()) {
                    result.records.append(std::move(record));
                    line += scan.innerLineEnds + (scan.lineEnded ? 1 : 0);
                    pos = scan.next;
                    continue;
                }
            }
            scan = scanRecord(data, pos, false, fields);
        }

        QString reason;
        if (scan.shape != Shape::Whole) {
            reason = shapeReason(scan.shape);
        } else if (!isRecordWidth(scan.fieldCount)) {
            reason = countReason(scan.fieldCount);
        } else if (reader.startsLikeHeader(fields)) {
            if (!reader.isHeader(fields, scan.fieldCount))
                reason = QStringLiteral("見出しの行ですが、列の名前が違います");
        } else {
            MeetingRecord record;
            reason = reader.read(fields, scan.fieldCount, record);
            if (reason.isEmpty())
                result.records.append(std::move(record));
        }
        if (!reason.isEmpty())
            result.errors.append({line, reason});

        line += scan.innerLineEnds + (scan.lineEnded ? 1 : 0);
        pos = scan.next;
    }
    return result;
}

// ---------------------------------------------------------------- a piece at a time

// The reading of parseRecords, a record at a time from the bytes held so far:
// a record that could still change with the bytes to come (it runs into the
// end of what is held) waits for them, and is read afresh then.
class RecordStream::Private {
public:
    Private(MeetingFound meetingFound, LineSkipped lineSkipped, qsizetype maxRecordBytes)
        : reader_(true), meetingFound_(std::move(meetingFound)), lineSkipped_(std::move(lineSkipped)),
          maxRecord_(std::size_t(std::max<qsizetype>(1, maxRecordBytes)))
    {
    }

    void feed(Bytes bytes)
    {
        // The record held is finished with as little of the piece as it
        // takes, a line at a time; the rest is read straight from the piece,
        // and only its unfinished end is kept.
        while (!held_.empty() && !bytes.empty()) {
            const std::size_t end = lineEndFrom(bytes, 0);
            const std::size_t line = end == bytes.size() ? end : end + lineEndLength(bytes, end);
            held_.append(bytes.substr(0, line));
            bytes.remove_prefix(line);
            held_.erase(0, readRecords(held_, false));
        }
        if (held_.empty()) {
            const std::size_t done = readRecords(bytes, false);
            held_.assign(bytes.substr(done));
        }
    }

    void finish()
    {
        readRecords(held_, true);
        held_.clear();
        held_.shrink_to_fit();
    }

    qsizetype heldBytes() const { return qsizetype(held_.size()); }

    std::optional<qsizetype> lineHere() const
    {
        if (!held_.empty() || skipping_)
            return std::nullopt;
        return line_;
    }

private:
    // Where a record read from the bytes held ends.
    struct RecordEnd {
        bool waits = false;   // not yet known: the record needs bytes still to come
        std::size_t next = 0; // where the next one begins
        qsizetype lines = 0;  // the physical lines it spans
    };

    // Reads the records data holds from its start; returns how much of it is
    // done with.
    std::size_t readRecords(Bytes data, bool atEnd)
    {
        const std::size_t n = data.size();
        std::size_t pos = 0;
        reader_.readingFrom(data);
        if (!lookedForBom_) {
            if (!atEnd && n < kBom.size() && kBom.starts_with(data))
                return 0;
            if (data.starts_with(kBom))
                pos = kBom.size();
            lookedForBom_ = true;
        }
        while (pos < n) {
            if (skipping_) {
                const std::size_t end = lineEndFrom(data, pos);
                if (end == n)
                    return n; // the long line goes on
                if (!atEnd && data[end] == '\r' && end + 1 == n)
                    return end; // an LF may follow
                pos = end + lineEndLength(data, end);
                ++line_;
                skipping_ = false;
                continue;
            }
            if (const std::size_t length = lineEndLength(data, pos)) {
                if (!atEnd && data[pos] == '\r' && pos + 1 == n)
                    return pos;
                pos += length; // an empty line
                ++line_;
                continue;
            }
            const RecordEnd record = readRecordAt(data, pos, atEnd);
            if (record.waits)
                return pos;
            pos = record.next;
            line_ += record.lines;
        }
        return pos;
    }

    // Reads the record that begins at pos: to meetingFound_, or to
    // lineSkipped_ with the reason, unless it waits for bytes to come.
    RecordEnd readRecordAt(Bytes data, std::size_t pos, bool atEnd)
    {
        const std::size_t n = data.size();
        // A scan that stopped at the end of what is held, where the bytes to
        // come could go on with its line, or turn a CR into CR LF.
        auto mayGoOn = [&](const Scan& scan) {
            return !atEnd && (!scan.lineEnded || (scan.next == n && data[n - 1] == '\r'));
        };

        Scan scan = scanRecord(data, pos, false, fields_);
        if (mayGoOn(scan)) {
            if (n - pos <= maxRecord_)
                return {true};
            // Too long to hold: reported now, and skipped to its end as it comes.
            tooLong();
            skipping_ = true;
            return {false, data[n - 1] == '\r' ? n - 1 : n, 0};
        }
        if (scan.next - pos > maxRecord_) {
            tooLong();
            return {false, scan.next, scan.lineEnded ? 1 : 0};
        }

        if (scan.shape == Shape::UnclosedQuote && scan.lineEnded) {
            // A quoted field may run over line ends; the record it makes up
            // is taken only when it reads as a whole (as parseRecords does).
            const Scan across = scanRecord(data, pos, true, fields_);
            if (mayGoOn(across)) {
                if (n - pos <= maxRecord_)
                    return {true};
            } else if (across.next - pos <= maxRecord_ && across.shape == Shape::Whole
                       && isRecordWidth(across.fieldCount) && !reader_.startsLikeHeader(fields_)
                       && reader_.read(fields_, across.fieldCount, record_).isEmpty()) {
                meetingFound_(record_, line_);
                return {false, across.next, across.innerLineEnds + (across.lineEnded ? 1 : 0)};
            }
            scan = scanRecord(data, pos, false, fields_);
        }

        QString reason;
        if (scan.shape != Shape::Whole) {
            reason = shapeReason(scan.shape);
        } else if (!isRecordWidth(scan.fieldCount)) {
            reason = countReason(scan.fieldCount);
        } else if (reader_.startsLikeHeader(fields_)) {
            if (!reader_.isHeader(fields_, scan.fieldCount))
                reason = QStringLiteral("見出しの行ですが、列の名前が違います");
        } else {
            reason = reader_.read(fields_, scan.fieldCount, record_);
            if (reason.isEmpty())
                meetingFound_(record_, line_);
        }
        if (!reason.isEmpty())
            lineSkipped_({line_, reason});
        return {false, scan.next, scan.lineEnded ? 1 : 0};
    }

    void tooLong()
    {
        constexpr std::size_t kMiB = 1024 * 1024;
        const QString most = maxRecord_ % kMiB == 0 ? QStringLiteral("%1 MiB").arg(maxRecord_ / kMiB)
                                                    : QStringLiteral("%1 バイト").arg(maxRecord_);
        lineSkipped_({line_, QStringLiteral("行が長すぎます（%1 を超える行は読みません）").arg(most)});
    }

    // The first CR or LF at or after from, or the end.
    static std::size_t lineEndFrom(Bytes data, std::size_t from)
    {
        const std::size_t rest = data.size() - from;
        const void* lf = std::memchr(data.data() + from, '\n', rest);
        const void* cr = std::memchr(data.data() + from, '\r', rest);
        const char* end = data.data() + data.size();
        const char* first = std::min(lf ? static_cast<const char*>(lf) : end, cr ? static_cast<const char*>(cr) : end);
        return std::size_t(first - data.data());
    }

    Reader reader_;
    MeetingFound meetingFound_;
    LineSkipped lineSkipped_;
    const std::size_t maxRecord_;
    Fields fields_;
    MeetingRecord record_;
    std::string held_;          // the unfinished record's bytes, between pieces
    qsizetype line_ = 1;        // the physical line the next record begins on
    bool lookedForBom_ = false;
    bool skipping_ = false;     // inside a line too long to take, up to its end
};

RecordStream::RecordStream(MeetingFound meetingFound, LineSkipped lineSkipped, qsizetype maxRecordBytes)
    : d_(std::make_unique<Private>(std::move(meetingFound), std::move(lineSkipped), maxRecordBytes))
{
}

RecordStream::~RecordStream() = default;

void RecordStream::feed(QByteArrayView bytes)
{
    d_->feed(Bytes(bytes.data(), std::size_t(bytes.size())));
}

void RecordStream::finish()
{
    d_->finish();
}

qsizetype RecordStream::heldBytes() const
{
    return d_->heldBytes();
}

std::optional<qsizetype> RecordStream::lineHere() const
{
    return d_->lineHere();
}

} // namespace record
