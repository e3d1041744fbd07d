#include <QtTest>

#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "base/file_access.h"
#include "tests/support/permissions.h"

using base::ErrorKind;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestFileAccess : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // A folder name that no single-byte code page holds, as a user's name
    // in kanji puts into every path of theirs.
    QString folder() const { return dir_.filePath(QStringLiteral("山田太郎/ミルトア")); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(base::makeFolders(folder()).ok());
    }

    void reads()
    {
        const QString path = folder() + QStringLiteral("/dmr.txt");
        QVERIFY(put(path, "\"部長\",\"100\"\r\n"));
        const auto whole = base::readRegularFile(path, 1000);
        QVERIFY(whole.ok());
        QCOMPARE(whole.value().bytes, QByteArray("\"部長\",\"100\"\r\n"));
        QVERIFY(!whole.value().truncated);
        QVERIFY(whole.value().owner.isUser);
        QVERIFY(!whole.value().owner.othersMayWrite);
        QVERIFY(base::checkOwnFile(path, whole.value().owner).ok());

        const auto start = base::readRegularFile(path, 4);
        QVERIFY(start.ok());
        QCOMPARE(start.value().bytes, QByteArray("\"部").left(4));
        QVERIFY(start.value().truncated);
    }

    void refusesWhatIsNoFile()
    {
        const auto missing = base::readRegularFile(folder() + QStringLiteral("/none.txt"), 100);
        QVERIFY(!missing.ok());
        QCOMPARE(missing.problem().kind, ErrorKind::Missing);

        const auto aFolder = base::readRegularFile(folder(), 100);
        QVERIFY(!aFolder.ok());
        QCOMPARE(aFolder.problem().kind, ErrorKind::CannotOpen);
        QVERIFY2(aFolder.problem().message.contains(QStringLiteral("フォルダー")),
                 qPrintable(aFolder.problem().message));
        QVERIFY(!base::checkSaveTarget(folder()).ok());
        QVERIFY(base::checkSaveTarget(folder() + QStringLiteral("/none.txt")).ok());
    }

    void createsWholeAndNeverReplaces()
    {
        const QString path = folder() + QStringLiteral("/access-code");
        const auto first = base::createNewFile(path, "first\n");
        QVERIFY2(first.ok(), qPrintable(first.ok() ? QString() : first.problem().message));
        QCOMPARE(first.value(), base::Install::PutInPlace);
        const auto second = base::createNewFile(path, "second\n");
        QVERIFY(second.ok());
        QCOMPARE(second.value(), base::Install::AlreadyThere);
        QCOMPARE(bytesOf(path), QByteArray("first\n"));
        // No temporary file stays beside it.
        QVERIFY2(!entries(folder()).join(u' ').contains(QStringLiteral("tmp")), qPrintable(entries(folder()).join(u' ')));

        const auto ownCopy = base::ownerOf(path);
        QVERIFY(ownCopy && ownCopy->isUser && !ownCopy->othersMayWrite);
    }

    void appendsOnALineOfItsOwn()
    {
        const QString path = folder() + QStringLiteral("/meetings.csv");
        QVERIFY(put(path, "head\r\ncut sho"));
        QVERIFY(base::appendOnALineOfItsOwn(path, "line 1\r\n", "\r\n").ok());
        QVERIFY(base::appendOnALineOfItsOwn(path, "line 2\r\n", "\r\n").ok());
        QCOMPARE(bytesOf(path), QByteArray("head\r\ncut sho\r\nline 1\r\nline 2\r\n"));

        const auto missing = base::appendOnALineOfItsOwn(folder() + QStringLiteral("/none.csv"), "x\r\n", "\r\n");
        QVERIFY(!missing.ok());
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/none.csv")));
    }

    // With a start (a header): a missing or empty file gets it in the same
    // write as the first line; a file that has lines does not; a new file is
    // its owner's alone whatever the umask; nothing else appears beside it.
    void aNewOrEmptyFileGetsItsStartFirst()
    {
        const QString folderOfItsOwn = folder() + QStringLiteral("/start");
        QVERIFY(base::makeFolders(folderOfItsOwn).ok());
        const QString path = folderOfItsOwn + QStringLiteral("/meetings.csv");
#ifdef Q_OS_UNIX
        const mode_t was = ::umask(0);
#endif
        const auto made = base::appendOnALineOfItsOwn(path, "line 1\r\n", "\r\n", "head\r\n");
#ifdef Q_OS_UNIX
        ::umask(was);
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
#endif
        QVERIFY(made.ok());
        QVERIFY(base::appendOnALineOfItsOwn(path, "line 2\r\n", "\r\n", "head\r\n").ok());
        QCOMPARE(bytesOf(path), QByteArray("head\r\nline 1\r\nline 2\r\n"));
        QCOMPARE(entries(folderOfItsOwn), QStringList{QStringLiteral("meetings.csv")});

        QVERIFY(put(path, ""));
        QVERIFY(base::appendOnALineOfItsOwn(path, "line 3\r\n", "\r\n", "head\r\n").ok());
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
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit was {};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &was) == 0);
        rlimit limited = was;
        limited.rlim_cur = rlim_t(before.size() + 5);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
        const auto cut = base::appendOnALineOfItsOwn(path, "line 2, a long one\r\n", "\r\n", "head\r\n");
        ::setrlimit(RLIMIT_FSIZE, &was);
        ::signal(SIGXFSZ, oldHandler);
        QVERIFY(!cut.ok());
        QVERIFY2(cut.problem().message.contains(QStringLiteral("取り除きました")), qPrintable(cut.problem().message));
        QCOMPARE(bytesOf(path), before);
        // The next append goes on as if nothing had happened.
        QVERIFY(base::appendOnALineOfItsOwn(path, "line 2\r\n", "\r\n", "head\r\n").ok());
        QCOMPARE(bytesOf(path), before + "line 2\r\n");
    }
#endif

    // Two writers at once (two programs ending meetings at the same
    // moment): every line arrives whole, none inside another.
    void appendsWholeUnderTwoWriters()
    {
        const QString path = folder() + QStringLiteral("/together.csv");
        QVERIFY(put(path, ""));
        constexpr int lines = 300;
        auto writer = [&path](char mark) {
            for (int i = 0; i < lines; ++i) {
                const QByteArray line = QByteArray(200 + i, mark) + "," + QByteArray::number(i) + "\r\n";
                if (!base::appendOnALineOfItsOwn(path, line, "\r\n").ok())
                    return;
            }
        };
        std::thread a(writer, 'a');
        std::thread b(writer, 'b');
        a.join();
        b.join();
        const QList<QByteArray> written = bytesOf(path).split('\n');
        QCOMPARE(written.size(), 2 * lines + 1);
        QVERIFY(written.last().isEmpty());
        for (qsizetype n = 0; n < written.size() - 1; ++n) {
            const QByteArray& line = written[n];
            const qsizetype comma = line.indexOf(',');
            QVERIFY2(comma >= 200 && line.endsWith('\r'), line.constData());
            const int i = line.mid(comma + 1).chopped(1).toInt();
            QCOMPARE(line.left(comma), QByteArray(200 + i, line.at(0)));
        }
    }

    void othersWritableIsNotTrusted()
    {
        const QString path = folder() + QStringLiteral("/miltoa.conf");
        QVERIFY(put(path, "[meeting]\n"));
        QVERIFY(base::checkOwnFile(path, *base::ownerOf(path)).ok());
        QVERIFY(support::letEveryoneWrite(path));
        const auto owner = base::ownerOf(path);
        QVERIFY(owner && owner->othersMayWrite);
        const base::Result<void> checked = base::checkOwnFile(path, *owner);
        QVERIFY(!checked.ok());
        QCOMPARE(checked.problem().kind, ErrorKind::Untrusted);
        QVERIFY2(checked.problem().message.contains(QDir::toNativeSeparators(path))
                     || checked.problem().message.contains(path),
                 qPrintable(checked.problem().message));
        const auto read = base::readRegularFile(path, 100);
        QVERIFY(read.ok() && read.value().owner.othersMayWrite);
    }

    void knowsOneFileByTwoNames()
    {
        const QString path = folder() + QStringLiteral("/a.txt");
        QVERIFY(put(path, "a"));
        QVERIFY(put(folder() + QStringLiteral("/b.txt"), "a"));
        QVERIFY(base::sameFile(path, folder() + QStringLiteral("/../ミルトア/./a.txt")));
        QVERIFY(!base::sameFile(path, folder() + QStringLiteral("/b.txt")));
        QVERIFY(!base::sameFile(path, folder() + QStringLiteral("/none.txt")));
    }
};

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_file_access.moc"
