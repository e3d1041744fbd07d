// The code page 932 codec: exact bytes for the characters that differ between
// code page 932 and plain Shift_JIS, the characters Linux input methods type,
// and refusal of what code page 932 cannot hold. Then every code and every
// character: on Linux against glibc's iconv itself, and on every platform
// against what glibc does (the codes of two characters, the one-way
// characters, a digest of the whole table), so that Windows reads and writes
// the same bytes as Linux.

#include "costtable/cp932.h"

#include <QCryptographicHash>
#include <QTest>

#include <map>
#include <variant>

#ifndef _WIN32
#include <bit>
#include <cerrno>
#include <iconv.h>
#endif

using namespace Qt::StringLiterals;
using costtable::decodeCp932;
using costtable::encodeCp932;

namespace {

QByteArray toBytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

QString hexOf(std::string_view bytes)
{
    return QString::fromLatin1(QByteArray(bytes.data(), qsizetype(bytes.size())).toHex(' '));
}

QString unitsOf(std::u16string_view text)
{
    QStringList units;
    for (const char16_t c : text)
        units << u"U+%1"_s.arg(unsigned(c), 4, 16, QChar(u'0')).toUpper();
    return units.join(u' ');
}

// Every code: each single byte, then each pair of bytes.
template <typename Visit>
void forEveryCode(Visit visit)
{
    for (unsigned b = 0; b < 256; ++b)
        visit(std::string(1, char(b)));
    for (unsigned lead = 0; lead < 256; ++lead)
        for (unsigned trail = 0; trail < 256; ++trail)
            visit(std::string{char(lead), char(trail)});
}

// Every Unicode character in UTF-16, then each surrogate alone.
template <typename Visit>
void forEveryCharacter(Visit visit)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c < 0x10000)
            visit(std::u16string(1, char16_t(c)));
        else
            visit(std::u16string{char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))});
    }
    for (char16_t c = 0xD800; c <= 0xDFFF; ++c)
        visit(std::u16string(1, c));
}

// Where a two-byte code stands among the codes of its character, best first:
// JIS X 0208 (and the single bytes), then the NEC row 13 (lead 87), then the
// IBM extensions (FA-FC), then the NEC-selected IBM extensions (ED-EE).
int preference(const std::string& code)
{
    if (code.size() == 1)
        return 0;
    const auto lead = static_cast<unsigned char>(code[0]);
    if (lead == 0x87)
        return 1;
    if (lead >= 0xFA && lead <= 0xFC)
        return 2;
    if (lead == 0xED || lead == 0xEE)
        return 3;
    return 0;
}

// What is written for a text: its bytes, or the position it is refused at.
using Written = std::variant<std::string, qsizetype>;

Written written(std::u16string_view text)
{
    const auto encoded = encodeCp932(text);
    if (encoded.ok())
        return encoded.value();
    return encoded.problem().position.value_or(-1);
}

QString describe(const Written& w)
{
    if (const auto* bytes = std::get_if<std::string>(&w))
        return u"bytes [%1]"_s.arg(hexOf(*bytes));
    return u"refused at %1"_s.arg(std::get<qsizetype>(w));
}

QString describe(const std::optional<std::u16string>& read)
{
    return read ? u"[%1]"_s.arg(unitsOf(*read)) : u"refused"_s;
}

#ifndef _WIN32
// glibc's own conversions, as the program made them before it had a table.
class Glibc {
public:
    Glibc()
    {
        constexpr const char* utf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
        reader_ = iconv_open(utf16, "CP932");
        writer_ = iconv_open("CP932", utf16);
    }
    ~Glibc()
    {
        if (ready()) {
            iconv_close(reader_);
            iconv_close(writer_);
        }
    }
    Glibc(const Glibc&) = delete;
    Glibc& operator=(const Glibc&) = delete;

    bool ready() const { return reader_ != kNoIconv && writer_ != kNoIconv; }

    std::optional<std::u16string> read(std::string_view bytes)
    {
        std::string out;
        if (convert(reader_, bytes.data(), bytes.size(), out))
            return std::nullopt;
        std::u16string text(out.size() / 2, u'\0');
        out.copy(reinterpret_cast<char*>(text.data()), text.size() * 2);
        return text;
    }

    Written write(std::u16string_view text)
    {
        std::string out;
        if (const auto failedAt = convert(writer_, reinterpret_cast<const char*>(text.data()), text.size() * 2, out))
            return qsizetype(*failedAt / 2);
        return out;
    }

private:
    static inline const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

    // Converts all of the input into out, or gives where it failed.
    static std::optional<std::size_t> convert(iconv_t cd, const char* in, std::size_t size, std::string& out)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        std::size_t inLeft = size;
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            const int err = errno;
            out.append(buffer, std::size_t(outPtr - buffer));
            if (rc == static_cast<std::size_t>(-1) && err != E2BIG)
                return std::size_t(inPtr - in);
        }
        return std::nullopt;
    }

    iconv_t reader_;
    iconv_t writer_;
};
#endif

// The failures of a test over every code, the first few of them in full.
class Differences {
public:
    void add(const QString& what)
    {
        if (count_++ < 20)
            shown_ << what;
    }
    bool none() const { return count_ == 0; }
    QByteArray report() const { return (u"%1 differences:\n"_s.arg(count_) + shown_.join(u'\n')).toUtf8(); }

private:
    int count_ = 0;
    QStringList shown_;
};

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
    void writtenOneWay_data();
    void writtenOneWay();
    void codesOfOneCharacter_data();
    void codesOfOneCharacter();
    void asGlibcDoesIt_data();
    void asGlibcDoesIt();
    void everyCodeReadsBackAsWritten();
    void wholeTableAsGlibcHasIt();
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
    // glibc leaves out the tag characters (U+E0000-U+E007F), invisible as they are.
    QTest::newRow("tag character left out")
        << u"a"_s + QChar(0xDB40) + QChar(0xDC41) + u"b"_s << QByteArray("6162") << false;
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
    QTest::newRow("default table titles")
        << QByteArray("96f088f5967b959492b788ea94ca8ed088f5") << u"役員本部長一般社員"_s;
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
        expected += "\x96\xf0"
                    "a";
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
    QTest::newRow("after a tag character left out") << u"a"_s + QChar(0xDB40) + QChar(0xDC41) + u"😀"_s << 3;
    // What Windows writes as 0x80, and what Wine writes as A0 and FD-FF.
    QTest::newRow("U+0080") << u"a\u0080"_s << 1;
    QTest::newRow("U+F8F0") << u"\uF8F0"_s << 0;
    QTest::newRow("U+F8F3") << u"\uF8F3"_s << 0;
    QTest::newRow("no-break space") << u"\u00A0"_s << 0;
    QTest::newRow("replacement character") << u"\uFFFD"_s << 0;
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
    QTest::newRow("FE") << QByteArray("fe");
    QTest::newRow("trail byte FD") << QByteArray("81fd");
    QTest::newRow("unassigned in a row of symbols") << QByteArray("81ad");
    QTest::newRow("lead byte 85, which has no codes") << QByteArray("8540");
    QTest::newRow("lead byte EB, which has no codes") << QByteArray("eb40");
    QTest::newRow("past the last IBM kanji") << QByteArray("fc4c");
}

void TestCp932::invalidBytes()
{
    QFETCH(QByteArray, hex);
    QVERIFY(!decodeCp932(view(QByteArray::fromHex(hex))).has_value());
}

void TestCp932::writtenOneWay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("readsBackAs");

    // The characters glibc writes as the code of a look-alike, which Windows
    // refuses (or guesses at).
    QTest::newRow("wave dash") << u"\u301C"_s << QByteArray("8160") << u"\uFF5E"_s;
    QTest::newRow("minus sign") << u"\u2212"_s << QByteArray("817c") << u"\uFF0D"_s;
    QTest::newRow("em dash") << u"\u2014"_s << QByteArray("815c") << u"\u2015"_s;
    QTest::newRow("double vertical line") << u"\u2016"_s << QByteArray("8161") << u"\u2225"_s;
    QTest::newRow("overline") << u"\u203E"_s << QByteArray("7e") << u"~"_s;
    QTest::newRow("yen sign") << u"\u00A5"_s << QByteArray("5c") << u"\\"_s;
    QTest::newRow("cent sign") << u"\u00A2"_s << QByteArray("8191") << u"\uFFE0"_s;
    QTest::newRow("pound sign") << u"\u00A3"_s << QByteArray("8192") << u"\uFFE1"_s;
    QTest::newRow("not sign") << u"\u00AC"_s << QByteArray("81ca") << u"\uFFE2"_s;
}

void TestCp932::writtenOneWay()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, hex);
    QFETCH(QString, readsBackAs);
    const QByteArray expected = QByteArray::fromHex(hex);

    const auto encoded = encodeCp932((u"課"_s + text + u"長"_s).toStdU16String());
    QVERIFY(encoded.ok());
    QCOMPARE(toBytes(encoded.value()), QByteArray::fromHex("89db") + expected + QByteArray::fromHex("92b7"));
    const auto decoded = decodeCp932(view(expected));
    QVERIFY(decoded.has_value());
    QCOMPARE(QString::fromStdU16String(*decoded), readsBackAs);
}

void TestCp932::codesOfOneCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArrayList>("codes");
    QTest::addColumn<QByteArray>("writtenAs");

    QTest::newRow("because: JIS, NEC, IBM") << u"∵"_s << QByteArrayList{"81e6", "879a", "fa5b"} << QByteArray("81e6");
    QTest::newRow("fullwidth not sign: JIS, NEC-selected, IBM")
        << u"\uFFE2"_s << QByteArrayList{"81ca", "eef9", "fa54"} << QByteArray("81ca");
    QTest::newRow("roman numeral one: NEC, IBM") << u"Ⅰ"_s << QByteArrayList{"8754", "fa4a"} << QByteArray("8754");
    QTest::newRow("numero sign: NEC, IBM") << u"№"_s << QByteArrayList{"8782", "fa59"} << QByteArray("8782");
    QTest::newRow("small roman one: NEC-selected, IBM")
        << u"ⅰ"_s << QByteArrayList{"eeef", "fa40"} << QByteArray("fa40");
    QTest::newRow("kanji: NEC-selected, IBM") << u"纊"_s << QByteArrayList{"ed40", "fa5c"} << QByteArray("fa5c");
}

void TestCp932::codesOfOneCharacter()
{
    QFETCH(QString, text);
    QFETCH(QByteArrayList, codes);
    QFETCH(QByteArray, writtenAs);

    for (const QByteArray& code : codes) {
        const auto decoded = decodeCp932(view(QByteArray::fromHex(code)));
        QVERIFY2(decoded.has_value(), code.constData());
        QCOMPARE(QString::fromStdU16String(*decoded), text);
    }
    const auto encoded = encodeCp932(text.toStdU16String());
    QVERIFY(encoded.ok());
    QCOMPARE(toBytes(encoded.value()), QByteArray::fromHex(writtenAs));
}

void TestCp932::asGlibcDoesIt_data()
{
    QTest::addColumn<bool>("writing");
    QTest::newRow("every code read") << false;
    QTest::newRow("every character written") << true;
}

void TestCp932::asGlibcDoesIt()
{
#ifdef _WIN32
    QSKIP("glibc's iconv is Linux's; wholeTableAsGlibcHasIt compares the table here");
#else
    QFETCH(bool, writing);
    Glibc glibc;
    QVERIFY(glibc.ready());
    Differences differences;
    if (!writing) {
        forEveryCode([&](const std::string& code) {
            const auto expected = glibc.read(code);
            const auto read = decodeCp932(code);
            if (read != expected)
                differences.add(u"[%1]: %2, glibc %3"_s.arg(hexOf(code), describe(read), describe(expected)));
        });
    } else {
        // Between two letters, so that a refusal's position and a character
        // written as nothing show too.
        forEveryCharacter([&](const std::u16string& character) {
            const std::u16string text = u"a" + character + u"b";
            const Written expected = glibc.write(text);
            const Written got = written(text);
            if (got != expected)
                differences.add(u"[%1]: %2, glibc %3"_s.arg(unitsOf(character), describe(got), describe(expected)));
        });
    }
    QVERIFY2(differences.none(), differences.report().constData());
#endif
}

void TestCp932::everyCodeReadsBackAsWritten()
{
    // Every code that reads is one character, written as a code that reads
    // back as that character: the code itself, or of the codes of one
    // character the one glibc (and Windows) prefer.
    Differences differences;
    std::map<char16_t, std::string> preferred;
    forEveryCode([&](const std::string& code) {
        const auto read = decodeCp932(code);
        if (!read || (code.size() == 2 && read->size() == 2))
            return; // not a code, or two single bytes
        if (read->size() != 1) {
            differences.add(u"[%1] reads as %2"_s.arg(hexOf(code), describe(read)));
            return;
        }
        const auto [best, isNew] = preferred.try_emplace(read->front(), code);
        if (!isNew && preference(code) < preference(best->second))
            best->second = code;
    });
    for (const auto& [character, code] : preferred) {
        const Written got = written(std::u16string(1, character));
        if (got != Written(code))
            differences.add(
                u"%1: %2, not [%3]"_s.arg(unitsOf(std::u16string(1, character)), describe(got), hexOf(code)));
    }
    QVERIFY2(differences.none(), differences.report().constData());
    // So would a table that had lost its codes: one of each kind is there
    // (half-width katakana, JIS X 0208, the NEC row 13, an IBM kanji, the
    // user-defined area).
    for (const char16_t c : u"ｱ亜①髙\uE000")
        QVERIFY2(c == 0 || preferred.contains(c), qPrintable(unitsOf(std::u16string(1, c))));
}

void TestCp932::wholeTableAsGlibcHasIt()
{
    // Every code read and every character written, as one digest: on Linux
    // the tests above prove that this is what glibc does, so that the same
    // digest under Windows proves that Windows reads and writes as Linux.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    forEveryCode([&](const std::string& code) {
        const auto read = decodeCp932(code);
        QByteArray entry(1, read ? '+' : '-');
        for (const char16_t c : read.value_or(u""))
            entry.append(char(c >> 8)).append(char(c & 0xFF));
        hash.addData(entry + ';');
    });
    forEveryCharacter([&](const std::u16string& character) {
        const Written w = written(character);
        const auto* bytes = std::get_if<std::string>(&w);
        hash.addData((bytes ? '+' + toBytes(*bytes) : QByteArray("-")) + ';');
    });
    // A table made again from a glibc that reads or writes differently gives
    // another digest: once the tests above pass on Linux, it is the one to
    // put here.
    QCOMPARE(hash.result().toHex(), QByteArray("6dda5b94c001f4543d2b3905898a353020b62670035a384b8f6eebf3804467bf"));
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
