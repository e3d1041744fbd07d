// The access code: kept as a salted hash, compared exactly.
#include <QtTest>

#include "base/file_access.h"
#include "base/locations.h"
#include "costtable/access_code.h"
#include "tests/support/permissions.h"

using costtable::AccessCheck;
using costtable::AccessCodeSetting;

namespace {

// What a check gives, with a setting that cannot be read as a value of its own.
enum class Checked { Right, Wrong, Unreadable };

// Folds a check into three outcomes so rows compare with one QCOMPARE, keeping a setting that
// cannot be read apart from a wrong code.
Checked checked(const base::Result<AccessCheck>& result)
{
    if (!result.ok())
        return Checked::Unreadable;
    return result.value() == AccessCheck::Right ? Checked::Right : Checked::Wrong;
}

} // namespace

// One temporary folder serves every test function and there is no init(), so the declaration order
// Qt Test runs them in matters: the first-start test needs no file yet, and later tests build on
// the file it leaves.
class TestAccessCode : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path() const { return dir_.path() + QStringLiteral("/config/miltoa/access-code"); }
    AccessCodeSetting setting() const { return AccessCodeSetting(path()); }

private slots:
    // Sets the variable in this process's own environment, so standard() on the system environment
    // must land on path(); the variable stays set for the rest of the run.
    void pathFollowsTheUsersConfigFolder()
    {
#ifdef Q_OS_WIN
        qputenv("APPDATA", (dir_.path() + QStringLiteral("/config")).toLocal8Bit());
#else
        qputenv("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/config")).toLocal8Bit());
#endif
        QCOMPARE(base::Locations::standard(QProcessEnvironment::systemEnvironment()).accessCode(), path());
    }

    void theFirstStartPutsTheShippedCodeInPlace()
    {
        QVERIFY(!QFile::exists(path()));
        const auto installed = setting().installDefault();
        QVERIFY(installed.ok() && installed.value() == base::Install::PutInPlace);
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray setting = file.readAll();
        // The file must hold an Argon2id hash string, and the shipped code "tomle" must not appear
        // in it as plain text.
        QVERIFY(setting.startsWith("$argon2id$"));
        QVERIFY(!setting.contains("tomle")); // never the code itself
        const auto owner = base::ownerOf(path());
        QVERIFY(owner && owner->isUser && !owner->othersMayWrite);
#ifndef Q_OS_WIN // on Windows the file takes the user's own folder's ACL
        QVERIFY(!(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
#endif
    }

    void codes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        // Only the exact code opens: no case folding, trimming, prefix match or width folding of
        // full-width letters.
        QTest::newRow("the code") << "tomle" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("upper case") << "TOMLE" << false;
        QTest::newRow("one capital") << "Tomle" << false;
        QTest::newRow("blank before") << " tomle" << false;
        QTest::newRow("blank after") << "tomle " << false;
        QTest::newRow("shorter") << "toml" << false;
        QTest::newRow("full-width") << QString::fromUtf8("ｔｏｍｌｅ") << false;
    }
    void codes()
    {
        QFETCH(QString, typed);
        QFETCH(bool, right);
        // Called on every row; after the first it leaves the existing file alone.
        QVERIFY(setting().installDefault().ok());
        QCOMPARE(checked(setting().check(typed)), right ? Checked::Right : Checked::Wrong);
    }

    void aNewCodeReplacesTheOld()
    {
        // set() replaces the stored hash, so the shipped code stops working, and a later
        // installDefault() reports AlreadyThere instead of putting it back.
        const base::Result<void> stored = setting().set(QStringLiteral("n3w code"));
        QVERIFY2(stored.ok(), qPrintable(stored.ok() ? QString() : stored.problem().message));
        QCOMPARE(checked(setting().check(QStringLiteral("n3w code"))), Checked::Right);
        QCOMPARE(checked(setting().check(QStringLiteral("tomle"))), Checked::Wrong);
        // The first start does not put the shipped code back.
        const auto installed = setting().installDefault();
        QVERIFY(installed.ok() && installed.value() == base::Install::AlreadyThere);
        QCOMPARE(checked(setting().check(QStringLiteral("n3w code"))), Checked::Right);
    }

    void theOfficesSettingIsCopied()
    {
        const QString office = dir_.path() + QStringLiteral("/etc-xdg");
        const AccessCodeSetting officeSetting(office + QStringLiteral("/miltoa/access-code"));
        // The office setting is written readable by everyone. The user's setting, given that
        // folder list, copies its hash on first start instead of the shipped code, so "office"
        // opens it.
        QVERIFY(officeSetting.set(QStringLiteral("office"), AccessCodeSetting::Readers::Everyone).ok());
        const AccessCodeSetting user(dir_.path() + QStringLiteral("/office-user/access-code"),
                                     {office + QStringLiteral("/miltoa")});
        const auto installed = user.installDefault();
        QVERIFY2(installed.ok() && installed.value() == base::Install::PutInPlace,
                 qPrintable(installed.ok() ? QString() : installed.problem().message));
        QCOMPARE(checked(user.check(QStringLiteral("office"))), Checked::Right);
#ifndef Q_OS_WIN // on Windows the copy takes the user's own folder's ACL
        QVERIFY(!(QFile(user.path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
#endif

        // An office setting that others could have written guards nobody.
        QVERIFY(support::letEveryoneWrite(officeSetting.path()));
        // A fresh user path, so installDefault() must read the office file again, now writable by
        // everyone: it is refused, the message names it, and no file is made.
        const AccessCodeSetting another(dir_.path() + QStringLiteral("/office-another/access-code"),
                                        {office + QStringLiteral("/miltoa")});
        const auto refused = another.installDefault();
        QVERIFY(!refused.ok());
        QVERIFY(refused.problem().message.contains(QDir::toNativeSeparators(officeSetting.path())));
        QVERIFY(!QFile::exists(another.path()));
    }

    void withoutASettingNothingOpens()
    {
        const QString missing = dir_.path() + QStringLiteral("/nowhere/access-code");
        // A missing file reads as Unreadable rather than Wrong.
        QCOMPARE(checked(AccessCodeSetting(missing).check(QStringLiteral("tomle"))), Checked::Unreadable);
        const QString garbage = dir_.path() + QStringLiteral("/garbage");
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("tomle\n");
        file.close();
        // A file holding the plain code is never taken as its hash: "tomle" must not open, whether
        // the check reads it as wrong or as unreadable.
        QVERIFY(checked(AccessCodeSetting(garbage).check(QStringLiteral("tomle"))) != Checked::Right);
    }
};

QTEST_GUILESS_MAIN(TestAccessCode)
#include "tst_access_code.moc"
