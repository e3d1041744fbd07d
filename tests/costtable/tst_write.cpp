// Writing the cost table file: the exact bytes, titles that cannot be
// written, and that a failed save never harms the file already there.

#include "support.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using base::ErrorKind;
using costtable::Verdict;
using meter::Grade;

namespace {

// Nine empty titles, nine zero costs.
const QByteArray kEmptyTableHex = "22222c22222c22222c22222c22222c22222c22222c22222c22222c"
                                  "302c302c302c302c302c302c302c302c300d0a";

// "役員","髙﨑","①㈱Ⅰ","ｱｲｳ","〜−～－","a,b","  lead","","一般 社員",
// 0,-1,2147483647,-2147483648,120,7,1000000,-45,55 CR LF
const QByteArray kMixedTableHex =
    "2296f088f5222c22fbfcfab1222c228740878a8754222c22b1b2b3222c228160817c8160817c222c22612c62222c"
    "2220206c656164222c22222c2288ea94ca208ed088f5222c302c2d312c323134373438333634372c2d32313437"
    "3438333634382c3132302c372c313030303030302c2d34352c35350d0a";

// Titles and costs are listed grade 9 first. They include a comma, leading blanks, an empty title
// and both ends of the int range.
meter::CostTable mixedTable()
{
    return support::tableInFileOrder({u"役員"_s, u"髙﨑"_s, u"①㈱Ⅰ"_s, u"ｱｲｳ"_s, u"\u301C\u2212\uFF5E\uFF0D"_s,
                                      u"a,b"_s, u"  lead"_s, u""_s, u"一般 社員"_s},
                                     {0, -1, 2147483647, -2147483647 - 1, 120, 7, 1000000, -45, 55});
}

// The same plain table the read tests use: grade 9 is A with cost 9. Tests change single titles on
// top of it.
meter::CostTable plainTable()
{
    return support::tableInFileOrder({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"I"_s},
                                     {9, 8, 7, 6, 5, 4, 3, 2, 1});
}

} // namespace

class TestWrite : public QObject {
    Q_OBJECT

private slots:
    void init();
    void format_data();
    void format();
    void roundTrip_data();
    void roundTrip();
    void refusedTitle_data();
    void refusedTitle();
    void replacesWholeFile();
    void createsFolder();
    void cannotWrite_data();
    void cannotWrite();
    void readOnlyFolder();

private:
    // init() replaces this before each test function and each data row. The old QTemporaryDir and
    // its files go with it, so folderEntries sees only what the current row made.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestWrite::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestWrite::format_data()
{
    QTest::addColumn<meter::CostTable>("table");
    QTest::addColumn<QByteArray>("hex");

    // A default CostTable has nine empty titles and zero costs. The 46 bytes are 18 for the nine
    // "" items, 9 commas after them, 17 for the nine zeros and 8 commas between them, and 2 for CR
    // LF.
    QTest::newRow("empty table, 46 bytes") << meter::CostTable{} << kEmptyTableHex;
    QTest::newRow("Japanese titles, cost limits") << mixedTable() << kMixedTableHex;
}

void TestWrite::format()
{
    QFETCH(meter::CostTable, table);
    QFETCH(QByteArray, hex);
    const QByteArray expected = QByteArray::fromHex(hex);

    // The table is formatted in memory and also written through CostTableFile, and both must give
    // the same bytes. No file at /x/dmr.txt is needed for formatting to succeed.
    const base::Result<QByteArray> formatted = costtable::formatCostTable(table, u"/x/dmr.txt"_s);
    QVERIFY(formatted.ok());
    QCOMPARE(formatted.value(), expected);

    const QString path = dir_->filePath(u"dmr.txt"_s);
    const base::Result<void> written = costtable::CostTableFile(path).write(table);
    QVERIFY2(written.ok(), qPrintable(costtable::messageOf(written)));
    QCOMPARE(support::fileBytes(path), expected);
    // Nothing but the file is left in the folder (no temporary files).
    QCOMPARE(support::folderEntries(dir_->path()), QStringList{u"dmr.txt"_s});
}

void TestWrite::roundTrip_data()
{
    QTest::addColumn<QString>("title");

    // Each title needs quoting and must come back unchanged: commas, blanks at both ends, all
    // three line ends, and an empty title.
    QTest::newRow("comma") << u"部長,代理"_s;
    QTest::newRow("leading and trailing blanks") << u"  課長\t "_s;
    QTest::newRow("line ends") << u"A\r\nB\nC\rD"_s;
    QTest::newRow("empty") << u""_s;
    // 表 and 能 end in byte 5C in code page 932, as the read tests note, and this title also ends in
    // a real backslash just before its closing quote.
    QTest::newRow("backslash-ending kanji") << u"表能ソ\\"_s;
    QTest::newRow("NEC and IBM characters") << u"①Ⅰ髙﨑㈱"_s;
}

void TestWrite::roundTrip()
{
    QFETCH(QString, title);
    meter::CostTable table = plainTable();
    // The title is placed first, in the middle and last, so its position in the line is covered in
    // every case.
    table.title(Grade(9)) = title.toStdU16String();
    table.title(Grade(5)) = title.toStdU16String();
    table.title(Grade(1)) = title.toStdU16String();

    const costtable::CostTableFile file(dir_->filePath(u"dmr.txt"_s));
    const base::Result<void> written = file.write(table);
    QVERIFY2(written.ok(), qPrintable(costtable::messageOf(written)));
    const base::Result<meter::CostTable> read = file.read();
    QVERIFY2(read.ok(), qPrintable(costtable::messageOf(read)));
    // The whole tables are compared, so both titles and costs must survive the round trip.
    QVERIFY(read.value() == table);
}

void TestWrite::refusedTitle_data()
{
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("title");
    QTest::addColumn<ErrorKind>("kind");
    QTest::addColumn<QString>("shownCharacter");

    // shownCharacter is what the message must show for the refused character. For the lone
    // surrogate it is an empty string, which every message contains.
    QTest::newRow("emoji") << 2 << u"主任😀"_s << ErrorKind::CannotEncodeTitle << u"😀"_s;
    QTest::newRow("Hangul") << 9 << u"한"_s << ErrorKind::CannotEncodeTitle << u"한"_s;
    QTest::newRow("lone surrogate") << 4 << (u"A"_s + QChar(0xD800)) << ErrorKind::CannotEncodeTitle << QString();
    QTest::newRow("double quote") << 5 << u"\"部長\""_s << ErrorKind::QuoteInTitle << u"\""_s;
    // With both a double quote and a character code page 932 lacks, QuoteInTitle is the kind
    // reported.
    QTest::newRow("double quote and emoji") << 1 << u"😀\""_s << ErrorKind::QuoteInTitle << u"\""_s;
    // Control characters are refused like a double quote; line ends and tabs
    // stay (the file keeps them inside the quotes).
    QTest::newRow("NUL") << 3 << (u"課"_s + QChar(0) + u"長"_s) << ErrorKind::ControlInTitle << u"U+0000"_s;
    // Control characters are shown as U+ and four lower-case hex digits, e.g. U+001b for escape.
    QTest::newRow("escape") << 6 << u"\x1b[31m部長"_s << ErrorKind::ControlInTitle << u"U+001b"_s;
    QTest::newRow("delete") << 7 << u"係長\x7f"_s << ErrorKind::ControlInTitle << u"U+007f"_s;
    QTest::newRow("substitute") << 8 << u"\x1a"_s << ErrorKind::ControlInTitle << u"U+001a"_s;
}

void TestWrite::refusedTitle()
{
    QFETCH(int, grade);
    QFETCH(QString, title);
    QFETCH(ErrorKind, kind);
    QFETCH(QString, shownCharacter);

    meter::CostTable table = plainTable();
    table.title(Grade(grade)) = title.toStdU16String();

    // Formatting alone already gives the refusal, with the same kind and grade that write()
    // reports below.
    const base::Result<QByteArray> formatted = costtable::formatCostTable(table, u"/x/dmr.txt"_s);
    QCOMPARE(costtable::verdictOf(formatted), Verdict(kind));
    QCOMPARE(costtable::gradeOf(formatted), grade);

    // An existing file stays byte for byte as it was.
    const QString path = dir_->filePath(u"dmr.txt"_s);
    // The old content is not a valid table; it only has to survive byte for byte.
    const QByteArray old = "\"old\"\r\nsecond line\r\n";
    QVERIFY(support::putFile(path, old));
    const base::Result<void> written = costtable::CostTableFile(path).write(table);
    QCOMPARE(costtable::verdictOf(written), Verdict(kind));
    QCOMPARE(costtable::gradeOf(written), grade);
    const QString message = costtable::messageOf(written);
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(u"Grade %1"_s.arg(grade)), qPrintable(message));
    QVERIFY2(message.contains(shownCharacter), qPrintable(message));
    QCOMPARE(support::fileBytes(path), old);
    // The refused write leaves no other file in the folder.
    QCOMPARE(support::folderEntries(dir_->path()), QStringList{u"dmr.txt"_s});
}

void TestWrite::replacesWholeFile()
{
    const QString path = dir_->filePath(u"dmr.txt"_s);
    // The existing file is far longer than the new table, so any leftover tail after the write
    // would show in the comparison below.
    QVERIFY(support::putFile(path, QByteArray(5000, 'x') + "\r\n\"more\",\"lines\"\r\n1,2,3\r\n"));
    const base::Result<void> written = costtable::CostTableFile(path).write(meter::CostTable{});
    QVERIFY2(written.ok(), qPrintable(costtable::messageOf(written)));
    QCOMPARE(support::fileBytes(path), QByteArray::fromHex(kEmptyTableHex));
    QCOMPARE(support::folderEntries(dir_->path()), QStringList{u"dmr.txt"_s});
}

void TestWrite::createsFolder()
{
    // Two levels of folders are missing, one with a non-ASCII name, and write() must create them.
    const QString path = dir_->filePath(u"a/ミルトア/dmr.txt"_s);
    const base::Result<void> written = costtable::CostTableFile(path).write(mixedTable());
    QVERIFY2(written.ok(), qPrintable(costtable::messageOf(written)));
    QCOMPARE(support::fileBytes(path), QByteArray::fromHex(kMixedTableHex));
}

void TestWrite::cannotWrite_data()
{
    QTest::addColumn<QString>("setup");

    // Three ways the path cannot take a file: a regular file where its folder should be, one two
    // levels up, or a folder at the path itself.
    QTest::newRow("folder is a regular file") << u"file-as-folder"_s;
    QTest::newRow("folder below a regular file") << u"file-as-grandparent"_s;
    QTest::newRow("path is a folder") << u"folder-at-path"_s;
}

void TestWrite::cannotWrite()
{
    QFETCH(QString, setup);
    // A regular file that sits where the path needs a folder.
    const QString blocker = dir_->filePath(u"blocker"_s);
    QString path;
    if (setup == u"file-as-folder") {
        QVERIFY(support::putFile(blocker, "keep"));
        path = blocker + u"/dmr.txt"_s;
    } else if (setup == u"file-as-grandparent") {
        QVERIFY(support::putFile(blocker, "keep"));
        path = blocker + u"/miltoa/dmr.txt"_s;
    } else {
        path = dir_->filePath(u"dmr.txt"_s);
        // mkpath on the file path itself makes dmr.txt a folder.
        QVERIFY(QDir().mkpath(path));
    }
    // This is taken after the setup, so the comparison below catches only what write() adds.
    const QStringList before = support::folderEntries(dir_->path());

    const base::Result<void> written = costtable::CostTableFile(path).write(plainTable());
    QCOMPARE(costtable::verdictOf(written), Verdict(ErrorKind::CannotWrite));
    // CannotWrite concerns the file, not a grade, so no grade is named.
    QCOMPARE(costtable::gradeOf(written), 0);
    QVERIFY2(costtable::messageOf(written).contains(QDir::toNativeSeparators(path)),
             qPrintable(costtable::messageOf(written)));
    QCOMPARE(support::folderEntries(dir_->path()), before);
    if (setup != u"folder-at-path")
        QCOMPARE(support::fileBytes(blocker), QByteArray("keep"));
    else
        QVERIFY(QFileInfo(path).isDir());
}

void TestWrite::readOnlyFolder()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows a folder's read-only attribute does not stop writes");
#endif
    const QString folder = dir_->filePath(u"ro"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/dmr.txt"_s;
    const QByteArray old = QByteArray::fromHex(kEmptyTableHex);
    QVERIFY(support::putFile(path, old));
    // Read and execute only, for everyone: the folder can be listed and its file opened, but no
    // entry can be created, renamed or removed.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther));
    // The guard gives the owner write access back at scope exit, even on QSKIP or a failed check,
    // so QTemporaryDir can delete the folder.
    auto restore = qScopeGuard(
        [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    // Where permissions do not stop writes (running as root), this case says nothing.
    {
        // The probe checks whether the permissions really stop writes in this environment.
        QFile probe(folder + u"/probe"_s);
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            QSKIP("a read-only folder does not stop writes here (running as root?)");
        }
    }

    const base::Result<void> written = costtable::CostTableFile(path).write(plainTable());
    QCOMPARE(costtable::verdictOf(written), Verdict(ErrorKind::CannotWrite));
    QVERIFY2(costtable::messageOf(written).contains(QDir::toNativeSeparators(path)),
             qPrintable(costtable::messageOf(written)));
    // Only the folder was made read-only, and the file there must still hold its old bytes.
    QCOMPARE(support::fileBytes(path), old);
    QCOMPARE(support::folderEntries(folder), QStringList{u"dmr.txt"_s});
}

// No widgets are used, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestWrite)
#include "tst_write.moc"
