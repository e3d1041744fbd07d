// The default table shipped with the program, and putting it (or the
// office's table) in place on first start.

#include "base/locations.h"
#include "support.h"
#include "tests/support/home.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using base::ErrorKind;
using base::Install;
using costtable::Verdict;

namespace {

// "役員","本部長","部長","次長","課長","係長","主任","一般社員","新入社員",
// 200,150,120,105,90,75,65,55,45 CR LF

} // namespace

// Qt Test runs each private slot as one test, calling initTestCase once before all of them and
// init before each one; home_ lives for the whole run while dir_ is renewed for every test.
class TestDefaultTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaultBytes();
    void defaultTable();
    void installWhenMissing();
    void installNeverReplaces_data();
    void installNeverReplaces();
    void installCannotCreateFolder();
    void firstStart();
    void theOfficesTableIsCopied();
    void onlyTheAdministratorsOfficeFilesAreTaken_data();
    void onlyTheAdministratorsOfficeFilesAreTaken();

private:
    // Temporary home for the whole run. initTestCase points HOME and XDG_DATA_HOME inside it, so
    // no path lookup in any test reaches the real user's files.
    QTemporaryDir home_;
    // A fresh folder for each test, made in init. Assigning a new one destroys the previous
    // QTemporaryDir, which removes its folder, so no test sees files another test left.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestDefaultTable::initTestCase()
{
    // Before anything looks up a path: keep everything inside a temporary home.
    QVERIFY(home_.isValid());
    // This must happen before anything computes a standard location; otherwise paths would be
    // derived from the real environment.
    qputenv("HOME", QFile::encodeName(home_.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(u"data"_s)));
}

void TestDefaultTable::init()
{
    // Replaced, not reused, so the entry checks (folderEntries) in each test see only that test's
    // files.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// The built-in bytes must equal support::meetingTable() exactly; the other tests compare installed
// files against that helper, so both must change together.
void TestDefaultTable::defaultBytes() { QCOMPARE(costtable::defaultCostTableBytes(), support::meetingTable()); }

void TestDefaultTable::defaultTable()
{
    // The second argument is only a label for the source; the bytes come straight from the
    // built-in table, with no file involved.
    const base::Result<meter::CostTable> result = costtable::parseCostTable(costtable::defaultCostTableBytes(),
                                                                            u"default"_s);
    QVERIFY2(result.ok(), qPrintable(costtable::messageOf(result)));
    // Titles and costs are listed in file order, which runs from the highest grade down.
    // firstStart shows this: the first title, 役員, is Grade(9), and the last cost, 45, is Grade(1).
    QCOMPARE(support::titlesInFileOrder(result.value()),
             QStringList({u"役員"_s, u"本部長"_s, u"部長"_s, u"次長"_s, u"課長"_s, u"係長"_s, u"主任"_s, u"一般社員"_s,
                          u"新入社員"_s}));
    QCOMPARE(support::costsInFileOrder(result.value()), QList<int>({200, 150, 120, 105, 90, 75, 65, 55, 45}));
}

void TestDefaultTable::installWhenMissing()
{
    // Neither "new" nor "new/miltoa" exists yet, so installDefault has to create both folder
    // levels before it can put the file in place.
    const QString folder = dir_->filePath(u"new/miltoa"_s);
    const QString path = folder + u"/dmr.txt"_s;
    const costtable::CostTableFile file(path);
    const base::Result<Install> result = file.installDefault();
    QVERIFY2(result.ok(), qPrintable(costtable::messageOf(result)));
    QCOMPARE(result.value(), Install::PutInPlace);
    QCOMPARE(support::fileBytes(path), support::meetingTable());
    // Only the table may be left in the new folder; a temporary or partial file beside it would
    // fail here.
    QCOMPARE(support::folderEntries(folder), QStringList{u"dmr.txt"_s});

    // Once there, a second install leaves it alone.
    const base::Result<Install> again = file.installDefault();
    QVERIFY(again.ok());
    QCOMPARE(again.value(), Install::AlreadyThere);
}

void TestDefaultTable::installNeverReplaces_data()
{
    // Each row is some existing content at the table's path. Whatever it is, install has to answer
    // AlreadyThere and leave it byte for byte.
    QTest::addColumn<QByteArray>("existing");

    // An empty file still counts as present; install does not judge or parse what is already
    // there.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("bad file") << QByteArray("\"A\",\x80\r\n");
    QTest::newRow("a user's table") << QByteArray::fromHex("22222c22222c22222c22222c22222c22222c22222c22222c22222c"
                                                           "312c322c332c342c352c362c372c382c390d0a");
}

void TestDefaultTable::installNeverReplaces()
{
    QFETCH(QByteArray, existing);
    const QString path = dir_->filePath(u"dmr.txt"_s);
    QVERIFY(support::putFile(path, existing));

    const base::Result<Install> result = costtable::CostTableFile(path).installDefault();
    QVERIFY2(result.ok(), qPrintable(costtable::messageOf(result)));
    QCOMPARE(result.value(), Install::AlreadyThere);
    // The existing bytes, readable or not, are neither replaced nor reformatted.
    QCOMPARE(support::fileBytes(path), existing);
    // No backup or temporary copy may be left beside the user's file.
    QCOMPARE(support::folderEntries(dir_->path()), QStringList{u"dmr.txt"_s});
}

void TestDefaultTable::installCannotCreateFolder()
{
    // A regular file stands where the folder would have to be created, so making blocker/miltoa
    // must fail.
    const QString blocker = dir_->filePath(u"blocker"_s);
    QVERIFY(support::putFile(blocker, "keep"));
    const QString path = blocker + u"/miltoa/dmr.txt"_s;

    const base::Result<Install> result = costtable::CostTableFile(path).installDefault();
    // The failure is reported as CannotWrite, and the message carries the full target path, not
    // just the folder that could not be made.
    QCOMPARE(costtable::verdictOf(result), Verdict(ErrorKind::CannotWrite));
    QVERIFY2(costtable::messageOf(result).contains(path), qPrintable(costtable::messageOf(result)));
    // The blocking file is not removed or truncated to make room for the folder.
    QCOMPARE(support::fileBytes(blocker), QByteArray("keep"));
}

void TestDefaultTable::firstStart()
{
    // The path, install and read together, as the program does on start.
    const QString data = dir_->filePath(u"data"_s);
    // XDG_DATA_HOME is changed only while the path is computed. It is reset at once so later tests
    // keep the home_ data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    const costtable::CostTableFile file(
        base::Locations::standard(QProcessEnvironment::systemEnvironment()).costTable());
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(u"data"_s)));
    QVERIFY(file.path().startsWith(data));
    // The file must not exist yet, so installDefault takes the PutInPlace branch, as on a first
    // start.
    QVERIFY(!QFileInfo::exists(file.path()));

    const base::Result<Install> installed = file.installDefault();
    QVERIFY(installed.ok() && installed.value() == Install::PutInPlace);
    const base::Result<meter::CostTable> read = file.read();
    QVERIFY2(read.ok(), qPrintable(costtable::messageOf(read)));
    // The grades count up from 1: the first title in the file belongs to Grade(9), and the last
    // cost, 45, to Grade(1).
    QCOMPARE(read.value().title(meter::Grade(9)), std::u16string(u"役員"));
    QCOMPARE(read.value().cost(meter::Grade(1)), 45);
}

void TestDefaultTable::theOfficesTableIsCopied()
{
    // Two office folders, as $XDG_CONFIG_DIRS lists them: the first that
    // holds a table gives it.
    const QString first = dir_->filePath(u"etc-first"_s);
    // Only the second folder is created and given a table. The first does not exist at all, so the
    // search has to pass over a missing folder.
    const QString second = dir_->filePath(u"etc-second"_s);
    QVERIFY(QDir().mkpath(second + u"/miltoa"_s));
    const QByteArray office = "\"Office\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",9,8,7,6,5,4,3,2,1\r\n";
    QVERIFY(support::putFile(second + u"/miltoa/dmr.txt"_s, office));
    // The user's path comes with the list of office folders, searched in the order given.
    const costtable::CostTableFile file(dir_->filePath(u"user/miltoa/dmr.txt"_s),
                                        {first + u"/miltoa"_s, second + u"/miltoa"_s});
    const base::Result<Install> installed = file.installDefault();
    QVERIFY2(installed.ok() && installed.value() == Install::PutInPlace, qPrintable(costtable::messageOf(installed)));
    // The office bytes are copied unchanged, not parsed and rewritten.
    QCOMPARE(support::fileBytes(file.path()), office);

    // The user's copy stays, whatever the office's becomes.
    QVERIFY(QDir().mkpath(first + u"/miltoa"_s));
    // The first folder now holds a table, and the first folder that holds one takes precedence.
    // The user's existing copy still wins below.
    QVERIFY(support::putFile(first + u"/miltoa/dmr.txt"_s, support::meetingTable()));
    const base::Result<Install> again = file.installDefault();
    QVERIFY(again.ok() && again.value() == Install::AlreadyThere);
    QCOMPARE(support::fileBytes(file.path()), office);

    // A FIFO where the office's table would be is refused, not waited on.
    QVERIFY(QFile::remove(first + u"/miltoa/dmr.txt"_s));
    // A FIFO, not a regular file, at the first folder's table path. A read that opened it blocking
    // would hang the test here.
    QCOMPARE(::mkfifo(QFile::encodeName(first + u"/miltoa/dmr.txt"_s).constData(), 0600), 0);
    // A new user path is needed, because the first file already exists and would answer
    // AlreadyThere without looking at the office folders at all.
    const costtable::CostTableFile another(dir_->filePath(u"another/miltoa/dmr.txt"_s),
                                           {first + u"/miltoa"_s, second + u"/miltoa"_s});
    const base::Result<Install> refused = another.installDefault();
    // The result is an error, yet the file is still written, as the next check shows. The caller
    // gets the complaint and a usable table at the same time.
    QVERIFY(!refused.ok());
    QVERIFY(costtable::messageOf(refused).contains(first));
    // Not passed over for the second folder's: the built-in table stands in.
    QCOMPARE(support::fileBytes(another.path()), costtable::defaultCostTableBytes());
}

void TestDefaultTable::onlyTheAdministratorsOfficeFilesAreTaken_data()
{
    // The office folder and its two files (the table and the access code),
    // as an administrator or someone else left them. Taken: both are
    // copied. Otherwise neither is; the table gives way to the built-in one,
    // the access code to nothing (the built-in code is known to everyone),
    // and the notice names what was refused: the folder or the file.
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("folderOwner");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("fileOwner");
    QTest::addColumn<bool>("filesThere");
    // When this is set, the files in the office folder are symbolic links. The targets carry the
    // mode and owner of the row, so the check has to follow the links and look at the targets.
    QTest::addColumn<bool>("throughLinks"); // the files are links to files in a folder of their owner's
    QTest::addColumn<QString>("blamed");    // "folder", "file", or empty: taken

    // Taken rows: the folder is not writable by group or others, the files are not writable by
    // group or others, and both belong to the administrator or the test user.
    QTest::newRow("root's, 0755 and 0644") << 0755 << 0 << 0644 << 0 << true << false << QString();
    QTest::newRow("root's, read by root alone") << 0700 << 0 << 0600 << 0 << true << false << QString();
    QTest::newRow("links to root's files") << 0755 << 0 << 0644 << 0 << true << true << QString();
    QTest::newRow("folder everyone writes") << 0777 << 0 << 0644 << 0 << true << false << u"folder"_s;
    // The sticky bit does not make a folder that everyone writes acceptable; it is still blamed.
    QTest::newRow("folder everyone writes, sticky") << 01777 << 0 << 0644 << 0 << true << false << u"folder"_s;
    QTest::newRow("folder its group writes") << 0775 << 0 << 0644 << 0 << true << false << u"folder"_s;
    // Even with no files in it, a folder everyone writes is blamed, and neither the table nor the
    // code comes from it.
    QTest::newRow("folder everyone writes, office code deleted")
        << 0777 << 0 << 0644 << 0 << false << false << u"folder"_s;
    QTest::newRow("file everyone writes") << 0755 << 0 << 0666 << 0 << true << false << u"file"_s;
    QTest::newRow("file its group writes") << 0755 << 0 << 0664 << 0 << true << false << u"file"_s;
    // 65534 only needs to be a uid other than the test's own; these rows run only as root.
    QTest::newRow("folder another user's") << 0755 << 65534 << 0644 << 0 << true << false << u"folder"_s;
    QTest::newRow("file another user's") << 0755 << 0 << 0644 << 65534 << true << false << u"file"_s;
    QTest::newRow("links to another user's files") << 0755 << 0 << 0644 << 65534 << true << true << u"file"_s;
    QTest::newRow("links to files everyone writes") << 0755 << 0 << 0666 << 0 << true << true << u"file"_s;
}

void TestDefaultTable::onlyTheAdministratorsOfficeFilesAreTaken()
{
    QFETCH(int, folderMode);
    QFETCH(int, folderOwner);
    QFETCH(int, fileMode);
    QFETCH(int, fileOwner);
    QFETCH(bool, filesThere);
    QFETCH(bool, throughLinks);
    QFETCH(QString, blamed);
    // chown to a different uid needs root. Rows that use only the test's own uid still run without
    // root.
    if ((folderOwner != 0 || fileOwner != 0) && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    // 0: the administrator's, or the user's who runs the test (as good).
    if (folderOwner == 0)
        folderOwner = int(::geteuid());
    if (fileOwner == 0)
        fileOwner = int(::geteuid());

    const QString folder = dir_->filePath(u"etc-xdg/miltoa"_s);
    const QString elsewhere = dir_->filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
    // The link targets' folder is kept at 0755, so in the link rows only the files' own mode and
    // owner vary.
    QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);
    const QByteArray officeTable = "\"Office\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",9,8,7,6,5,4,3,2,1\r\n";
    if (filesThere) {
        const QString where = throughLinks ? elsewhere : folder;
        QVERIFY(support::putFile(where + u"/dmr.txt"_s, officeTable));
        // The office access code is "office-code", written through the same setting class the
        // program uses, so the file has the format that check expects.
        QVERIFY(costtable::AccessCodeSetting(where + u"/access-code"_s)
                    .set(u"office-code"_s, costtable::AccessCodeSetting::Readers::Everyone)
                    .ok());
        for (const QString& name : {u"dmr.txt"_s, u"access-code"_s}) {
            const QByteArray file = QFile::encodeName(where + u'/' + name);
            QCOMPARE(::chmod(file.constData(), mode_t(fileMode)), 0);
            // The group id is set to the same number as the uid.
            QCOMPARE(::chown(file.constData(), uid_t(fileOwner), gid_t(fileOwner)), 0);
            if (throughLinks)
                QVERIFY(QFile::link(where + u'/' + name, folder + u'/' + name));
        }
    }
    // The folder's mode and owner are set last, after the files have been made in it. A mode like
    // 0700 under another owner must not stop the test from writing them.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), uid_t(folderOwner), gid_t(folderOwner)), 0);

    const costtable::CostTableFile table(dir_->filePath(u"user/data/dmr.txt"_s), {folder});
    const costtable::AccessCodeSetting code(dir_->filePath(u"user/config/access-code"_s), {folder});
    const base::Result<Install> tableInstalled = table.installDefault();
    const base::Result<Install> codeInstalled = code.installDefault();

    // An empty blamed column means both files are taken from the office folder.
    if (blamed.isEmpty()) {
        QVERIFY2(tableInstalled.ok(), qPrintable(costtable::messageOf(tableInstalled)));
        QVERIFY2(codeInstalled.ok(), qPrintable(costtable::messageOf(codeInstalled)));
        QCOMPARE(support::fileBytes(table.path()), officeTable);
        // The copied code is the office's, not the built-in one.
        QCOMPARE(code.check(u"office-code"_s).value(), costtable::AccessCheck::Right);
        return;
    }
    // The message quotes the refused path in 「」: the folder itself, or the table file inside it.
    const QString told = blamed == u"folder"_s ? folder : folder + u"/dmr.txt"_s;
    QCOMPARE(costtable::verdictOf(tableInstalled), Verdict(ErrorKind::Untrusted));
    QVERIFY2(costtable::messageOf(tableInstalled).contains(u"「%1」"_s.arg(told)),
             qPrintable(costtable::messageOf(tableInstalled)));
    // The meeting goes on with the built-in costs, and the user hears why.
    QCOMPARE(support::fileBytes(table.path()), costtable::defaultCostTableBytes());
    QVERIFY(costtable::messageOf(tableInstalled).contains(u"既定のコスト表"_s));
    // The built-in table put in place has to pass checkProtected, so the user is not warned a
    // second time about their own file.
    QVERIFY(table.checkProtected().ok());

    const QString toldOfCode = blamed == u"folder"_s ? folder : folder + u"/access-code"_s;
    QCOMPARE(costtable::verdictOf(codeInstalled), Verdict(ErrorKind::Untrusted));
    QVERIFY2(costtable::messageOf(codeInstalled).contains(u"「%1」"_s.arg(toldOfCode)),
             qPrintable(costtable::messageOf(codeInstalled)));
    // Unlike the table, a refused access code leaves nothing at the user's path.
    QVERIFY(!base::somethingAt(code.path()));
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDefaultTable)
#include "tst_default_table.moc"
