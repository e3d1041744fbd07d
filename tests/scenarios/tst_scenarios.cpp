// Runs every golden scenario (*.scn) against the real windows, offscreen.
//
// A scenario is what miltoa-scenario reads, with comment lines the runner
// skips and this test reads:
//   #@ edition NAME     the edition to run, full (the default) or mini
//   #@ costtable FILE   start with fixtures/FILE as the cost table file
//                       (without it there is no file: the first start puts
//                       the default table in place)
//   #= TEXT             the last command that printed anything printed a
//                       line beginning with TEXT
//   #! TEXT             ...and no line beginning with TEXT
#include <QtTest>

#include "tests/support/home.h"
#include "tools/scenario/runner.h"
#include "ui/app.h"

class TestScenarios : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::setUpApplication(*qApp); }

    void scenario_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(SCENARIO_DIR));
        for (const QString& name : dir.entryList({QStringLiteral("*.scn")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }

    void scenario()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');

        const support::TestHome home;
        for (const QString& line : lines) {
            if (!line.startsWith(QStringLiteral("#@ costtable ")))
                continue;
            // The scenarios' own fixtures, else the shared ones.
            const QString name = line.mid(13).trimmed();
            QString fixture = QStringLiteral(SCENARIO_DIR "/fixtures/") + name;
            if (!QFile::exists(fixture))
                fixture = support::fixturePath(name);
            QFile file(fixture);
            QVERIFY2(file.open(QIODevice::ReadOnly) && home.putTable(file.readAll()), qPrintable(fixture));
        }

        QString edition = QStringLiteral("full");
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("#@ edition ")))
                edition = line.mid(11).trimmed();
        auto program = scenario::startProgram(edition);
        QVERIFY2(program, qPrintable(edition));
        scenario::Runner runner(*program);
        QStringList last;
        bool ended = false;
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].endsWith(u'\r') ? lines[i].chopped(1) : lines[i];
            const QString where = QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(i + 1);
            if (line.startsWith(QStringLiteral("#= ")) || line.startsWith(QStringLiteral("#! "))) {
                const QString expected = line.mid(3);
                const bool found = std::any_of(last.begin(), last.end(),
                                               [&](const QString& printed) { return printed.startsWith(expected); });
                const bool wanted = line.startsWith(QStringLiteral("#="));
                if (found != wanted) {
                    QString printed = last.filter(expected.section(u' ', 0, 0)).join(u'\n');
                    if (printed.isEmpty())
                        printed = last.join(u'\n');
                    QFAIL(qPrintable(QStringLiteral("%1: %2 a line beginning\n  %3\nbut printed:\n%4")
                                         .arg(where,
                                              wanted ? QStringLiteral("expected") : QStringLiteral("did not expect"),
                                              expected, printed)));
                }
                continue;
            }
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            QVERIFY2(!ended, qPrintable(where + QStringLiteral(": a command after the program ended")));
            QStringList out;
            const auto outcome = runner.run(line, i + 1, out);
            QVERIFY2(outcome != scenario::Runner::Outcome::Unparsable, qPrintable(out.join(u'\n')));
            if (!out.isEmpty())
                last = out;
            ended = outcome == scenario::Runner::Outcome::Ended;
        }
    }
};

QTEST_MAIN(TestScenarios)
#include "tst_scenarios.moc"
