// The meter's text rules: the count text rule, what a count text is worth,
// and the amount, time and target texts.
#include <QtTest>

#include <cfloat>

#include "meter/count.h"
#include "meter/texts.h"

using namespace meter;

namespace {
// Converts the UTF-16 strings returned by the meter functions into QString, so that QCOMPARE can
// compare them with the expected texts and print both on a mismatch.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }
} // namespace

class TestTexts : public QObject {
    Q_OBJECT
private slots:
    // The rows expect a text to be accepted only if its first character is an ASCII digit and it
    // compares no higher than "9999" character by character. Anything after the leading digits is
    // allowed, as "1a", "5 " and "1.5" show.
    void countTextRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("7") << "7" << true;
        QTest::newRow("9999") << "9999" << true;
        QTest::newRow("leading zero") << "05" << true;
        // '1' sorts before '9', so "10000" passes even though its number is larger.
        QTest::newRow("10000 is less than 9999 as text") << "10000" << true;
        QTest::newRow("123456") << "123456" << true;
        QTest::newRow("98765") << "98765" << true;
        // A text that has "9999" as a proper prefix sorts after "9999", so it is rejected.
        QTest::newRow("9999 is the beginning of 99990") << "99990" << false;
        QTest::newRow("99999") << "99999" << false;
        QTest::newRow("999900") << "999900" << false;
        QTest::newRow("minus") << "-1" << false;
        QTest::newRow("plus") << "+1" << false;
        QTest::newRow("blank first") << " 1" << false;
        QTest::newRow("letters") << "abc" << false;
        // A full-width digit is not an ASCII digit, so the text fails at its first character.
        QTest::newRow("full-width digit") << QString::fromUtf8("１") << false;
        QTest::newRow("1a") << "1a" << true;
        QTest::newRow("0x") << "0x" << true;
        QTest::newRow("blank after") << "5 " << true;
        QTest::newRow("fraction") << "1.5" << true;
        QTest::newRow("9998z") << "9998z" << true;
        QTest::newRow("9999z sorts after 9999") << "9999z" << false;
    }
    void countTextRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(countTextAccepted(text.toStdU16String()), accepted);
    }

    // The expected value comes from the longest leading decimal number. A fractional part is read,
    // but an exponent is not: "1e3" stops at the 'e' and gives 1. A text with no leading digits
    // gives 0.
    void countTextValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12" << 12.0;
        QTest::newRow("leading zero") << "05" << 5.0;
        QTest::newRow("letter after") << "1a" << 1.0;
        QTest::newRow("0x") << "0x" << 0.0;
        QTest::newRow("blank after") << "5 " << 5.0;
        QTest::newRow("fraction") << "1.5" << 1.5;
        QTest::newRow("point without digits") << "3." << 3.0;
        QTest::newRow("no exponent") << "1e3" << 1.0;
        QTest::newRow("large") << "123456789" << 123456789.0;
        QTest::newRow("not a number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // Four hundred ones is roughly 1.1e399, far above the largest double, which is about
        // 1.8e308. The expected result saturates at DBL_MAX rather than becoming infinity.
        QTest::newRow("far beyond a double") << QString(400, u'1') << DBL_MAX;
    }
    void countTextValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(meter::countTextValue(text.toStdU16String()), value);
    }

    void plainNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("6") << 6.0 << "6";
        QTest::newRow("10000") << 10000.0 << "10000";
        QTest::newRow("fraction") << 2.5 << "2.5";
        // 1e21 is expected as all 22 digits written out, never in scientific notation.
        QTest::newRow("no exponent") << 1e21 << "1000000000000000000000";
        QTest::newRow("negative") << -0.5 << "-0.5";
    }
    void plainNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(q(plainNumberText(value)), text);
    }

    // The three HeldCount forms are checked here. An unset count is worth 0 and shows an empty
    // box. A text count keeps the typed "05" in its box but is worth 5. A number count shows its
    // plain number text.
    void heldCountForms()
    {
        QCOMPARE(HeldCount::unset().value(), 0.0);
        QCOMPARE(q(HeldCount::unset().boxText()), QString(""));
        QCOMPARE(HeldCount::text(u"05").value(), 5.0);
        QCOMPARE(q(HeldCount::text(u"05").boxText()), QString("05"));
        QCOMPARE(HeldCount::number(7).value(), 7.0);
        QCOMPARE(q(HeldCount::number(7).boxText()), QString("7"));
    }

    // The rows expect rounding to the nearest whole yen, with 2.5 going up to 3 and 1234.4 down to
    // 1234. Thousands are grouped with commas. A value such as -0.3, which rounds to zero, gives
    // "0円" without a minus sign, and NaN also gives "0円".
    void yenText_data()
    {
        QTest::addColumn<double>("yen");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0円";
        QTest::newRow("hundreds") << 999.0 << "999円";
        QTest::newRow("thousands") << 1000.0 << "1,000円";
        QTest::newRow("the cap") << 999999.0 << "999,999円";
        QTest::newRow("millions") << 1234567.0 << "1,234,567円";
        QTest::newRow("rounds down") << 1234.4 << "1,234円";
        QTest::newRow("half rounds up") << 2.5 << "3円";
        QTest::newRow("negative") << -1234567.0 << "-1,234,567円";
        QTest::newRow("negative below a half is zero") << -0.3 << "0円";
        QTest::newRow("no number") << std::nan("") << "0円";
    }
    void yenText()
    {
        QFETCH(double, yen);
        QFETCH(QString, text);
        QCOMPARE(q(meter::yenText(yen)), text);
        // For every row, amountText must equal yenText with the trailing 円 removed.
        QCOMPARE(q(meter::amountText(yen)) + u'円', text);
    }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("hours");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << 0 << 0 << "00時間00分00秒";
        QTest::newRow("one second") << qint64(0) << 0 << 1 << "00時間00分01秒";
        QTest::newRow("last second of an hour") << qint64(0) << 59 << 59 << "00時間59分59秒";
        QTest::newRow("hours") << qint64(12) << 5 << 30 << "12時間05分30秒";
        QTest::newRow("100 hours") << qint64(100) << 0 << 0 << "100時間00分00秒";
        // Hours are qint64 and are padded to two digits but never cut short, so this eight-digit
        // hour count must appear in full.
        QTest::newRow("tens of millions of hours") << qint64(87658127) << 58 << 59 << "87658127時間58分59秒";
    }
    void elapsedText()
    {
        QFETCH(qint64, hours);
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(q(meter::elapsedText(hours, minutes, seconds)), text);
        // writeElapsedText fills a buffer of elapsedTextRoom characters supplied by the caller and
        // returns the length it wrote. Comparing the result with elapsedText checks that both
        // paths agree, and that the largest row fits in the buffer.
        char16_t written[meter::elapsedTextRoom];
        const std::size_t length = meter::writeElapsedText(hours, minutes, seconds, written);
        QCOMPARE(QStringView(written, qsizetype(length)), text);
    }

    // The target text is enclosed in full-width parentheses, with hours padded to at least two
    // digits, minutes to two, and no seconds.
    void targetTimeText()
    {
        QCOMPARE(q(meter::targetTimeText(1, 30)), QString::fromUtf8("（目標時間 01時間30分）"));
        QCOMPARE(q(meter::targetTimeText(0, 15)), QString::fromUtf8("（目標時間 00時間15分）"));
        QCOMPARE(q(meter::targetTimeText(123, 0)), QString::fromUtf8("（目標時間 123時間00分）"));
    }
};

// QTEST_APPLESS_MAIN runs these tests without creating an application object, since none of them
// needs an event loop.
QTEST_APPLESS_MAIN(TestTexts)
#include "tst_texts.moc"
