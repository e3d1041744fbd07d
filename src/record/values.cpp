// Reading the values of a record's fields.

#include "record/values.h"

#include "base/text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace record {
namespace {

bool digitsAt(std::string_view s, std::size_t at, std::size_t count, int* value)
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

} // namespace

bool decodeInto(std::string_view bytes, QString& out)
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

bool parseDecimal(std::string_view s, double* value)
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

bool parseInstant(std::string_view s, Instant* instant)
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

bool parseLocalDateTime(std::string_view local, std::string_view offset, Instant* instant)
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
bool isUuid(std::string_view id)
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
