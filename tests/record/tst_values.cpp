// The values of a record's fields read from their bytes: whole numbers
// within their limits, decimals as the writer writes them (the short ones
// read eight bytes at once, against the plain reading), dates and times with
// their offsets against Qt's own calendar, ids, and UTF-8 text.

#include "record/values.h"

#include <QTest>

#include <charconv>
#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Wraps the byte array's own storage as a string_view of exactly size() bytes, so the parsers get
// the length from size() and not from where a zero byte sits.
std::string_view view(const QByteArray& bytes) { return std::string_view(bytes.data(), std::size_t(bytes.size())); }

// Gives the milliseconds since the epoch of a wall-clock time at a fixed offset east of UTC, as
// Qt's calendar works it out, so the expected values come from Qt and not from the code under
// test. For example, 10:00 on 2026-01-05 at +32400 is 01:00 UTC, the same instant as the "UTC as
// Z" row.
qint64 msecsOf(int year, int month, int day, int hour, int minute, int second, int offsetSeconds)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::OffsetFromUTC, offsetSeconds)
        .toMSecsSinceEpoch();
}

} // namespace

// Qt Test runs each private slot in turn. A slot ending in _data fills a table, and the slot of
// the same name then runs once per row, reading the columns back by name and type with QFETCH.
class TestValues : public QObject {
    Q_OBJECT

private slots:
    void wholeNumbers_data();
    void wholeNumbers();
    void decimals_data();
    void decimals();
    void shortDecimalsAsPlain();
    void instants_data();
    void instants();
    void everyFewDaysAsQt();
    void localDateTimes_data();
    void localDateTimes();
    void instantSetInPlace();
    void uuids_data();
    void uuids();
    void utf8_data();
    void utf8();
};

void TestValues::wholeNumbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("signedToo"); // read by parseSignedWhole as well, the same
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("read");
    // value is checked only when read is true, so refused rows carry 0 there.
    QTest::addColumn<qint64>("value");

    QTest::newRow("zero") << QByteArray("0") << true << qint64(LLONG_MAX) << true << qint64(0);
    QTest::newRow("leading zeros") << QByteArray("007") << true << qint64(LLONG_MAX) << true << qint64(7);
    QTest::newRow("the most 64 bits hold")
        << QByteArray("9223372036854775807") << true << qint64(LLONG_MAX) << true << qint64(LLONG_MAX);
    // One above LLONG_MAX must be refused rather than wrapped, and the next row does the same for
    // a text longer than any 64-bit value.
    QTest::newRow("past them") << QByteArray("9223372036854775808") << true << qint64(LLONG_MAX) << false << qint64(0);
    QTest::newRow("far past them") << QByteArray("99999999999999999999999") << true << qint64(LLONG_MAX) << false
                                   << qint64(0);
    // The rows with a limit leave signedToo false, because parseSignedWhole takes no limit to
    // check against.
    QTest::newRow("at a limit of minutes")
        << QByteArray("2147483647") << false << qint64(INT_MAX) << true << qint64(INT_MAX);
    QTest::newRow("past a limit of minutes")
        << QByteArray("2147483648") << false << qint64(INT_MAX) << false << qint64(0);
    QTest::newRow("empty") << QByteArray() << true << qint64(LLONG_MAX) << false << qint64(0);
    // parseWhole refuses a minus sign, and this row leaves parseSignedWhole unchecked.
    QTest::newRow("a minus sign") << QByteArray("-1") << false << qint64(LLONG_MAX) << false << qint64(0);
    QTest::newRow("a plus sign") << QByteArray("+1") << true << qint64(LLONG_MAX) << false << qint64(0);
    QTest::newRow("a fraction") << QByteArray("1.0") << true << qint64(LLONG_MAX) << false << qint64(0);
    QTest::newRow("a blank") << QByteArray(" 1") << true << qint64(LLONG_MAX) << false << qint64(0);
    // Only the ASCII bytes '0' to '9' count as digits: full-width digits are refused, and so is
    // ':', the byte right after '9'.
    QTest::newRow("full-width digits") << QByteArray("１２") << true << qint64(LLONG_MAX) << false << qint64(0);
    QTest::newRow("a byte past 9") << QByteArray("1:") << true << qint64(LLONG_MAX) << false << qint64(0);
}

void TestValues::wholeNumbers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, signedToo);
    QFETCH(qint64, limit);
    QFETCH(bool, read);
    QFETCH(qint64, value);
    // -42 is in no row's value, so a read that reports success without writing through the pointer
    // fails the compare.
    qint64 got = -42;
    QCOMPARE(record::parseWhole(view(text), limit, &got), read);
    if (read)
        QCOMPARE(got, value);
    if (signedToo) {
        // Reset, so the signed read cannot pass on what the unsigned one wrote.
        got = -42;
        QCOMPARE(record::parseSignedWhole(view(text), &got), read);
        if (read)
            QCOMPARE(got, value);
    }
}

void TestValues::decimals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");

    // Accepted texts are digits with at most one point, with digits on both sides of it. They
    // include values no double holds exactly (0.1, 2.675), more digits than a double keeps, and a
    // very long whole number near the top of the double range.
    for (const char* good : {"0", "3", "1.5", "0.25", "120.25", "0.1", "0.3", "2.675", "100.5", "12345678", "1234567.8",
                             "123456789012345", "0.000000000000001", "123456789012345678", "0.30000000000000004",
                             "179769313486231570000000000000000000000000000000000000000000000000000000000000000"})
        QTest::newRow(good) << QByteArray(good) << true;
    // Refused rows get a prefixed, quoted name, so the empty text still has a row name. Refusals
    // cover lone, leading and trailing points, signs, exponents, a comma, blanks, a full-width
    // zero, inf and nan.
    for (const char* bad : {"", ".", "1.", ".5", "1.2.3", "-1", "+1", "1e5", "1,5", " 1", "1 ", "０", "inf", "nan"})
        QTest::newRow(qPrintable(u"refused: \"%1\""_s.arg(QString::fromUtf8(bad)))) << QByteArray(bad) << false;
}

void TestValues::decimals()
{
    // Every decimal read is the double nearest to it, as from_chars gives it.
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    // No accepted text is negative, so -1 left in place shows a read that did not write.
    double value = -1;
    QCOMPARE(record::parseDecimal(view(text), &value), read);
    if (read) {
        double expected = 0;
        // chars_format::fixed parses without an exponent, the form every good row uses. It gives
        // the correctly rounded nearest double, so the compare is exact, with no tolerance.
        std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::fixed);
        QCOMPARE(value, expected);
    }
}

void TestValues::shortDecimalsAsPlain()
{
    // Every text of one to eight bytes of digits and points (made up, some
    // of each length, a point at every place) read both ways, with bytes
    // of every kind before it: the same answer and value.
    quint64 seed = 11;
    // A linear congruential step on the 64-bit seed. The bits from 33 up, taken modulo bound, give
    // the pick, and the fixed start of 11 makes every run produce the same texts, so a failure
    // repeats.
    auto next = [&seed](quint64 bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((seed >> 33) % bound);
    };
    // sizeof minus one drops the closing zero, leaving seventeen bytes to pick from. '.' and '9'
    // appear twice, so they come up more often.
    static const char kBytes[] = "0123456789.9.x-/:";
    int read = 0;
    for (int i = 0; i < 200000; ++i) {
        char buffer[16];
        // All sixteen bytes start as picks from kBytes, so the bytes before and after the text
        // vary from one iteration to the next.
        for (char& c : buffer)
            c = kBytes[next(sizeof kBytes - 1)];
        // Lengths cycle through 1 to 8, so each length gets 25000 of the 200000 texts.
        const int length = 1 + i % 8;
        // The text is filled from offset 8 with a point one time in five and a digit otherwise.
        // Many texts therefore have two points or end on one, and both readers must refuse them.
        for (int j = 8; j < 8 + length; ++j)
            buffer[j] = next(5) == 0 ? '.' : char('0' + next(10));
        // Every seventh text has one byte replaced by a pick from kBytes, which may be x, -, / or
        // :. This checks refusals on bytes that are neither digits nor points.
        if (i % 7 == 0)
            buffer[8 + next(length)] = kBytes[next(sizeof kBytes - 1)];
        const std::string_view text(buffer + 8, std::size_t(length));
        double plain = -1;
        double fast = -2;
        const bool plainRead = record::parseDecimal(text, &plain);
        // The short path gets the same text through shortWord, and both answers must agree,
        // refusals included.
        const bool fastRead = record::parseShortDecimal(record::shortWord(text), &fast);
        QVERIFY2(fastRead == plainRead, buffer);
        if (plainRead) {
            // The doubles are compared exactly: the short path must give the very double the plain
            // one gives.
            QVERIFY2(fast == plain, qPrintable(QString::fromLatin1(text.data(), qsizetype(text.size()))));
            ++read;
        }
    }
    // More than a quarter of the texts must be read, so that values are compared on many cases,
    // not just a few.
    QVERIFY(read > 50000);
}

void TestValues::instants_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<int>("offset");

    // Offsets are in seconds east of UTC, so +09:00 is 32400.
    QTest::newRow("Japan") << QByteArray("2026-01-05T10:00:00+09:00") << true << msecsOf(2026, 1, 5, 10, 0, 0, 32400)
                           << 32400;
    QTest::newRow("UTC as Z") << QByteArray("2026-01-05T01:00:00Z") << true << msecsOf(2026, 1, 5, 1, 0, 0, 0) << 0;
    // -05:00 is -18000. 23:30 on the 4th is 04:30 UTC on the 5th, so the date in UTC differs from
    // the one written.
    QTest::newRow("west, a day before in UTC")
        << QByteArray("2026-01-04T23:30:00-05:00") << true << msecsOf(2026, 1, 4, 23, 30, 0, -18000) << -18000;
    QTest::newRow("half an hour") << QByteArray("2026-06-30T23:59:59+05:30") << true
                                  << msecsOf(2026, 6, 30, 23, 59, 59, 19800) << 19800;
    QTest::newRow("the widest offset") << QByteArray("2026-01-01T00:00:00+23:59") << true
                                       << msecsOf(2026, 1, 1, 0, 0, 0, 86340) << 86340;
    QTest::newRow("a leap day") << QByteArray("2024-02-29T12:00:00+09:00") << true
                                << msecsOf(2024, 2, 29, 12, 0, 0, 32400) << 32400;
    QTest::newRow("a leap day of 2000") << QByteArray("2000-02-29T00:00:00Z") << true
                                        << msecsOf(2000, 2, 29, 0, 0, 0, 0) << 0;
    // One second before the epoch is -1000, a negative count the reader must produce.
    QTest::newRow("before 1970") << QByteArray("1969-12-31T23:59:59Z") << true << qint64(-1000) << 0;
    QTest::newRow("the year 1") << QByteArray("0001-01-01T00:00:00Z") << true << msecsOf(1, 1, 1, 0, 0, 0, 0) << 0;
    // The far corner of the range: the last second of 9999 at the furthest offset west, -23:59,
    // which is -86340 seconds.
    QTest::newRow("the year 9999") << QByteArray("9999-12-31T23:59:59-23:59") << true
                                   << msecsOf(9999, 12, 31, 23, 59, 59, -86340) << -86340;
    // 29 February is refused in a year that is not a leap year, 1900 included, while 2000 above is
    // read. Also refused: each field one past its range, a blank or slash as separator, an offset
    // with no sign or no colon, Z after an offset or in lower case, no offset, a one-digit month,
    // a letter in a number, and the empty text.
    for (const char* bad : {"2026-02-29T10:00:00+09:00",  "1900-02-29T10:00:00Z",
                            "2026-13-01T10:00:00Z",       "2026-00-01T10:00:00Z",
                            "2026-01-32T10:00:00Z",       "2026-01-01T24:00:00Z",
                            "2026-01-01T10:60:00Z",       "2026-01-01T10:00:60Z",
                            "2026-01-01T10:00:00+24:00",  "2026-01-01T10:00:00+09:60",
                            "2026-01-01 10:00:00+09:00",  "2026/01/01T10:00:00+09:00",
                            "2026-01-01T10:00:00 09:00",  "2026-01-01T10:00:00+0900",
                            "2026-01-01T10:00:00+09:00Z", "2026-01-01T10:00:00z",
                            "2026-01-01T10:00:00",        "2026-1-01T10:00:00+09:00",
                            "2026-01-01T10:0a:00+09:00",  ""})
        QTest::newRow(qPrintable(u"refused: "_s + QString::fromLatin1(bad)))
            << QByteArray(bad) << false << qint64(0) << 0;
}

void TestValues::instants()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(qint64, msecs);
    QFETCH(int, offset);
    // No row expects -1 in either field, so a successful read that leaves a field unwritten fails.
    record::Instant instant{-1, -1};
    QCOMPARE(record::parseInstant(view(text), &instant), read);
    if (read) {
        QCOMPARE(instant.msecs, msecs);
        QCOMPARE(instant.offsetSeconds, offset);
    }
}

void TestValues::everyFewDaysAsQt()
{
    // Every eleventh day from 1583 (the first whole Gregorian year) to 9999,
    // at a time and an offset that change with it: the instant Qt makes.
    const QDate last(9999, 12, 31);
    int offsetStep = 0;
    // Days step by 11 from 1583-01-01 while the offset cycles over 95 values and the hour over 24,
    // so dates, offsets and times meet in shifting combinations.
    for (QDate day(1583, 1, 1); day <= last; day = day.addDays(11), ++offsetStep) {
        // The offset runs in half hours from -47 to +47: step 0 gives -47 × 1800 = -84600, which
        // is -23:30, and step 47 gives 0.
        const int offset = (offsetStep % 95 - 47) * 30 * 60; // -23:30 to +23:30
        // Hour, minute and second each cycle on their own. Step 5 gives 05:35:05, since 35 and 65
        // modulo 60 are 35 and 5.
        const QTime time(offsetStep % 24, offsetStep * 7 % 60, offsetStep * 13 % 60);
        // Qt writes the text the reader must take, in ISO form with its offset.
        const QByteArray text = QDateTime(day, time, Qt::OffsetFromUTC, offset).toString(Qt::ISODate).toLatin1();
        record::Instant instant;
        QVERIFY2(record::parseInstant(view(text), &instant), text.constData());
        // The expected instant comes from Qt's own arithmetic, so the reader is checked against
        // Qt's calendar.
        QVERIFY2(instant.msecs == QDateTime(day, time, Qt::OffsetFromUTC, offset).toMSecsSinceEpoch(),
                 text.constData());
        QVERIFY2(instant.offsetSeconds == offset, text.constData());
    }
}

void TestValues::localDateTimes_data()
{
    QTest::addColumn<QByteArray>("local");
    QTest::addColumn<QByteArray>("offset");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("msecs");

    // The local text has a blank between date and time. The offset comes separately, as UTC
    // followed by a sign and two-digit hours and minutes.
    QTest::newRow("Japan") << QByteArray("2026-12-13 10:00:00") << QByteArray("UTC+09:00") << true
                           << msecsOf(2026, 12, 13, 10, 0, 0, 32400);
    // -05:30 is -19800 seconds.
    QTest::newRow("west") << QByteArray("2026-12-13 10:00:00") << QByteArray("UTC-05:30") << true
                          << msecsOf(2026, 12, 13, 10, 0, 0, -19800);
    QTest::newRow("UTC") << QByteArray("2026-12-13 10:00:00") << QByteArray("UTC+00:00") << true
                         << msecsOf(2026, 12, 13, 10, 0, 0, 0);
    QTest::newRow("a T between") << QByteArray("2026-12-13T10:00:00") << QByteArray("UTC+09:00") << false << qint64(0);
    QTest::newRow("another zone's name") << QByteArray("2026-12-13 10:00:00") << QByteArray("JST+09:00") << false
                                         << qint64(0);
    QTest::newRow("a short offset") << QByteArray("2026-12-13 10:00:00") << QByteArray("UTC+9:00") << false
                                    << qint64(0);
    QTest::newRow("Z for an offset") << QByteArray("2026-12-13 10:00:00") << QByteArray("UTCZ") << false << qint64(0);
    QTest::newRow("no offset") << QByteArray("2026-12-13 10:00:00") << QByteArray() << false << qint64(0);
    QTest::newRow("no seconds") << QByteArray("2026-12-13 10:00") << QByteArray("UTC+09:00") << false << qint64(0);
    QTest::newRow("a day that is not") << QByteArray("2026-11-31 10:00:00") << QByteArray("UTC+09:00") << false
                                       << qint64(0);
}

void TestValues::localDateTimes()
{
    QFETCH(QByteArray, local);
    QFETCH(QByteArray, offset);
    QFETCH(bool, read);
    QFETCH(qint64, msecs);
    // Only msecs is compared; the offset the reader stores is not checked here.
    record::Instant instant{-1, -1};
    QCOMPARE(record::parseLocalDateTime(view(local), view(offset), &instant), read);
    if (read)
        QCOMPARE(instant.msecs, msecs);
}

void TestValues::instantSetInPlace()
{
    // A date and time set at the same offset as it had, at another, and on
    // one not yet valid: each the instant at its offset.
    QDateTime dateTime;
    // The second instant is 3600000 ms, one hour, after the first at the same offset. The third
    // keeps that instant at -18000, and the last is the epoch at UTC.
    for (const record::Instant& instant : {record::Instant{1767574800000, 32400}, record::Instant{1767578400000, 32400},
                                           record::Instant{1767578400000, -18000}, record::Instant{0, 0}}) {
        record::setInstant(dateTime, instant);
        QCOMPARE(dateTime.toMSecsSinceEpoch(), instant.msecs);
        QCOMPARE(dateTime.offsetFromUtc(), instant.offsetSeconds);
    }
}

void TestValues::uuids_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("read");

    // Accepted ids are 36 bytes of lower-case hex in groups of 8, 4, 4, 4 and 12, split by
    // hyphens.
    QTest::newRow("lower case") << QByteArray("0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10") << true;
    QTest::newRow("every hex digit") << QByteArray("01234567-89ab-cdef-0123-456789abcdef") << true;
    QTest::newRow("upper case") << QByteArray("0F8C1A52-5D0E-4B8E-9A57-3C2D7E1F9A10") << false;
    QTest::newRow("braces") << QByteArray("{0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10}") << false;
    QTest::newRow("a g") << QByteArray("0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1g") << false;
    QTest::newRow("a hyphen out of place") << QByteArray("0f8c1a5-25d0e-4b8e-9a57-3c2d7e1f9a10") << false;
    QTest::newRow("a hyphen for a digit") << QByteArray("0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a-0") << false;
    QTest::newRow("no hyphens") << QByteArray("0f8c1a525d0e4b8e9a573c2d7e1f9a10") << false;
    QTest::newRow("one short") << QByteArray("0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestValues::uuids()
{
    QFETCH(QByteArray, id);
    QFETCH(bool, read);
    QCOMPARE(record::isUuid(view(id)), read);
}

void TestValues::utf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << true << QString();
    QTest::newRow("Japanese") << QByteArray("01時間05分30秒") << true << u"01時間05分30秒"_s;
    // Characters above the 16-bit range must come out as surrogate pairs in the QString.
    QTest::newRow("beyond 16 bits") << QByteArray("𠮷😀a") << true << u"𠮷😀a"_s;
    // Refused: a byte UTF-8 never uses, an overlong form, an encoded surrogate, a four-byte
    // sequence missing its last byte, and a code point above U+10FFFF.
    QTest::newRow("a stray byte") << QByteArray("a\xFF") << false << QString();
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false << QString();
    QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << false << QString();
    QTest::newRow("cut short") << QByteArray("\xF0\x9F\x98") << false << QString();
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << QString();
}

void TestValues::utf8()
{
    // Into a text that held something longer, as a record read into again.
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QFETCH(QString, text);
    // Any character of this earlier text left after the decode makes the compare fail. On a
    // refusal, out is not checked.
    QString out = u"a longer text read before"_s;
    QCOMPARE(record::decodeInto(view(bytes), out), read);
    if (read)
        QCOMPARE(out, text);
}

// Builds a main that runs every slot without a GUI. The moc include below supplies the Q_OBJECT
// code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
