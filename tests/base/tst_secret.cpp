// Secrets in memory: a typed code is wiped where it lies, copies sharing its
// memory included, and the process cannot be dumped or read by another.
#include <QtTest>

#include <sys/prctl.h>

#include <string>

#include "base/secret.h"

class TestSecret : public QObject {
    Q_OBJECT
private slots:
    void typedCodesAreWipedWhereTheyAre()
    {
        // Shared with a second copy, as a text box's text is: both see zeros.
        QString typed = QString::fromLatin1("secret code");
        const QString boxCopy = typed;
        const QChar* characters = typed.constData();
        base::wipe(typed);
        QVERIFY(typed.isEmpty());
        QCOMPARE(boxCopy.constData(), characters);
        QCOMPARE(boxCopy, QString(11, QChar(0)));

        QByteArray utf8 = QByteArray::fromRawData("secret", 6); // made a copy of its own below
        utf8.detach();
        const QByteArray utf8Copy = utf8;
        base::wipe(utf8);
        QCOMPARE(utf8Copy, QByteArray(6, '\0'));

        std::string line = "secret";
        const char* bytes = line.data();
        base::wipe(line);
        QVERIFY(line.empty());
        QCOMPARE(std::string(bytes, 6), std::string(6, '\0'));
    }

    void theProcessIsNotDumpable()
    {
        base::protectProcess();
        QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    }
};

QTEST_GUILESS_MAIN(TestSecret)
#include "tst_secret.moc"
