// miltoa.conf: read from the user's file and the office's, and the user's
// own keys written back without disturbing anything else in it.
#include <QtTest>

#include <cerrno>

#include "base/file_access.h"
#include "base/file_calls.h"
#include "base/settings.h"
#include "tests/support/permissions.h"

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Makes the parent folders first, so a test can write into config/miltoa or office/miltoa before
// they exist. True only if the open succeeded and every byte was written.
bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Points every location into the temporary folder instead of calling standard(), so no test
    // touches the real user's files. Rebuilt on each call, but always from the same dir_, so the
    // paths stay the same.
    base::Locations places() const
    {
        base::Locations places;
        places.dataFolder = dir_.filePath(QStringLiteral("data"));
        places.configFolder = dir_.filePath(QStringLiteral("config/miltoa"));
        places.officeFolders << dir_.filePath(QStringLiteral("office/miltoa"));
        return places;
    }

private slots:
    // Runs before each test function, so every test starts with neither the user's nor the
    // office's settings file; removing a file that is not there does no harm.
    void init()
    {
        QFile::remove(places().settings());
        QFile::remove(places().officeFolders.first() + QStringLiteral("/miltoa.conf"));
    }

    void anOfficeFileOthersCouldWriteIsNotTaken()
    {
        const QString office = places().officeFolders.first() + QStringLiteral("/miltoa.conf");
        // With the permissions put() leaves, the office file is taken: record reads false and no
        // problem is reported.
        QVERIFY(put(office, "record=false\n"));
        base::Settings read = base::Settings::read(places());
        QVERIFY(!read.record);
        QVERIFY(read.problems.isEmpty());

        // Anyone could have turned the record off: the notice says which
        // file, and the record stays on.
        QVERIFY(support::letEveryoneWrite(office));
        // The same file, now writable by everyone, is passed over: record is back on, with exactly
        // one problem naming the file in native separators.
        read = base::Settings::read(places());
        QVERIFY(read.record);
        QCOMPARE(read.problems.size(), 1);
        QVERIFY2(read.problems.first().contains(QDir::toNativeSeparators(office)), qPrintable(read.problems.first()));
        QFile::remove(office);
    }

    void theUsersFileDecidesThenTheOffices()
    {
        QVERIFY(put(places().officeFolders.first() + QStringLiteral("/miltoa.conf"),
                    "record=false\nlargeDisplayScreen=office\n"));
        base::Settings read = base::Settings::read(places());
        QVERIFY(!read.record);
        // largeDisplayScreen is taken only from the user's file, so the office's "office" is
        // ignored and the value stays empty.
        QCOMPARE(read.largeDisplayScreen, QString()); // the user's own alone

        // The user's file has a comment, blanks around '=', "yes" as a boolean and an [Other]
        // section, whose largeDisplayMode must not override the one in [General].
        QVERIFY(put(places().settings(), "; mine\n[General]\nrecord = yes\nlargeDisplayScreen = HDMI-1\n"
                                         "largeDisplayMode=full-screen\n[Other]\nlargeDisplayMode=window\n"));
        read = base::Settings::read(places());
        // The user's record=yes wins over the office's record=false.
        QVERIFY(read.record);
        QCOMPARE(read.largeDisplayScreen, QStringLiteral("HDMI-1"));
        QCOMPARE(read.largeDisplayMode, QStringLiteral("full-screen"));
    }

    void writesTheUsersKeys_data()
    {
        QTest::addColumn<QByteArray>("before"); // "<none>": no file yet
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("no file yet") << QByteArray("<none>")
                                     << QByteArray("largeDisplayScreen=DP-2\nlargeDisplayMode=maximised\n");
        // An existing key is rewritten in place as key=value without blanks. A missing key is
        // appended at the end of the general part, after its blank line and before [Other].
        // Comments and other keys stay as they were.
        QTest::newRow("keys replaced, the rest kept")
            << QByteArray("# office PC\nrecord=false\nlargeDisplayMode = window\n\n[Other]\nlargeDisplayScreen=x\n")
            << QByteArray("# office PC\nrecord=false\nlargeDisplayMode=maximised\n\nlargeDisplayScreen=DP-2\n"
                          "[Other]\nlargeDisplayScreen=x\n");
        // The key under the [General] header is replaced, the missing key goes at the very top
        // before the header, and new lines take the file's CRLF ends.
        QTest::newRow("in a [General] section") << QByteArray("[General]\r\nlargeDisplayScreen=HDMI-1\r\n")
                                                << QByteArray("largeDisplayMode=maximised\r\n[General]\r\n"
                                                              "largeDisplayScreen=DP-2\r\n");
        // A last line without an end gets "\n" before the new keys are appended after it.
        QTest::newRow("no last line end") << QByteArray("record=true")
                                          << QByteArray("record=true\nlargeDisplayScreen=DP-2\n"
                                                        "largeDisplayMode=maximised\n");
    }
    void writesTheUsersKeys()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = places().settings();
        if (before != "<none>")
            QVERIFY(put(path, before));
        // Both keys are written in one call; the expected bytes show the order they are added in.
        const base::Result<void> written = base::writeUserSettings(
            path, {{"largeDisplayScreen", "DP-2"}, {"largeDisplayMode", "maximised"}});
        QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.problem().message));
        QCOMPARE(bytesOf(path), after);
        const base::Settings read = base::Settings::read(places());
        QCOMPARE(read.largeDisplayScreen, QStringLiteral("DP-2"));
        QCOMPARE(read.largeDisplayMode, QStringLiteral("maximised"));
        // The written file must belong to the user and not be writable by others. Outside Windows,
        // once the User flags (the current user's own access) are masked off, exactly owner read
        // and write remain.
        const auto owner = base::ownerOf(path);
        QVERIFY(owner && owner->isUser && !owner->othersMayWrite);
#ifndef Q_OS_WIN
        QCOMPARE(QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    }

    // A settings file that others may change is nobody's to rewrite.
    void leavesAFileOthersMayWrite()
    {
        const QString path = places().settings();
        QVERIFY(put(path, "record=false\n"));
        QVERIFY(support::letEveryoneWrite(path));
        // The existing file may be changed by others, so the write is refused and the bytes
        // compared below must be unchanged.
        const base::Result<void> written = base::writeUserSettings(path, {{"largeDisplayMode", "window"}});
        QVERIFY(!written.ok());
        QCOMPARE(bytesOf(path), QByteArray("record=false\n"));
    }

    // A write that fails on the way (its permissions cannot be set, the disk
    // is full) is told, and the file is left as it was.
    void aFailedWriteIsToldAndChangesNothing_data()
    {
        QTest::addColumn<int>("failing");
        QTest::newRow("permissions") << int(base::FileCall::Permissions);
        QTest::newRow("write") << int(base::FileCall::Write);
        QTest::newRow("flush to disk") << int(base::FileCall::Sync);
    }

    void aFailedWriteIsToldAndChangesNothing()
    {
        QFETCH(int, failing);
        const QString path = places().settings();
        QVERIFY(put(path, "record=false\n"));
        bool made = false;
        // The hook sees each file call the save makes. Returning 0 lets the call go ahead, and
        // returning EIO makes only the chosen kind fail; made records that it was reached.
        base::setFileCallHook([&](base::FileCall call, const QString&) {
            if (int(call) != failing)
                return 0;
            made = true;
            return EIO;
        });
        const base::Result<void> written = base::writeUserSettings(path, {{"largeDisplayMode", "window"}});
        // Cleared before any check can end the test early, so later tests run without the hook.
        base::setFileCallHook({});
        // If the save never made the chosen call, nothing was exercised, so the row is skipped
        // rather than passed.
        if (!made)
            QSKIP("this platform's save makes no such call");
        QVERIFY(!written.ok());
        // The failure must name the file, and the file must keep its old bytes.
        QVERIFY2(written.problem().message.contains(QDir::toNativeSeparators(path)),
                 qPrintable(written.problem().message));
        QCOMPARE(bytesOf(path), QByteArray("record=false\n"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
