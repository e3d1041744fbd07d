#pragma once

// Within the record library: the values of a record's fields, read from
// their bytes as the writer writes them (plain ASCII digits, dates with
// their offsets), without allocating. Inline, as they are read at every
// record, but for a decimal too long for the short ways.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "base/text.h"

#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace record {

// The UTF-8 bytes as text, into out: in the room out has when it is its
// own (a record read into again), with no new allocation. False when they
// are not UTF-8 (base::eachUtf8CodePoint's rules).
inline bool decodeInto(std::string_view bytes, QString& out)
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

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number of plain ASCII digits, at most limit.
inline bool parseWhole(std::string_view s, qint64 limit, qint64* value)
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
inline bool parseSignedWhole(std::string_view s, qint64* value)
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
bool parseDecimal(std::string_view s, double* value);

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

Q_ALWAYS_INLINE ShortWord shortWord(std::string_view s)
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
         + (((v >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL))
        >> 32;
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const int decimals = hasPoint ? 7 - std::countr_zero(points) / 8 : 0;
    // Up to eight digits and a power of ten are exact doubles: their
    // quotient is the nearest double to the decimal, as from_chars gives it.
    *value = double(std::int64_t(v)) / kTens[decimals];
    return allDigits && pointFits;
}

// The count digits of s from at, as a number.
inline bool digitsAt(std::string_view s, std::size_t at, std::size_t count, int* value)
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
inline bool parseInstant(std::string_view s, Instant* instant)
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
inline void setInstant(QDateTime& dateTime, const Instant& instant)
{
    if (dateTime.timeSpec() == Qt::OffsetFromUTC && dateTime.offsetFromUtc() == instant.offsetSeconds)
        dateTime.setMSecsSinceEpoch(instant.msecs);
    else
        dateTime = QDateTime::fromMSecsSinceEpoch(instant.msecs, Qt::OffsetFromUTC, instant.offsetSeconds);
}

// The second version's date and time (2026-01-05 10:00:00) and its offset
// (UTC+09:00), as one instant; false when either is not.
inline bool parseLocalDateTime(std::string_view local, std::string_view offset, Instant* instant)
{
    // 2026-01-05 10:00:00 and UTC+09:00 make 2026-01-05T10:00:00+09:00.
    if (local.size() != 19 || local[10] != ' ' || offset.size() != 9 || !offset.starts_with("UTC"))
        return false;
    char joined[25];
    std::memcpy(joined, local.data(), 19);
    joined[10] = 'T';
    std::memcpy(joined + 19, offset.data() + 3, 6);
    return parseInstant(std::string_view(joined, sizeof joined), instant);
}

// Lower-case hex digits in groups of 8, 4, 4, 4 and 12, joined by hyphens.
inline bool isUuid(std::string_view id)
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

} // namespace record
