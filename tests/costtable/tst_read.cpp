// Reading the cost table file: the one-line form the writer produces, the
// looser forms the reader accepts, and every way a file can be bad.

#include "support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using base::ErrorKind;
using costtable::Verdict;

namespace {

// Used only as the path that parseCostTable puts into its messages; parse() checks that every
// failing row names it.
const QString kPath = u"/home/u/.local/share/miltoa/dmr.txt"_s;

// The 18 items of a plain table: titles A..I (grades 9..1), costs 9..1.
QList<QByteArray> plainItems()
{
    // Titles come first, from grade 9 down to grade 1, and the costs follow in the same order. A
    // grade's cost therefore sits nine places after its title: grade 9 has items 0 and 9, and
    // grade 1 has items 8 and 17.
    return {"\"A\"", "\"B\"", "\"C\"", "\"D\"", "\"E\"", "\"F\"", "\"G\"", "\"H\"", "\"I\"",
            "9",     "8",     "7",     "6",     "5",     "4",     "3",     "2",     "1"};
}

// What plainItems() reads back as, grade 9 first; addGood expects these unless a row gives its
// own.
const QStringList kPlainTitles = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"I"_s};
const QList<int> kPlainCosts = {9, 8, 7, 6, 5, 4, 3, 2, 1};

// Index in the item list of a grade's title and cost.
int titleItem(int grade) { return 9 - grade; }
// costItem(g) is titleItem(g) + 9. For example, grade 8 gives 18 - 8 = 10, the "8" in
// plainItems().
int costItem(int grade) { return 18 - grade; }

// Gives the single-line form the writer makes: items joined by commas, then CR LF.
QByteArray oneLine(const QList<QByteArray>& items) { return items.join(',') + "\r\n"; }

// The list is taken by value, so the caller's list stays as it was. Nesting two calls replaces two
// items, as the half-width katakana row does.
QList<QByteArray> withItem(QList<QByteArray> items, int index, const QByteArray& value)
{
    items[index] = value;
    return items;
}

// A good row expects an empty Verdict and grade 0. Titles and costs default to the plain table, so
// a row that only changes the layout needs no expected values.
void addGood(const char* name, const QByteArray& bytes, const QStringList& titles = kPlainTitles,
             const QList<int>& costs = kPlainCosts)
{
    QTest::newRow(name) << bytes << Verdict() << 0 << titles << costs;
}

// A bad row expects no titles and no costs. grade is the grade the error is pinned on; it stays 0
// where the error is about the file as a whole, such as too few items or the wrong encoding.
void addBad(const char* name, const QByteArray& bytes, ErrorKind kind, int grade = 0)
{
    QTest::newRow(name) << bytes << Verdict(kind) << grade << QStringList() << QList<int>();
}

// The message must name the path with native separators, so on Windows the slashes are looked for
// as backslashes. On failure the whole message is printed.
template <typename T>
void checkErrorNamesPath(const base::Result<T>& result, const QString& path)
{
    QVERIFY2(costtable::messageOf(result).contains(QDir::toNativeSeparators(path)),
             qPrintable(costtable::messageOf(result)));
}

} // namespace

// Each X_data() fills the columns that X() reads with QFETCH, and Qt Test runs X once per row.
class TestRead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void errorMessages_data();
    void errorMessages();
    void readFile();
    void readMissingOrFolder();
    void readLeavesBadFileAlone();
    void readStopsAt16MiB_data();
    void readStopsAt16MiB();
    void readEndlessDevice();

private:
    // One temporary folder for every test in the class; it is removed with the object, and each
    // test uses its own file name in it.
    QTemporaryDir dir_;
};

// Runs once before all tests, so that a folder that could not be made shows up here and not as a
// failure of each file test.
void TestRead::initTestCase() { QVERIFY(dir_.isValid()); }

void TestRead::parse_data()
{
    // The columns are: the bytes, the expected verdict, the grade the error names (0 when none),
    // and, for good rows only, the titles and costs in file order.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Verdict>("kind");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QStringList>("titles"); // grades 9..1
    QTest::addColumn<QList<int>>("costs");   // grades 9..1

    const QList<QByteArray> plain = plainItems();

    // ---- forms that read
    addGood("one line", oneLine(plain));
    // Without a final line end, the last cost still counts as a whole item.
    addGood("no line end", plain.join(','));
    addGood("one item per line, CR LF", plain.join("\r\n") + "\r\n");
    addGood("one item per line, LF", plain.join("\n") + "\n");
    addGood("one item per line, CR", plain.join("\r") + "\r");
    // A comma right before a line end adds no empty item here. Two commas in a row on one line do
    // add one (see "two commas make an empty item").
    addGood("one item per line with trailing commas", plain.join(",\r\n") + ",\r\n");
    // A line holding only blanks and tabs counts as blank, so the " \t" line between titles and
    // costs adds nothing.
    addGood("blank lines before, between and after",
            "\r\n\n" + plain.mid(0, 9).join(",") + "\r\n\r\n \t\r\n\n" + plain.mid(9).join(",") + "\r\n\r\n");
    // Blanks and tabs around unquoted items are dropped, and a leading minus stays: "\t-8\t" reads
    // as -8.
    addGood("blanks around items",
            " \"A\" ,\t\"B\"\t, \"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\" ,  9 ,\t-8\t,7,6,5,4,3,2, 1 \r\n",
            kPlainTitles, {9, -8, 7, 6, 5, 4, 3, 2, 1});
    // Inside quotes nothing is trimmed; blanks and tabs at both ends stay in the title.
    addGood("blanks inside quotes kept", oneLine(withItem(plain, titleItem(9), "\" \tA  \"")),
            {u" \tA  "_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"I"_s});
    // Unquoted titles are trimmed at their ends only: "  B C\t" reads as "B C".
    addGood("unquoted titles", "A,  B C\t,C,D,E,F,G,H,I,9,8,7,6,5,4,3,2,1\r\n",
            {u"A"_s, u"B C"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"I"_s});
    // Commas inside quotes belong to the title, so the item count stays at 18.
    addGood("title with commas", oneLine(withItem(plain, titleItem(5), "\"x,y,,z\"")),
            {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"x,y,,z"_s, u"F"_s, u"G"_s, u"H"_s, u"I"_s});
    // Line ends inside quotes are kept exactly, CR LF and a lone LF alike.
    addGood("title spanning line ends", oneLine(withItem(plain, titleItem(1), "\"x\r\ny\nz\"")),
            {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"x\r\ny\nz"_s});
    // Anything between a closing quote and the next comma is dropped, including blanks and a
    // second quoted run: "\"B\" \"more\" " reads as B.
    addGood("text after a closing quote ignored",
            "\"A\"junk,\"B\" \"more\" ,\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\"x\r\n9,8,7,6,5,4,3,2,1\r\n");
    // Two commas in a row give an empty title, and "" gives one too. An empty cost, by contrast,
    // is refused (see "empty cost").
    addGood("two commas make an empty item", "\"A\",,\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"\",9,8,7,6,5,4,3,2,1",
            {u"A"_s, u""_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u""_s});
    // "役員","髙﨑","①㈱Ⅰ","ｱｲｳ","～－",申,表 ,"能" -- 申 表 能 end in byte 5C,
    // which is a trail byte here, not a backslash.
    addGood("code page 932 titles",
            QByteArray::fromHex("2296f088f5222c22fbfcfab1222c228740878a8754222c22b1b2b3222c228160817c222c"
                                "905c2c955c202c22945c22")
                + ",\"I\",9,8,7,6,5,4,3,2,1\r\n",
            {u"役員"_s, u"髙﨑"_s, u"①㈱Ⅰ"_s, u"ｱｲｳ"_s, u"\uFF5E\uFF0D"_s, u"申"_s, u"表"_s, u"能"_s, u"I"_s});
    // Half-width katakana in code page 932 may be valid UTF-8 too (ﾃｨ is C3 A8,
    // UTF-8 for è): read as code page 932 all the same.
    addGood("half-width katakana that is UTF-8 too",
            oneLine(withItem(withItem(plain, titleItem(9), QByteArray::fromHex("22c3a822")), titleItem(1),
                             QByteArray::fromHex("22c3a8b0c1acb022"))),
            {u"ﾃｨ"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"ﾃｨｰﾁｬｰ"_s});
    // Bytes that are plain ASCII are valid in every one of these encodings, so the encoding check
    // must let them pass.
    addGood("plain ASCII, UTF-8 and code page 932 alike", oneLine(plain));
    // Reading stops after the 18th item. An extra item, a byte over 7F or an unclosed quote after
    // it does not change the result.
    addGood("items after the 18th ignored", plain.join(',') + ",\"extra\",12.5,\x80\r\nmore,lines\r\n\"open");
    // Whole lines after the table are ignored in the same way, even ones that would be bad as
    // table lines.
    addGood("lines after the 18th ignored", oneLine(plain) + "garbage\r\n\x81\r\n,,,\r\n");
    // A comma after the last cost does not change the result.
    addGood("comma after the 18th item", plain.join(',') + ",");
    // Costs span the full signed 32-bit range. -0 reads as 0 and leading zeros are accepted, so
    // the 20-digit 00000000000000000042 reads as 42, while twenty nines are out of range. The
    // expected minimum is written as -2147483647 - 1 because 2147483648 is not an int literal.
    addGood("cost limits and zero forms",
            "\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\","
            "-2147483648,2147483647,0,-0,007,-00012,1000000,-1,00000000000000000042\r\n",
            kPlainTitles, {-2147483647 - 1, 2147483647, 0, 0, 7, -12, 1000000, -1, 42});

    // ---- too few items
    addBad("empty file", "", ErrorKind::TooFewItems);
    // An empty file and a file of blank lines both give 0 items, which is reported as too few
    // items rather than as a case of its own.
    addBad("blank lines only", "\r\n\r\n \t\n\r", ErrorKind::TooFewItems);
    addBad("17 items", oneLine(plain.mid(0, 17)), ErrorKind::TooFewItems);
    // A trailing comma does not turn 17 items into 18.
    addBad("17 items and a trailing comma", plain.mid(0, 17).join(',') + ",", ErrorKind::TooFewItems);
    addBad("17 items and a blank line", plain.mid(0, 17).join(",\r\n") + ",\r\n\r\n", ErrorKind::TooFewItems);
    addBad("titles only", oneLine(plain.mid(0, 9)), ErrorKind::TooFewItems);
    // An unclosed quote runs to the end of the file and swallows every later item into one title.
    // That leaves 6 items, so the error is too few items, not a quote error.
    addBad("unclosed quote swallows the rest", oneLine(withItem(plain, titleItem(4), "\"open")),
           ErrorKind::TooFewItems);
    // Even in the very last item, an unclosed quote means the item never ended, so it is not
    // counted.
    addBad("unclosed quote in the last item", oneLine(withItem(plain, costItem(1), "\"1")), ErrorKind::TooFewItems);

    // ---- costs that are not 32-bit integers
    addBad("empty cost", oneLine(withItem(plain, costItem(8), "")), ErrorKind::BadCost, 8);
    addBad("blank cost", oneLine(withItem(plain, costItem(8), "  ")), ErrorKind::BadCost, 8);
    // Only an optional leading minus followed by decimal digits is a number. A fraction, a plus
    // sign, letters, quotes, an inner blank, a separator, a 0x prefix and fullwidth digits are all
    // BadCost.
    addBad("fraction", oneLine(withItem(plain, costItem(7), "12.5")), ErrorKind::BadCost, 7);
    addBad("plus sign", oneLine(withItem(plain, costItem(1), "+12")), ErrorKind::BadCost, 1);
    addBad("text", oneLine(withItem(plain, costItem(5), "abc")), ErrorKind::BadCost, 5);
    addBad("quoted number", oneLine(withItem(plain, costItem(3), "\"120\"")), ErrorKind::BadCost, 3);
    addBad("minus alone", oneLine(withItem(plain, costItem(9), "-")), ErrorKind::BadCost, 9);
    addBad("two minus signs", oneLine(withItem(plain, costItem(2), "--1")), ErrorKind::BadCost, 2);
    addBad("blank inside", oneLine(withItem(plain, costItem(4), "1 2")), ErrorKind::BadCost, 4);
    addBad("digit group separator", oneLine(withItem(plain, costItem(4), "1_000")), ErrorKind::BadCost, 4);
    addBad("hexadecimal", oneLine(withItem(plain, costItem(6), "0x10")), ErrorKind::BadCost, 6);
    addBad("fullwidth digits", oneLine(withItem(plain, costItem(6), QByteArray::fromHex("82508251"))),
           ErrorKind::BadCost, 6);
    // Well-formed digits that do not fit in 32 bits are their own kind, CostOutOfRange; one step
    // past either end is enough.
    addBad("one above the largest", oneLine(withItem(plain, costItem(9), "2147483648")), ErrorKind::CostOutOfRange, 9);
    addBad("one below the smallest", oneLine(withItem(plain, costItem(1), "-2147483649")), ErrorKind::CostOutOfRange,
           1);
    addBad("twenty digits", oneLine(withItem(plain, costItem(5), "99999999999999999999")), ErrorKind::CostOutOfRange,
           5);
    // 2^32 is refused too, so values are not wrapped modulo 2^32.
    addBad("2^32", oneLine(withItem(plain, costItem(5), "4294967296")), ErrorKind::CostOutOfRange, 5);

    // ---- titles that are not code page 932
    // Saved as UTF-8: all of it valid UTF-8, with a kana or a kanji in it.
    addBad(
        "UTF-8 with kanji titles",
        "\"\xe5\xbd\xb9\xe5\x93\xa1\",\"\xe4\xb8\xbb\xe4\xbb\xbb\",\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\",9,8,7,6,5,4,3,2,1\r\n",
        ErrorKind::WrongEncoding);
    // The UTF-8 verdict covers the whole file, so no grade is named even though only one title
    // holds the bytes.
    addBad("UTF-8 with half-width katakana",
           oneLine(withItem(plain, titleItem(4), QByteArray::fromHex("22efbe83efbda8efbdb0efbe81efbdacefbdb022"))),
           ErrorKind::WrongEncoding);
    // The one case of code page 932 that reads as such: a kanji (E4 B8)
    // right before half-width katakana (AD) is UTF-8 for 中.
    addBad("code page 932 that is UTF-8 with a kanji",
           oneLine(withItem(plain, titleItem(2), QByteArray::fromHex("22e4b8ad22"))), ErrorKind::WrongEncoding);
    // A title that is not valid code page 932 names its grade: here a byte 80, and below a lead
    // byte whose trail byte is the closing quote.
    addBad("byte 80 in a title", oneLine(withItem(plain, titleItem(9), "\"A\x80\"")), ErrorKind::BadTitleBytes, 9);
    addBad("lone lead byte in a title", oneLine(withItem(plain, titleItem(3), "\"A\x81\"")), ErrorKind::BadTitleBytes,
           3);
    // The same byte check applies to titles without quotes.
    addBad("byte A0 in an unquoted title", oneLine(withItem(plain, titleItem(1), "\xA0")), ErrorKind::BadTitleBytes, 1);
}

void TestRead::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Verdict, kind);
    QFETCH(int, grade);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, costs);

    // parseCostTable works on bytes in memory, so these rows test the parsing apart from any file
    // access.
    const base::Result<meter::CostTable> result = costtable::parseCostTable(bytes, kPath);
    // Verdict and grade are compared on success too, where they must be the empty Verdict and 0.
    QCOMPARE(costtable::verdictOf(result), kind);
    QCOMPARE(costtable::gradeOf(result), grade);
    // Only rows made by addGood carry Verdict(), the value that takes this branch.
    if (!kind) {
        QVERIFY(result.ok());
        // Both helpers list grade 9 first, matching how the columns are filled.
        QCOMPARE(support::titlesInFileOrder(result.value()), titles);
        QCOMPARE(support::costsInFileOrder(result.value()), costs);
    } else {
        QVERIFY(!result.ok());
        // Every failure, whatever its kind, must name the path.
        checkErrorNamesPath(result, kPath);
    }
}

void TestRead::errorMessages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("mustContain");

    const QList<QByteArray> plain = plainItems();
    // Twelve items are given, so the message must state both the 18 needed and the 12 found.
    QTest::newRow("count") << oneLine(plain.mid(0, 12)) << QStringList{u"18"_s, u"12"_s};
    // The bad text is shown as written inside 「」, together with its grade.
    QTest::newRow("not an integer") << oneLine(withItem(plain, costItem(7), "12.5"))
                                    << QStringList{u"Grade 7"_s, u"「12.5」"_s};
    // Out of range also states the largest allowed value.
    QTest::newRow("out of range") << oneLine(withItem(plain, costItem(2), "2147483648"))
                                  << QStringList{u"Grade 2"_s, u"「2147483648」"_s, u"2147483647"_s};
    QTest::newRow("bad title bytes") << oneLine(withItem(plain, titleItem(6), "\"\x80\""))
                                     << QStringList{u"Grade 6"_s, u"932"_s};
    // A UTF-8 file's message names both encodings and a way to convert the file, which differs
    // between Windows and other systems.
    QTest::newRow("saved as UTF-8") << oneLine(withItem(plain, titleItem(6), "\"\xe5\xbd\xb9\""))
                                    << QStringList{u"UTF-8"_s, u"932"_s,
#ifdef Q_OS_WIN
                                                   // what a Windows user has at hand
                                                   u"メモ帳"_s, u"ANSI"_s
#else
                                                   u"iconv"_s
#endif
                                       };
}

void TestRead::errorMessages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, mustContain);
    // A path with Japanese and a per cent sign must come out as it is.
    const QString path = u"/tmp/コスト %1 表/dmr.txt"_s;
    const base::Result<meter::CostTable> result = costtable::parseCostTable(bytes, path);
    QVERIFY(!result.ok());
    checkErrorNamesPath(result, path);
    // Each expected piece is looked for as a substring, so the wording around it is free to
    // change.
    for (const QString& part : mustContain)
        QVERIFY2(result.problem().message.contains(part), qPrintable(result.problem().message));
}

void TestRead::readFile()
{
    const QString path = dir_.filePath(u"dmr.txt"_s);
    // The bytes go through putFile and then CostTableFile::read, so opening and reading are
    // covered along with parsing.
    QVERIFY(support::putFile(path, QByteArray::fromHex("2296f088f5222c2241222c2242222c2243222c2244222c2245222c2246"
                                                       "222c2247222c22905693fc8ed088f5222c3230302c2d312c302c312c"
                                                       "322c332c342c352c34350d0a")));
    const base::Result<meter::CostTable> result = costtable::CostTableFile(path).read();
    QVERIFY2(result.ok(), qPrintable(costtable::messageOf(result)));
    const meter::CostTable& table = result.value();
    // title() takes a Grade and returns a UTF-16 std::u16string, hence fromStdU16String.
    QCOMPARE(QString::fromStdU16String(table.title(meter::Grade(9))), u"役員"_s);
    QCOMPARE(QString::fromStdU16String(table.title(meter::Grade(1))), u"新入社員"_s);
    QCOMPARE(table.cost(meter::Grade(9)), 200);
    // Negative costs read from a file as well; grade 8 holds -1.
    QCOMPARE(table.cost(meter::Grade(8)), -1);
    QCOMPARE(table.cost(meter::Grade(1)), 45);
}

void TestRead::readMissingOrFolder()
{
    // The parent folder does not exist; reading must fail without making it.
    const QString missing = dir_.filePath(u"none/dmr.txt"_s);
    const auto result = costtable::CostTableFile(missing).read();
    QCOMPARE(costtable::verdictOf(result), Verdict(ErrorKind::CannotOpen));
    checkErrorNamesPath(result, missing);
    QVERIFY(!QFileInfo::exists(missing)); // reading never creates anything

    // A folder at the path cannot be read as a file and gets the same kind, CannotOpen.
    const QString folder = dir_.filePath(u"folder"_s);
    QVERIFY(QDir().mkpath(folder));
    const auto ofFolder = costtable::CostTableFile(folder).read();
    QCOMPARE(costtable::verdictOf(ofFolder), Verdict(ErrorKind::CannotOpen));
    checkErrorNamesPath(ofFolder, folder);
}

void TestRead::readLeavesBadFileAlone()
{
    const QString path = dir_.filePath(u"bad.txt"_s);
    // Two titles and three costs make 5 items, far too few.
    const QByteArray bad = "\"A\",\"B\"\n7,8,9\r\n";
    QVERIFY(support::putFile(path, bad));
    const auto result = costtable::CostTableFile(path).read();
    QCOMPARE(costtable::verdictOf(result), Verdict(ErrorKind::TooFewItems));
    checkErrorNamesPath(result, path);
    // A failed read leaves the file's bytes unchanged.
    QCOMPARE(support::fileBytes(path), bad);
    // The filter keeps every entry whose name contains "bad", so a copy or renamed file next to it
    // would show up here.
    QCOMPARE(support::folderEntries(dir_.path()).filter(u"bad"_s), QStringList{u"bad.txt"_s});
}

void TestRead::readStopsAt16MiB_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qsizetype>("padding");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<Verdict>("kind");

    const QByteArray table = oneLine(plainItems());
    // Rows place the table relative to this read limit.
    const qsizetype limit = costtable::kMaxReadBytes;
    // 17 MiB is past the limit, but the table sits in the first bytes, so nothing beyond the limit
    // is needed.
    QTest::newRow("table first, then 17 MiB of lines")
        << table << qsizetype(17 * 1024 * 1024) << QByteArray() << Verdict();
    // The padding LFs fill the limit exactly, so the table after them is never reached and 0 items
    // are read.
    QTest::newRow("table only after 16 MiB of blank lines")
        << QByteArray() << qsizetype(limit) << table << Verdict(ErrorKind::TooFewItems);
    // The last cost "1234" is cut to "12" by the limit: that must not be
    // taken as a complete item.
    const QByteArray cutTail = table.chopped(3) + "1234\r\n";
    // table.size() - 3 counts the bytes through the comma after 2, and + 2 keeps "12". With limit
    // - keptOfTail LFs in front, the limit falls between "12" and "34".
    const qsizetype keptOfTail = table.size() - 3 + 2; // up to "...,2,12"
    QTest::newRow("last item cut by the limit")
        << QByteArray() << qsizetype(limit - keptOfTail) << cutTail << Verdict(ErrorKind::TooFewItems);
    // limit - table.size() LFs make the table, CR LF included, end exactly at the limit, so the
    // "junk" after it lies beyond what is read.
    QTest::newRow("last item just within the limit")
        << QByteArray() << qsizetype(limit - table.size()) << table + "junk" << Verdict();
}

void TestRead::readStopsAt16MiB()
{
    QFETCH(QByteArray, head);
    QFETCH(qsizetype, padding);
    QFETCH(QByteArray, tail);
    QFETCH(Verdict, kind);

    const QString path = dir_.filePath(u"big.txt"_s);
    // The file is head, then padding LFs, then tail.
    QVERIFY(support::putFile(path, head + QByteArray(padding, '\n') + tail));
    const auto result = costtable::CostTableFile(path).read();
    QCOMPARE(costtable::verdictOf(result), kind);
    // Good rows all hold the plain table, so comparing the costs is enough to see that it was
    // read.
    if (!kind)
        QCOMPARE(support::costsInFileOrder(result.value()), kPlainCosts);
    else
        checkErrorNamesPath(result, path);
    // The big file is deleted at once, so it does not stay in the shared folder during the rows
    // that follow.
    QFile::remove(path);
}

void TestRead::readEndlessDevice()
{
    // A device that never ends must be given up on, not read forever: it is
    // no regular file, and refused before anything is read.
    const QString zero = u"/dev/zero"_s;
    // Systems without this device skip the test instead of failing it.
    if (!QFileInfo::exists(zero))
        QSKIP("no /dev/zero here");
    const auto result = costtable::CostTableFile(zero).read();
    QCOMPARE(costtable::verdictOf(result), Verdict(ErrorKind::CannotOpen));
    checkErrorNamesPath(result, zero);
    // The message must call the path a device (デバイス), not just say that it cannot be opened.
    QVERIFY2(costtable::messageOf(result).contains(u"デバイス"_s), qPrintable(costtable::messageOf(result)));
}

// No widgets are made, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestRead)
#include "tst_read.moc"
