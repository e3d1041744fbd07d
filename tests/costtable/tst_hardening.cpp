// The cost table file and the access code setting against odd files,
// hand-made settings and unlucky users: what is refused, and what stays as
// it was when it is.
#include "support.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sodium.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "base/file_access.h"
#include "base/secret.h"

using namespace Qt::StringLiterals;
using base::ErrorKind;
using costtable::AccessCheck;
using costtable::AccessCodeSetting;
using costtable::CostTableFile;
using costtable::Verdict;

namespace {

// lstat looks at a link itself, not at what it points to. Missing paths give 0, so before/after
// comparisons also catch a file that appears or vanishes.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

meter::CostTable plainTable()
{
    return support::tableInFileOrder({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"I"_s},
                                     {9, 8, 7, 6, 5, 4, 3, 2, 1});
}

// A setting line as libsodium writes it, for a code and a cost of our choice.
QByteArray hashWith(const char* code, unsigned long long ops, std::size_t mem)
{
    // crypto_pwhash_str writes a NUL-terminated string that fits in STRBYTES. On failure the
    // function returns an empty array rather than a partial line.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, code, std::strlen(code), ops, mem) != 0)
        return {};
    // Newline-terminated, as a setting file written by the program ends.
    return QByteArray(hash) + '\n';
}

bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

} // namespace

// All tests share one temporary folder and tell their files apart by name. Tests with several data
// rows reuse the same name and must clear it first.
class TestHardening : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // libsodium must be initialised before hashWith hashes anything; 1 means it was already
        // initialised, which is also fine.
        QVERIFY(sodium_init() >= 0);
    }

    // --- data loss ----------------------------------------------------------

    void aTableTheReaderCouldNotReadIsNeverWritten()
    {
        // Nine titles of a million characters: 18 MiB in code page 932, past
        // what the reader takes. The good table on disk stays.
        const QString file = path(u"big/dmr.txt"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        // The bytes a successful write of plainTable produces, used as the "good table" that must
        // survive.
        const QByteArray good = costtable::formatCostTable(plainTable(), {}).value();
        QVERIFY(support::putFile(file, good));
        meter::CostTable huge = plainTable();
        // Every grade gets a million-character title, so the formatted file is far past the
        // reader's limit.
        for (meter::Grade grade : meter::Grade::ascending())
            huge.title(grade) = std::u16string(1'000'000, u'長');
        const base::Result<void> written = CostTableFile(file).write(huge);
        // Unreadable, not CannotWrite: the writer refuses a table its own reader would reject, and
        // the message names the file.
        QCOMPARE(costtable::verdictOf(written), Verdict(ErrorKind::Unreadable));
        QVERIFY(costtable::messageOf(written).contains(file));
        QCOMPARE(support::fileBytes(file), good);
        // Nothing is left beside the table, such as a temporary file from an abandoned write.
        QCOMPARE(support::folderEntries(QFileInfo(file).path()), QStringList{u"dmr.txt"_s});
    }

    void fileSizeLimitFailsTheWriteInsteadOfKilling()
    {
        // What the programs do at start: then a size limit fails the write
        // with EFBIG, as a full disk does, and the old table stays.
        base::protectProcess();
        const QString file = path(u"limit/dmr.txt"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        const QByteArray good = costtable::formatCostTable(plainTable(), {}).value();
        QVERIFY(support::putFile(file, good));
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        // 20 bytes is less than plainTable's formatted line, so the write has to hit the limit
        // partway through.
        small.rlim_cur = 20;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const base::Result<void> written = CostTableFile(file).write(plainTable());
        ::setrlimit(RLIMIT_FSIZE, &before);
        QCOMPARE(costtable::verdictOf(written), Verdict(ErrorKind::CannotWrite));
        QCOMPARE(support::fileBytes(file), good);
    }

    // --- hangs ----------------------------------------------------------------

    void aFifoIsRefusedWithoutWaiting()
    {
        // Opening a FIFO for reading would wait for a writer forever.
        const QString fifo = path(u"fifo"_s);
        QVERIFY(makeFifo(fifo));
        // Reading refuses with CannotOpen, and the message says the path is a FIFO.
        const auto table = CostTableFile(fifo).read();
        QCOMPARE(costtable::verdictOf(table), Verdict(ErrorKind::CannotOpen));
        QVERIFY2(costtable::messageOf(table).contains(u"FIFO"_s), qPrintable(costtable::messageOf(table)));
        // bytesNow gives nothing for a FIFO rather than blocking on it.
        QVERIFY(!CostTableFile(fifo).bytesNow());
        const auto check = AccessCodeSetting(fifo).check(u"tomle"_s);
        // The access code check reports BadSetting for the same FIFO, naming the path.
        QCOMPARE(costtable::verdictOf(check), Verdict(ErrorKind::BadSetting));
        QVERIFY(costtable::messageOf(check).contains(fifo));
        // The FIFO is still there; no check replaced or removed it.
        QVERIFY(S_ISFIFO(modeOf(fifo)));
    }

    void onlyTheProgramsOwnHashCostIsTaken_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("taken");
        // Only a hash with libsodium's INTERACTIVE limits is accepted. Weaker or costlier
        // parameters, another Argon2 variant, and garbled, truncated or empty lines are all
        // refused.
        QTest::newRow("the program's own cost")
            << hashWith("tomle", crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) << true;
        QTest::newRow("trivially weak") << hashWith("tomle", 1, 8192) << false;
        QTest::newRow("enormous memory") << QByteArray(
            "$argon2id$v=19$m=4194304,t=2,p=1$6VcfdpAsINzVN6Z3TW/eng$pLukvQqxm4kDr5ScfK2HJJzXWkPXX7o38aLRaotIn2c\n")
                                         << false;
        QTest::newRow("endless time") << QByteArray(
            "$argon2id$v=19$m=65536,t=4000000000,p=1$6VcfdpAsINzVN6Z3TW/eng$pLukvQqxm4kDr5ScfK2HJJzXWkPXX7o38aLRaotIn2c\n")
                                      << false;
        QTest::newRow("garbage") << QByteArray("tomle\n") << false;
        QTest::newRow("truncated") << QByteArray(
            "$argon2id$v=19$m=65536,t=2,p=1$6VcfdpAsINzVN6Z3TW/eng$pLukvQqxm4kDr5Sc\n")
                                   << false;
        QTest::newRow("argon2i, not argon2id") << QByteArray(
            "$argon2i$v=19$m=65536,t=2,p=1$6VcfdpAsINzVN6Z3TW/eng$pLukvQqxm4kDr5ScfK2HJJzXWkPXX7o38aLRaotIn2c\n")
                                               << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void onlyTheProgramsOwnHashCostIsTaken()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, taken);
        const QString file = path(u"setting"_s);
        QVERIFY(support::putFile(file, setting));
        // Mode 0600 keeps the permission check from refusing the file, so only its content
        // decides.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const auto check = AccessCodeSetting(file).check(u"tomle"_s);
        if (taken) {
            QVERIFY2(check.ok(), qPrintable(costtable::messageOf(check)));
            QCOMPARE(check.value(), AccessCheck::Right);
        } else {
            // Not the wrong-code answer: the setting cannot be read, and the
            // message says which one and what to do.
            QCOMPARE(costtable::verdictOf(check), Verdict(ErrorKind::BadSetting));
            QVERIFY(costtable::messageOf(check).contains(file));
            // The message names the setting command, which the user can run to write a new code.
            QVERIFY(costtable::messageOf(check).contains(u"miltoa-access-code"_s));
        }
    }

    // --- where files go ---------------------------------------------------------

    void savingReplacesOnlyRegularFiles_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("a FIFO at the path") << u"fifo"_s;
        QTest::newRow("a link to a FIFO") << u"link-to-fifo"_s;
        QTest::newRow("a link that leads nowhere") << u"dangling-link"_s;
        QTest::newRow("a link to a device (as root)") << u"link-to-device"_s;
    }

    void savingReplacesOnlyRegularFiles()
    {
        QFETCH(QString, setup);
        QTemporaryDir folder;
        const QString target = folder.filePath(u"target"_s);
        const QString file = folder.filePath(u"dmr.txt"_s);
        // FIFOs, dangling links and device nodes as the file or its link target; none of them is a
        // regular file a save may replace.
        if (setup == u"fifo") {
            QVERIFY(makeFifo(file));
        } else if (setup == u"link-to-fifo") {
            QVERIFY(makeFifo(target));
            QVERIFY(QFile::link(target, file));
        } else if (setup == u"dangling-link") {
            QVERIFY(QFile::link(target, file));
        } else {
            // A device node of the test's own, as /dev/zero is one.
            if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0600, makedev(1, 5)) != 0)
                QSKIP("making a device node needs root");
            QVERIFY(QFile::link(target, file));
        }
        // lstat modes of both the path and its target, checked again after the failed saves.
        const mode_t before = modeOf(file);
        const mode_t targetBefore = modeOf(target);

        // The table write and the code setting must both refuse with CannotWrite instead of
        // writing into or replacing the node.
        const auto written = CostTableFile(file).write(plainTable());
        QCOMPARE(costtable::verdictOf(written), Verdict(ErrorKind::CannotWrite));
        QVERIFY(costtable::messageOf(written).contains(file));
        const auto stored = AccessCodeSetting(file).set(u"n3w"_s);
        QCOMPARE(costtable::verdictOf(stored), Verdict(ErrorKind::CannotWrite));
        // Both still what they were, the target's mode included.
        QCOMPARE(modeOf(file), before);
        QCOMPARE(modeOf(target), targetBefore);
    }

    void aLinkToARegularFileIsWrittenThrough()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(u"shared.txt"_s);
        const QString file = folder.filePath(u"dmr.txt"_s);
        QVERIFY(support::putFile(target, "old"));
        QVERIFY(QFile::link(target, file));
        const auto written = CostTableFile(file).write(plainTable());
        QVERIFY2(written.ok(), qPrintable(costtable::messageOf(written)));
        // The link itself remains a link; the new table went into its regular target.
        QVERIFY(QFileInfo(file).isSymLink());
        QCOMPARE(support::fileBytes(target), costtable::formatCostTable(plainTable(), {}).value());
    }

    void installersLeaveLinksAlone()
    {
        QTemporaryDir folder;
        const QString nowhere = folder.filePath(u"nowhere"_s);
        // Both names are dangling links to the same missing path.
        for (const QString& name : {u"dmr.txt"_s, u"access-code"_s})
            QVERIFY(QFile::link(nowhere, folder.filePath(name)));
        const auto table = CostTableFile(folder.filePath(u"dmr.txt"_s)).installDefault();
        const auto code = AccessCodeSetting(folder.filePath(u"access-code"_s)).installDefault();
        // A link counts as present even when it leads nowhere, so neither installer writes.
        QVERIFY(table.ok() && table.value() == base::Install::AlreadyThere);
        QVERIFY(code.ok() && code.value() == base::Install::AlreadyThere);
        // Nothing was created through the link at its target.
        QVERIFY(!QFileInfo::exists(nowhere));
    }

    // --- the access code --------------------------------------------------------

    void settingsAndFoldersAreTheUsersAloneWhateverTheUmask()
    {
        // With the umask at 0, the modes checked below can come only from modes the code sets
        // itself. It is restored before the assertions.
        const mode_t was = ::umask(0);
        QTemporaryDir folder;
        const QString setting = folder.filePath(u"config/miltoa/access-code"_s);
        const auto installed = AccessCodeSetting(setting).installDefault();
        const QString other = folder.filePath(u"other/miltoa/access-code"_s);
        const auto stored = AccessCodeSetting(other).set(u"n3w"_s);
        const QString table = folder.filePath(u"data/miltoa/dmr.txt"_s);
        const auto tableInstalled = CostTableFile(table).installDefault();
        ::umask(was);
        QVERIFY(installed.ok() && stored.ok() && tableInstalled.ok());
        for (const QString& file : {setting, other})
            QCOMPARE(modeOf(file) & 07777, mode_t(0600));
        // Each folder the installers created is the user's alone. Folders that existed before,
        // such as the temporary folder, are not checked.
        for (const QString& made : {u"config"_s, u"config/miltoa"_s, u"other/miltoa"_s, u"data"_s, u"data/miltoa"_s})
            QCOMPARE(modeOf(folder.filePath(made)) & 07777, mode_t(0700));
        // A setting that was too open is replaced by one that is not.
        QVERIFY(
            QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY(AccessCodeSetting(other).set(u"n3w2"_s).ok());
        QCOMPARE(modeOf(other) & 07777, mode_t(0600));
    }

    void aSettingOthersCouldWriteIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("taken");
        // Others may read the setting, but write access for the group or for others gets it
        // refused.
        QTest::newRow("0600") << 0600 << true;
        QTest::newRow("0644") << 0644 << true;
        QTest::newRow("0620, group writes") << 0620 << false;
        QTest::newRow("0666, everyone writes") << 0666 << false;
    }

    void aSettingOthersCouldWriteIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, taken);
        const QString file = path(u"setting-mode"_s);
        // dir_ is shared across rows, and installDefault leaves an existing file alone. Removing
        // it first gives each row a freshly installed default.
        QFile::remove(file);
        QVERIFY(AccessCodeSetting(file).installDefault().ok());
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        const auto check = AccessCodeSetting(file).check(u"tomle"_s);
        QCOMPARE(check.ok(), taken);
        if (!taken) {
            QVERIFY(costtable::messageOf(check).contains(file));
            // The message names the file and suggests a chmod.
            QVERIFY(costtable::messageOf(check).contains(u"chmod"_s));
        }
    }

    void aSettingAnotherUserOwnsIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QString file = path(u"setting-owner"_s);
        QVERIFY(AccessCodeSetting(file).installDefault().ok());
        // The setting now belongs to uid 65534, which differs from the test's own.
        QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        const auto check = AccessCodeSetting(file).check(u"tomle"_s);
        QCOMPARE(costtable::verdictOf(check), Verdict(ErrorKind::BadSetting));
        // The message names the owning uid.
        QVERIFY(costtable::messageOf(check).contains(u"65534"_s));
        // Advice the user can follow (chown is root's alone): setting the
        // code anew puts a file of the user's own in its place.
        QVERIFY2(costtable::messageOf(check).contains(u"miltoa-access-code"_s),
                 qPrintable(costtable::messageOf(check)));
        QVERIFY(!costtable::messageOf(check).contains(u"chown"_s));
        // Setting a new code works despite the foreign owner, and the result answers Right for the
        // new code.
        QVERIFY(AccessCodeSetting(file).set(u"n3w code"_s).ok());
        QCOMPARE(AccessCodeSetting(file).check(u"n3w code"_s).value(), costtable::AccessCheck::Right);
    }

    void aTableOthersCouldWriteIsReadButTold()
    {
        const QString file = path(u"open/dmr.txt"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(CostTableFile(file).write(plainTable()).ok());
        // A freshly written table passes the protection check; only the chmod below makes it fail.
        QVERIFY(CostTableFile(file).checkProtected().ok());
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        QVERIFY(CostTableFile(file).read().ok()); // the meeting goes on
        const base::Result<void> checked = CostTableFile(file).checkProtected();
        QVERIFY(!checked.ok());
        // The problem is Untrusted, which the caller can report while it goes on using the table.
        QCOMPARE(checked.problem().kind, ErrorKind::Untrusted);
        const QString told = checked.problem().message;
        QVERIFY2(told.contains(file) && told.contains(u"chmod"_s), qPrintable(told));
    }

    void aTableAnotherUserOwnsIsToldAFixTheUserCanRun()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QString file = path(u"owned/dmr.txt"_s);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(CostTableFile(file).write(plainTable()).ok());
        const QByteArray before = support::fileBytes(file);
        QCOMPARE(::chown(QFile::encodeName(file).constData(), 0, 0), 0);
        QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        const QString told = costtable::messageOf(CostTableFile(file).checkProtected());
        QVERIFY2(told.contains(u"65534"_s) && !told.contains(u"chown"_s), qPrintable(told));
        // The fix as told, run by the user whose folder it is: the table
        // stays, and is the user's own.
        const QRegularExpressionMatch fix = QRegularExpression(u"（(cp .*)）"_s).match(told);
        QVERIFY2(fix.hasMatch(), qPrintable(told));
        // It is run by sh as the test's user, which here is root.
        QCOMPARE(QProcess::execute(u"sh"_s, {u"-c"_s, fix.captured(1)}), 0);
        QVERIFY2(CostTableFile(file).checkProtected().ok(),
                 qPrintable(costtable::messageOf(CostTableFile(file).checkProtected())));
        // Running the command keeps the table's content, and afterwards the protection check
        // passes.
        QCOMPARE(support::fileBytes(file), before);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestHardening)
#include "tst_hardening.moc"
