// The access code: kept as a salted hash, compared exactly.
#include <QtTest>

#include "costtable/access_code.h"

using costtable::AccessCheck;

class TestAccessCode : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path() const { return dir_.path() + QStringLiteral("/config/miltoa/access-code"); }

private slots:
    void pathFollowsXdgConfigHome()
    {
        qputenv("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/config")).toLocal8Bit());
        QCOMPARE(costtable::accessCodePath(), path());
    }

    void theFirstStartPutsTheShippedCodeInPlace()
    {
        QVERIFY(!QFile::exists(path()));
        QVERIFY(costtable::installDefaultAccessCode(path()));
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray setting = file.readAll();
        QVERIFY(setting.startsWith("$argon2id$"));
        QVERIFY(!setting.contains("tomle")); // never the code itself
        QVERIFY(!(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
    }

    void codes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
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
        QVERIFY(costtable::installDefaultAccessCode(path()));
        QCOMPARE(costtable::checkAccessCode(typed, path()), right ? AccessCheck::Right : AccessCheck::Wrong);
    }

    void aNewCodeReplacesTheOld()
    {
        QString error;
        QVERIFY2(costtable::setAccessCode(QStringLiteral("n3w code"), path(), &error), qPrintable(error));
        QCOMPARE(costtable::checkAccessCode(QStringLiteral("n3w code"), path()), AccessCheck::Right);
        QCOMPARE(costtable::checkAccessCode(QStringLiteral("tomle"), path()), AccessCheck::Wrong);
        // The first start does not put the shipped code back.
        QVERIFY(costtable::installDefaultAccessCode(path()));
        QCOMPARE(costtable::checkAccessCode(QStringLiteral("n3w code"), path()), AccessCheck::Right);
    }

    void withoutASettingNothingOpens()
    {
        const QString missing = dir_.path() + QStringLiteral("/nowhere/access-code");
        QCOMPARE(costtable::checkAccessCode(QStringLiteral("tomle"), missing), AccessCheck::NoSetting);
        const QString garbage = dir_.path() + QStringLiteral("/garbage");
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("tomle\n");
        file.close();
        QVERIFY(costtable::checkAccessCode(QStringLiteral("tomle"), garbage) != AccessCheck::Right);
    }
};

QTEST_GUILESS_MAIN(TestAccessCode)
#include "tst_access_code.moc"
