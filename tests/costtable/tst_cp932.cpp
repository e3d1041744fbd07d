// The code page 932 codec: exact bytes for the characters that differ between
// code page 932 and plain Shift_JIS, the characters Linux input methods type,
// and refusal of what code page 932 cannot hold.

#include "costtable/cp932.h"

#include <QTest>

using namespace Qt::StringLiterals;
using costtable::decodeCp932;
using costtable::encodeCp932;

namespace {

QByteArray toBytes(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

class TestCp932 : public QObject {
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void emptyText();
    void longText();
    void refusedCharacters_data();
    void refusedCharacters();
    void invalidBytes_data();
    void invalidBytes();
};

void TestCp932::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("roundTrips");

    QTest::newRow("ascii") << u"Az09 ,\"-"_s << QByteArray("417a3039202c222d") << true;
    QTest::newRow("backslash and tilde are ASCII") << u"\\~"_s << QByteArray("5c7e") << true;
    QTest::newRow("kanji") << u"役員"_s << QByteArray("96f088f5") << true;
    QTest::newRow("hiragana, katakana") << u"あア"_s << QByteArray("82a08341") << true;
    QTest::newRow("half-width katakana") << u"ｱｲｳﾞ"_s << QByteArray("b1b2b3de") << true;
    QTest::newRow("IBM extension kanji") << u"髙"_s << QByteArray("fbfc") << true;
    QTest::newRow("NEC-selected IBM kanji") << u"﨑"_s << QByteArray("fab1") << true;
    QTest::newRow("NEC circled digit") << u"①"_s << QByteArray("8740") << true;
    QTest::newRow("NEC parenthesised kabushiki") << u"㈱"_s << QByteArray("878a") << true;
    QTest::newRow("NEC roman numeral") << u"Ⅰ"_s << QByteArray("8754") << true;
    QTest::newRow("fullwidth tilde U+FF5E") << u"\uFF5E"_s << QByteArray("8160") << true;
    QTest::newRow("fullwidth hyphen-minus U+FF0D") << u"\uFF0D"_s << QByteArray("817c") << true;
    QTest::newRow("parallel to U+2225") << u"\u2225"_s << QByteArray("8161") << true;
    QTest::newRow("fullwidth not sign U+FFE2") << u"\uFFE2"_s << QByteArray("81ca") << true;
    // What Linux input methods type for 〜 and −: stored as the code page 932
    // twin, which reads back as U+FF5E and U+FF0D.
    QTest::newRow("wave dash U+301C") << u"\u301C"_s << QByteArray("8160") << false;
    QTest::newRow("minus sign U+2212") << u"\u2212"_s << QByteArray("817c") << false;
    QTest::newRow("mixed") << u"課長ｶ1〜"_s << QByteArray("89db92b7b6318160") << false;
}

void TestCp932::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, hex);
    QFETCH(bool, roundTrips);
    const QByteArray expected = QByteArray::fromHex(hex);

    const auto encoded = encodeCp932(text.toStdU16String());
    QVERIFY(encoded.ok());
    QCOMPARE(toBytes(encoded.value()), expected);

    const auto decoded = decodeCp932(view(expected));
    QVERIFY(decoded.has_value());
    if (roundTrips)
        QCOMPARE(QString::fromStdU16String(*decoded), text);
}

void TestCp932::decode_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("text");

    QTest::newRow("81 60 is the fullwidth tilde") << QByteArray("8160") << u"\uFF5E"_s;
    QTest::newRow("81 7C is the fullwidth hyphen-minus") << QByteArray("817c") << u"\uFF0D"_s;
    QTest::newRow("5C is the backslash") << QByteArray("5c") << u"\\"_s;
    QTest::newRow("IBM duplicate of NEC kanji") << QByteArray("ed40") << u"纊"_s;
    QTest::newRow("IBM roman numeral") << QByteArray("fa4a") << u"Ⅰ"_s;
    QTest::newRow("user-defined area") << QByteArray("f040") << u"\uE000"_s;
    QTest::newRow("default table titles") << QByteArray("96f088f5967b959492b788ea94ca8ed088f5")
                                          << u"役員本部長一般社員"_s;
    QTest::newRow("comma between characters") << QByteArray("89db2c92b7") << u"課,長"_s;
    QTest::newRow("line end kept") << QByteArray("410d0a42") << u"A\r\nB"_s;
}

void TestCp932::decode()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, text);
    const auto decoded = decodeCp932(view(QByteArray::fromHex(hex)));
    QVERIFY(decoded.has_value());
    QCOMPARE(QString::fromStdU16String(*decoded), text);
}

void TestCp932::emptyText()
{
    // Empty is valid both ways, not a failure.
    const auto decoded = decodeCp932({});
    QVERIFY(decoded.has_value());
    QVERIFY(decoded->empty());
    const auto encoded = encodeCp932({});
    QVERIFY(encoded.ok());
    QVERIFY(encoded.value().empty());
}

void TestCp932::longText()
{
    // Longer than any conversion buffer: nothing may be lost at a boundary.
    std::u16string text;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        text += u"役a";
        expected += "\x96\xf0" "a";
    }
    const auto encoded = encodeCp932(text);
    QVERIFY(encoded.ok());
    QCOMPARE(encoded.value().size(), expected.size());
    QVERIFY(encoded.value() == expected);
    const auto decoded = decodeCp932(expected);
    QVERIFY(decoded.has_value());
    QVERIFY(*decoded == text);
}

void TestCp932::refusedCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badIndex");

    QTest::newRow("emoji alone") << u"😀"_s << 0;
    QTest::newRow("emoji after ASCII") << u"ab😀c"_s << 2;
    QTest::newRow("emoji after kanji") << u"部長😀"_s << 2;
    QTest::newRow("first of two bad characters") << u"x한😀"_s << 1;
    QTest::newRow("euro sign") << u"€100"_s << 0;
    QTest::newRow("lone high surrogate at the end") << u"ab"_s + QChar(0xD83D) << 2;
    QTest::newRow("lone low surrogate") << u"a"_s + QChar(0xDE00) + u"b"_s << 1;
}

void TestCp932::refusedCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, badIndex);
    const auto encoded = encodeCp932(text.toStdU16String());
    QVERIFY(!encoded.ok());
    QCOMPARE(encoded.problem().kind, base::ErrorKind::CannotEncodeTitle);
    QCOMPARE(encoded.problem().position, std::optional<qsizetype>(badIndex));
}

void TestCp932::invalidBytes_data()
{
    QTest::addColumn<QByteArray>("hex");

    QTest::newRow("80") << QByteArray("80");
    QTest::newRow("A0") << QByteArray("41a042");
    QTest::newRow("FD") << QByteArray("fd");
    QTest::newRow("FF") << QByteArray("ff");
    QTest::newRow("lone lead byte at the end") << QByteArray("4181");
    QTest::newRow("lead byte before a blank") << QByteArray("812041");
    QTest::newRow("lead byte before 7F") << QByteArray("817f");
    QTest::newRow("bad byte after valid kanji") << QByteArray("96f088f580");
}

void TestCp932::invalidBytes()
{
    QFETCH(QByteArray, hex);
    QVERIFY(!decodeCp932(view(QByteArray::fromHex(hex))).has_value());
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
