/*
 * Tests the file access layer inside a temporary folder whose path holds kanji: bounded reads,
 * refusing what is no file, creating without replacing, appending whole lines (with a header,
 * under a size limit, under two writers), whole-file saves with injected call failures, permission
 * modes, links, trust checks on owners and folders, and recognising one file by two names.
 * initTestCase must make the folder before anything else, and cleanup clears the file call hook
 * after every test function, so a failure injected in one test cannot reach the next. Tests that
 * need POSIX modes or Windows ACLs are compiled only on that platform.
 */
#include <QtTest>

#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#include <sddl.h>
#endif

#include "base/file_access.h"
#include "base/file_calls.h"
#include "tests/support/permissions.h"

using base::ErrorKind;

// Registering the enums lets QFETCH take them from data rows.
Q_DECLARE_METATYPE(base::FileCall)
Q_DECLARE_METATYPE(base::NewFile)

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// True only when every byte was written; Truncate means put(path, "") empties an existing file.
bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Appends as the record does, its start given or not.
base::Result<void> append(const QString& path, const QByteArray& bytes, const QByteArray& start = {})
{
    // CRLF is the line end, so a file whose last line lacks it gets CRLF before the new line; an
    // empty start means no header.
    base::AppendRules rules;
    rules.lineEnd = "\r\n";
    rules.start = start;
    return base::appendToFile(path, bytes, rules);
}

// Hidden and system entries are listed too, sorted by name, so a temporary file left behind shows
// up in any comparison.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// One temporary folder serves every test function; each uses its own file names, and tests that
// compare folder listings make a subfolder of their own.
class TestFileAccess : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // A folder name that no single-byte code page holds, as a user's name
    // in kanji puts into every path of theirs.
    QString folder() const { return dir_.filePath(QStringLiteral("山田太郎/ミルトア")); }

private slots:
    // Every other test writes under folder(), so it must exist first.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(base::makeFolders(folder()).ok());
    }

    // Runs after each test function and each data row, whether it passed or not.
    void cleanup() { base::setFileCallHook({}); }

    void reads()
    {
        // The bytes hold kanji and CRLF, so the read must return them untouched, with no decoding
        // or line-end change.
        const QString path = folder() + QStringLiteral("/dmr.txt");
        QVERIFY(put(path, "\"部長\",\"100\"\r\n"));
        // A limit of 1000 exceeds the file, so truncated stays false.
        const auto whole = base::readRegularFile(path, 1000);
        QVERIFY(whole.ok());
        QCOMPARE(whole.value().bytes, QByteArray("\"部長\",\"100\"\r\n"));
        QVERIFY(!whole.value().truncated);
        // The owner read with the file is what checkOwnFile is then given, and it accepts it.
        QVERIFY(whole.value().owner.isUser);
        QVERIFY(!whole.value().owner.othersMayWrite);
        QVERIFY(base::checkOwnFile(path, whole.value().owner).ok());

        // With a limit of 4 only the first four bytes come back and truncated is set; left(4)
        // trims the expected bytes the same way.
        const auto start = base::readRegularFile(path, 4);
        QVERIFY(start.ok());
        QCOMPARE(start.value().bytes, QByteArray("\"部").left(4));
        QVERIFY(start.value().truncated);
    }

    void refusesWhatIsNoFile()
    {
        // A path that does not exist is reported with the Missing kind.
        const auto missing = base::readRegularFile(folder() + QStringLiteral("/none.txt"), 100);
        QVERIFY(!missing.ok());
        QCOMPARE(missing.problem().kind, ErrorKind::Missing);

        // A folder is opened but refused with CannotOpen, and its message names it as a folder.
        const auto aFolder = base::readRegularFile(folder(), 100);
        QVERIFY(!aFolder.ok());
        QCOMPARE(aFolder.problem().kind, ErrorKind::CannotOpen);
        QVERIFY2(aFolder.problem().message.contains(QStringLiteral("フォルダー")),
                 qPrintable(aFolder.problem().message));
        // checkSaveTarget refuses a folder but accepts a path that does not exist yet.
        QVERIFY(!base::checkSaveTarget(folder()).ok());
        QVERIFY(base::checkSaveTarget(folder() + QStringLiteral("/none.txt")).ok());
    }

    void createsWholeAndNeverReplaces()
    {
        const QString path = folder() + QStringLiteral("/access-code");
        // The first create puts the file in place; the second reports AlreadyThere and leaves the
        // first bytes as they were.
        const auto first = base::createNewFile(path, "first\n");
        QVERIFY2(first.ok(), qPrintable(first.ok() ? QString() : first.problem().message));
        QCOMPARE(first.value(), base::Install::PutInPlace);
        const auto second = base::createNewFile(path, "second\n");
        QVERIFY(second.ok());
        QCOMPARE(second.value(), base::Install::AlreadyThere);
        QCOMPARE(bytesOf(path), QByteArray("first\n"));
        // No temporary file stays beside it.
        QVERIFY2(!entries(folder()).join(u' ').contains(QStringLiteral("tmp")),
                 qPrintable(entries(folder()).join(u' ')));

        // ownerOf gives an empty result when it cannot tell, hence the check before dereferencing.
        const auto ownCopy = base::ownerOf(path);
        QVERIFY(ownCopy && ownCopy->isUser && !ownCopy->othersMayWrite);
    }

    void appendsOnALineOfItsOwn()
    {
        const QString path = folder() + QStringLiteral("/meetings.csv");
        // The file ends in the middle of a line, so the first append must first end that line.
        QVERIFY(put(path, "head\r\ncut sho"));
        QVERIFY(append(path, "line 1\r\n").ok());
        QVERIFY(append(path, "line 2\r\n").ok());
        QCOMPARE(bytesOf(path), QByteArray("head\r\ncut sho\r\nline 1\r\nline 2\r\n"));

        // Without a start, appending to a missing file fails and makes no file.
        const auto missing = append(folder() + QStringLiteral("/none.csv"), "x\r\n");
        QVERIFY(!missing.ok());
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/none.csv")));
    }

    // With a start (a header): a missing or empty file gets it in the same
    // write as the first line; a file that has lines does not; a new file is
    // its owner's alone whatever the umask; nothing else appears beside it.
    void aNewOrEmptyFileGetsItsStartFirst()
    {
        // A folder of its own, so the listing at the end holds only this file.
        const QString folderOfItsOwn = folder() + QStringLiteral("/start");
        QVERIFY(base::makeFolders(folderOfItsOwn).ok());
        const QString path = folderOfItsOwn + QStringLiteral("/meetings.csv");
#ifdef Q_OS_UNIX
        // With umask 0 a plain create would give 0666, so 0600 shows that appendToFile sets the
        // mode itself.
        const mode_t was = ::umask(0);
#endif
        // Nothing is checked between setting and restoring the umask, so a failed check cannot
        // return with umask 0 still in force.
        const auto made = append(path, "line 1\r\n", "head\r\n");
#ifdef Q_OS_UNIX
        ::umask(was);
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
#endif
        QVERIFY(made.ok());
        // The file now has lines, so the start is not written a second time.
        QVERIFY(append(path, "line 2\r\n", "head\r\n").ok());
        QCOMPARE(bytesOf(path), QByteArray("head\r\nline 1\r\nline 2\r\n"));
        QCOMPARE(entries(folderOfItsOwn), QStringList{QStringLiteral("meetings.csv")});

        QVERIFY(put(path, ""));
        QVERIFY(append(path, "line 3\r\n", "head\r\n").ok());
        QCOMPARE(bytesOf(path), QByteArray("head\r\nline 3\r\n"));
    }

#ifdef Q_OS_UNIX
    // A write cut short (here by a file size limit, as a full disk would)
    // is taken back: the file ends where it did, and the problem says so.
    void aWriteCutShortIsTakenBack()
    {
        const QString path = folder() + QStringLiteral("/limited.csv");
        const QByteArray before = "head\r\nline 1\r\n";
        QVERIFY(put(path, before));
        // SIGXFSZ is ignored so that passing the limit makes the write fail rather than end the
        // process.
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit was{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &was) == 0);
        rlimit limited = was;
        // The limit allows five bytes past the current end, too few for the 20-byte line, so the
        // write is cut partway.
        limited.rlim_cur = rlim_t(before.size() + 5);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
        // The limit and the handler are restored before any check, so a failing check cannot leave
        // them in force.
        const auto cut = append(path, "line 2, a long one\r\n", "head\r\n");
        ::setrlimit(RLIMIT_FSIZE, &was);
        ::signal(SIGXFSZ, oldHandler);
        QVERIFY(!cut.ok());
        // The message must say, in its Japanese wording, that the partial bytes were removed.
        QVERIFY2(cut.problem().message.contains(QStringLiteral("取り除きました")), qPrintable(cut.problem().message));
        QCOMPARE(bytesOf(path), before);
        // The next append goes on as if nothing had happened.
        QVERIFY(append(path, "line 2\r\n", "head\r\n").ok());
        QCOMPARE(bytesOf(path), before + "line 2\r\n");
    }
#endif

    // Two writers at once (two programs ending meetings at the same
    // moment): every line arrives whole, none inside another.
    void appendsWholeUnderTwoWriters()
    {
        // Starts empty, so the 600 appended lines are all it holds.
        const QString path = folder() + QStringLiteral("/together.csv");
        QVERIFY(put(path, ""));
        constexpr int lines = 300;
        // Each writer stops at its first failed append, which then shows as fewer lines than
        // expected.
        auto writer = [&path](char mark) {
            for (int i = 0; i < lines; ++i) {
                // Line i is 200+i copies of the mark, a comma, i and CRLF; for i = 7 that is 207
                // marks then ",7". Lengths differ line to line, so any interleaving breaks the
                // checks below.
                const QByteArray line = QByteArray(200 + i, mark) + "," + QByteArray::number(i) + "\r\n";
                if (!append(path, line).ok())
                    return;
            }
        };
        std::thread a(writer, 'a');
        std::thread b(writer, 'b');
        a.join();
        b.join();
        // Splitting 600 lines on '\n' leaves an empty piece after the last, hence 2 * lines + 1.
        const QList<QByteArray> written = bytesOf(path).split('\n');
        QCOMPARE(written.size(), 2 * lines + 1);
        QVERIFY(written.last().isEmpty());
        for (qsizetype n = 0; n < written.size() - 1; ++n) {
            const QByteArray& line = written[n];
            const qsizetype comma = line.indexOf(',');
            // Every whole line has at least 200 marks before its comma and still ends in '\r'.
            QVERIFY2(comma >= 200 && line.endsWith('\r'), line.constData());
            // chopped(1) drops the '\r'; the prefix must then be exactly 200+i copies of the
            // line's first byte, so a line mixing both marks or cut short fails.
            const int i = line.mid(comma + 1).chopped(1).toInt();
            QCOMPARE(line.left(comma), QByteArray(200 + i, line.at(0)));
        }
    }

    // A save replaces the file whole or not at all: whichever of its calls
    // fails, the old bytes stay and nothing is left beside them.
    void savesWholeOrNotAtAll_data()
    {
        // Each row makes one of the save's calls fail.
        QTest::addColumn<base::FileCall>("failing");
        QTest::newRow("making the temporary file") << base::FileCall::Create;
        QTest::newRow("writing it") << base::FileCall::Write;
        QTest::newRow("setting its permissions") << base::FileCall::Permissions;
        QTest::newRow("flushing it to disk") << base::FileCall::Sync;
        QTest::newRow("renaming it over the file") << base::FileCall::Rename;
    }

    void savesWholeOrNotAtAll()
    {
        QFETCH(base::FileCall, failing);
        // A folder per row, named after the call's number, so listings from different rows never
        // mix.
        const QString folderOfItsOwn = folder() + QStringLiteral("/save-") + QString::number(int(failing));
        QVERIFY(base::makeFolders(folderOfItsOwn).ok());
        const QString path = folderOfItsOwn + QStringLiteral("/dmr.txt");
        QVERIFY(put(path, "old table\r\n"));
        bool made = false;
        // The hook lets every other call through with 0 and fails the chosen one with ENOSPC; made
        // records that the save reached it.
        base::setFileCallHook([&made, failing](base::FileCall call, const QString&) {
            if (call != failing)
                return 0;
            made = true;
            return ENOSPC;
        });
        const base::Result<void> saved = base::saveWholeFile(path, "new table\r\n");
        // Cleared at once, before any check can return early while the hook still refers to this
        // function's locals.
        base::setFileCallHook({});
        // A call the save never makes cannot be failed, so the row says nothing here.
        if (!made)
            QSKIP("this platform's save makes no such call");
        QVERIFY(!saved.ok());
        QVERIFY2(!saved.problem().message.isEmpty(), "the problem says why");
        QCOMPARE(bytesOf(path), QByteArray("old table\r\n"));
        // Only the original file remains: the temporary was removed after the failure.
        QCOMPARE(entries(folderOfItsOwn), QStringList{QStringLiteral("dmr.txt")});
        // The next save with no hook succeeds, so the failure left nothing in its way.
        QVERIFY(base::saveWholeFile(path, "new table\r\n").ok());
        QCOMPARE(bytesOf(path), QByteArray("new table\r\n"));
        QCOMPARE(entries(folderOfItsOwn), QStringList{QStringLiteral("dmr.txt")});
        // Its temporary files are known as such, and nothing else is.
        QVERIFY(base::isSaveTemporaryOf(QStringLiteral("dmr.txt.aZ09xY"), QStringLiteral("dmr.txt")));
        QVERIFY(!base::isSaveTemporaryOf(QStringLiteral("dmr.txt.aZ09x"), QStringLiteral("dmr.txt")));
        QVERIFY(!base::isSaveTemporaryOf(QStringLiteral("dmr.txt.aZ-9xY"), QStringLiteral("dmr.txt")));
        QVERIFY(!base::isSaveTemporaryOf(QStringLiteral("dmr.txx.aZ09xY"), QStringLiteral("dmr.txt")));
    }

#ifdef Q_OS_UNIX
    // Whatever the umask: the user's files are theirs alone, the office's
    // everyone's to read, an output as the umask says; a file replaced
    // keeps its permissions when asked to.
    void savesWithThePermissionsAsked_data()
    {
        // The permissions asked, whether an existing file's mode is kept, the umask in force, the
        // file's mode beforehand and the mode expected.
        QTest::addColumn<base::NewFile>("permissions");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("before"); // 0: no file yet
        QTest::addColumn<int>("after");
        // OwnerAlone gives 0600 whatever the umask, even when replacing a 0644 file.
        QTest::newRow("the user's own, umask 000") << base::NewFile::OwnerAlone << false << 0 << 0 << 0600;
        QTest::newRow("the user's own, replacing a 0644 one")
            << base::NewFile::OwnerAlone << false << 022 << 0644 << 0600;
        QTest::newRow("the office's, umask 077") << base::NewFile::EveryoneReads << false << 077 << 0 << 0644;
        // AsUmask follows the umask: 0666 with 027 masked out is 0640.
        QTest::newRow("an output, umask 027") << base::NewFile::AsUmask << false << 027 << 0 << 0640;
        // Keeping permissions keeps the file's 0640 though the umask is 077; with no file to keep
        // from, OwnerAlone's 0600 applies.
        QTest::newRow("a table shared on purpose keeps 0640")
            << base::NewFile::OwnerAlone << true << 077 << 0640 << 0640;
        QTest::newRow("a new table kept as nothing: its own") << base::NewFile::OwnerAlone << true << 0 << 0 << 0600;
    }

    void savesWithThePermissionsAsked()
    {
        QFETCH(base::NewFile, permissions);
        QFETCH(bool, keep);
        QFETCH(int, umask);
        QFETCH(int, before);
        QFETCH(int, after);
        // Named after the row's tag so no row sees another's file; a leftover from an earlier run
        // is removed first.
        const QString path = folder() + QStringLiteral("/modes-") + QString::fromLatin1(QTest::currentDataTag());
        QFile::remove(path);
        if (before) {
            QVERIFY(put(path, "old"));
            // chmod sets the before mode exactly, since put's own mode depends on the umask.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
        }
        base::SaveRules rules;
        rules.permissions = permissions;
        rules.keepPermissions = keep;
        // The umask holds only around the save and is restored before any check.
        const mode_t was = ::umask(mode_t(umask));
        const base::Result<void> saved = base::saveWholeFile(path, "new", rules);
        ::umask(was);
        QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.problem().message));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 07777), after);
        QCOMPARE(bytesOf(path), QByteArray("new"));
    }

    // A link at the path: the file it leads to is replaced (the link stays),
    // or the save is refused and neither the link nor its file changes.
    void linksFollowedOrRefused()
    {
        const QString target = folder() + QStringLiteral("/linked-target.txt");
        const QString link = folder() + QStringLiteral("/linked.txt");
        QVERIFY(put(target, "old"));
        // The link leads to the target; neither may change when the save is refused.
        QVERIFY(QFile::link(target, link));
        base::SaveRules refuse;
        refuse.links = base::Links::Refuse;
        const base::Result<void> refused = base::saveWholeFile(link, "new", refuse);
        QVERIFY(!refused.ok());
        // The refusal's message must mention the link.
        QVERIFY2(refused.problem().message.contains(QStringLiteral("リンク")), qPrintable(refused.problem().message));
        QCOMPARE(bytesOf(target), QByteArray("old"));
        // checkSaveTarget refuses the same path under the same rule, before any save is tried.
        QVERIFY(!base::checkSaveTarget(link, base::Links::Refuse).ok());
        // With the default rules the link is followed: it stays a link and its target takes the
        // new bytes.
        QVERIFY(base::saveWholeFile(link, "new").ok());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(bytesOf(target), QByteArray("new"));

        // Read: refused as well when asked, followed otherwise.
        const auto notFollowed = base::readFile(link, {100, base::Trust::Anyone, base::Links::Refuse});
        QVERIFY(!notFollowed.ok());
        QCOMPARE(notFollowed.problem().kind, ErrorKind::Untrusted);
        QVERIFY(base::readFile(link, {100}).ok());
    }

    // The user's own files are taken only from a folder of theirs that no
    // one else may write; the reason names the folder and the fix.
    void ownFilesOnlyFromTheUsersOwnFolder()
    {
        const QString shared = folder() + QStringLiteral("/shared");
        QVERIFY(base::makeFolders(shared).ok());
        const QString path = shared + QStringLiteral("/meetings.csv");
        QVERIFY(put(path, "line\r\n"));
        // While only the user may write the folder, a file read as the user's own is accepted.
        QVERIFY(base::readFile(path, {100, base::Trust::Own}).ok());
        QVERIFY(base::checkOwnFolder(shared).ok());
        // Mode 0777 lets others write the folder, so its files are no longer taken as the user's
        // own.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
        QVERIFY(!base::checkOwnFolder(shared).ok());
        const auto read = base::readFile(path, {100, base::Trust::Own});
        QVERIFY(!read.ok());
        QCOMPARE(read.problem().kind, ErrorKind::Untrusted);
        // The message must name the folder and the chmod that would fix it.
        QVERIFY2(read.problem().message.contains(shared)
                     && read.problem().message.contains(QStringLiteral("chmod go-w")),
                 qPrintable(read.problem().message));
        // An append asked to trust only the user's own files is refused for the same folder.
        base::AppendRules own;
        own.trust = base::Trust::Own;
        const base::Result<void> appended = base::appendToFile(path, "more\r\n", own);
        QVERIFY(!appended.ok());
        QCOMPARE(appended.problem().kind, ErrorKind::Untrusted);
        // With the folder back to 0700 the append goes through.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0700) == 0);
        QVERIFY(base::appendToFile(path, "more\r\n", own).ok());
        // A file that others may write is refused even in a private folder.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
        QVERIFY(!base::appendToFile(path, "more\r\n", own).ok());
        // Of the three appends only the one made under 0700 landed.
        QCOMPARE(bytesOf(path), QByteArray("line\r\nmore\r\n"));
    }
#endif

    void othersWritableIsNotTrusted()
    {
        const QString path = folder() + QStringLiteral("/miltoa.conf");
        QVERIFY(put(path, "[meeting]\n"));
        // A freshly written file passes before others are let write it.
        QVERIFY(base::checkOwnFile(path, *base::ownerOf(path)).ok());
        QVERIFY(support::letEveryoneWrite(path));
        const auto owner = base::ownerOf(path);
        QVERIFY(owner && owner->othersMayWrite);
        const base::Result<void> checked = base::checkOwnFile(path, *owner);
        QVERIFY(!checked.ok());
        QCOMPARE(checked.problem().kind, ErrorKind::Untrusted);
        // The path may appear with either separator style, so both are accepted.
        QVERIFY2(checked.problem().message.contains(QDir::toNativeSeparators(path))
                     || checked.problem().message.contains(path),
                 qPrintable(checked.problem().message));
        // A plain read still succeeds and only reports the flag; refusing is left to the trust
        // checks.
        const auto read = base::readRegularFile(path, 100);
        QVERIFY(read.ok() && read.value().owner.othersMayWrite);
    }

#ifdef Q_OS_WIN
    void theOfficeFolderIsMadeForTheAdministratorsAlone()
    {
        // %ProgramData% lets every user add files, and a folder made in it
        // inherits that: the office's is made with an ACL of its own, which
        // the programs then trust; a user's own folder keeps what it inherits.
        const QString everyonesFolder = dir_.filePath(QStringLiteral("ProgramData"));
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        // A protected DACL giving everyone full access, inherited by files and subfolders, as
        // %ProgramData% does.
        QVERIFY(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;WD)", SDDL_REVISION_1,
                                                                       &descriptor, nullptr));
        SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
        const bool made = ::CreateDirectoryW(QDir::toNativeSeparators(everyonesFolder).toStdWString().c_str(),
                                             &attributes);
        ::LocalFree(descriptor);
        QVERIFY(made);

        const QString users = everyonesFolder + QStringLiteral("/users");
        // A folder made the plain way inherits everyone's write access, so checkOfficeFolder
        // refuses it.
        QVERIFY(base::makeFolders(users).ok());
        const base::Result<void> refused = base::checkOfficeFolder(users);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.problem().kind, ErrorKind::Untrusted);

        const QString office = everyonesFolder + QStringLiteral("/事務所/miltoa");
        // Made for everyone to read, both the office folder and the folder above it are checked.
        QVERIFY(base::makeFolders(office, base::FolderReaders::Everyone).ok());
        for (const QString& folder : {office, QFileInfo(office).absolutePath()}) {
            // Given to the administrators; Wine, though, makes every file
            // the user's own whatever was asked, and that is all it may say.
            const base::Result<void> trusted = base::checkOfficeFolder(folder);
            // Either trusted, or at least not refused for being writable by others.
            QVERIFY2(trusted.ok() || !trusted.problem().message.contains(QStringLiteral("書き換えられます")),
                     qPrintable(trusted.problem().message));
        }
        // What is made inside takes it on: the users read, never write.
        const QString code = office + QStringLiteral("/access-code");
        QVERIFY(put(code, "code\n"));
        const auto owner = base::ownerOf(code);
        // A file put inside inherits the office ACL, so others may not write it and readOfficeFile
        // accepts it.
        QVERIFY(owner && !owner->othersMayWrite);
        QVERIFY(base::readOfficeFile(office, QStringLiteral("access-code"), 100).ok());
    }
#endif

    void knowsOneFileByTwoNames()
    {
        const QString path = folder() + QStringLiteral("/a.txt");
        QVERIFY(put(path, "a"));
        QVERIFY(put(folder() + QStringLiteral("/b.txt"), "a"));
        // folder() ends in ミルトア, so "/../ミルトア/./" leads back to the same file.
        QVERIFY(base::sameFile(path, folder() + QStringLiteral("/../ミルトア/./a.txt")));
        // Equal contents do not make two files the same, and a path to no file matches none.
        QVERIFY(!base::sameFile(path, folder() + QStringLiteral("/b.txt")));
        QVERIFY(!base::sameFile(path, folder() + QStringLiteral("/none.txt")));
    }
};

// Runs without a GUI application object; the moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_file_access.moc"
