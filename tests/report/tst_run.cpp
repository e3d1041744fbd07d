// miltoa-report run in this process, on streams of the test's own: what it
// writes on each, byte for byte, and its exit status, when all goes well,
// for a usage error or a record that is not there, and when an output or
// the error stream cannot take what is written.

#include "known_meetings.h"
#include "base/text.h"
#include "report/program.h"
#include "tests/support/captured_stream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Runs report::runReport inside the test process on streams the test owns, one data row per case,
// and checks its status, the exact bytes on the output stream and the text on the error stream.
// initTestCase writes the known record once into a temporary folder before any row runs. Each row
// names that folder as <dir>, and run() replaces it and <full> before the call. A row can put
// either stream on the full device, where every write fails, and that stream's contents then go
// unchecked. The constant is the CSV header that three rows share; it opens with the UTF-8 byte
// order mark.
const QByteArray kCsvHead =
    "\xEF\xBB\xBF期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過\r\n";

} // namespace

class TestRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run();

private:
    // Holds known.csv for the whole run; own.csv is never written in it, so the row that names no
    // file finds no record.
    QTemporaryDir dir_;
};

void TestRun::initTestCase()
{
    QVERIFY(dir_.isValid());
    QFile file(dir_.filePath(u"known.csv"_s));
    // The whole record must be written; a short write would leave a cut record, and the table rows
    // would fail for reasons that have nothing to do with runReport.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(known::file()) == known::file().size());
}

void TestRun::run_data()
{
    QTest::addColumn<QStringList>("arguments"); // <dir>: the folder of the record known.csv
    // When set, the output stream is the full device, so every write to it fails; errFull does the
    // same for the error stream.
    QTest::addColumn<bool>("outFull");
    QTest::addColumn<bool>("errFull");
    // Across the rows: 0 on success, 2 on a usage error, 1 on a missing record or on output that
    // could not be written whole.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out"); // when it can be written
    QTest::addColumn<QString>("err");    // the same; <dir> as above, <full> for why a write failed

    const QStringList known{u"--file"_s, u"<dir>/known.csv"_s};
    const QString usage = u"使い方は miltoa-report --help で表示します。\n"_s;
    const QString none = u"この期間に始まった会議はありません。\n"_s;

    QTest::newRow("the version") << QStringList{u"--version"_s} << false << false << 0
                                 << QByteArray("miltoa-report " MILTOA_VERSION "\n") << QString();
    // Worked: 2025年度 averages 3833 yen over 3 meetings to 1278, and the total 3855 over 6 to 643,
    // a half rounded up; time columns stay in seconds.
    QTest::newRow("a table") << known + QStringList{u"--csv"_s, u"--fiscal-year"_s} << false << false << 0
                             << kCsvHead
                                    + "2025年度,3,3833,1278,4260,1420,1\r\n2026年度,3,22,7,165,55,1\r\n"
                                      "合計,6,3855,643,4425,738,2\r\n"
                             << QString();
    QTest::newRow("a list of meetings")
        << known + QStringList{u"--meetings"_s, u"--csv"_s, u"--from=2027-01-01"_s} << false << false << 0
        << QByteArray("\xEF\xBB\xBF日付,開始,経過時間,費用（円）,予定コスト（円）,目標超過,出席者\r\n"
                      "2027-01-01,10:00,0:01:30,5,,はい,0\r\n2027-01-04,10:00,0:00:45,7,,,0\r\n")
        << QString();
    // With nothing in range the CSV still holds its header and a zero total, the message goes only
    // to the error stream, and the status stays 0.
    QTest::newRow("a table of no meetings") << known + QStringList{u"--csv"_s, u"--to=2020-01-01"_s} << false << false
                                            << 0 << kCsvHead + "合計,0,0,0,0,0,0\r\n"
                                            << none;
    QTest::newRow("a list of no meetings")
        << known + QStringList{u"--meetings"_s, u"--from=2030-01-01"_s} << false << false << 0
        << QByteArray("日付        開始     経過時間          費用    予定コスト  目標超過  出席者\n") << none;
    QTest::newRow("a usage error") << QStringList{u"--yearly"_s} << false << false << 2 << QByteArray()
                                   << u"miltoa-report: --yearly というオプションはありません\n"_s + usage;
    QTest::newRow("no record") << QStringList{u"--file"_s, u"<dir>/none.csv"_s} << false << false << 1 << QByteArray()
                               << u"miltoa-report: 会議の記録「<dir>/none.csv」がありません\n"_s;
    // With no arguments the record is the path passed as runReport's second argument,
    // dir_/own.csv, which does not exist.
    QTest::newRow("none named, and none of the user's own")
        << QStringList() << false << false << 1 << QByteArray()
        << u"miltoa-report: 会議の記録「<dir>/own.csv」がありません\n"_s;

    // An output that cannot be written whole is told, and never taken for a
    // whole one; a message that cannot be told turns a success into 1.
    QTest::newRow("the help on a full disk") << QStringList{u"--help"_s} << true << false << 1 << QByteArray()
                                             << u"miltoa-report: 説明を最後まで出力できませんでした。<full>\n"_s;
    QTest::newRow("a table on a full disk") << known << true << false << 1 << QByteArray()
                                            << u"miltoa-report: 表を最後まで出力できませんでした。<full>\n"_s;
    QTest::newRow("a list on a full disk") << known + QStringList{u"--meetings"_s} << true << false << 1 << QByteArray()
                                           << u"miltoa-report: 一覧を最後まで出力できませんでした。<full>\n"_s;
    // The output stream is fine here, so its bytes are still checked in full.
    QTest::newRow("no meetings, and no room to say so") << known + QStringList{u"--csv"_s, u"--to=2020-01-01"_s}
                                                        << false << true << 1 << kCsvHead + "合計,0,0,0,0,0,0\r\n"
                                                        << QString();
    QTest::newRow("a usage error, and no room to say so")
        << QStringList{u"--yearly"_s} << false << true << 2 << QByteArray() << QString();
}

void TestRun::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, outFull);
    QFETCH(bool, errFull);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    // Messages name paths with native separators, while the arguments keep the forward-slash form
    // from dir_.path().
    const QString dir = QDir::toNativeSeparators(dir_.path());
    arguments.replaceInStrings(u"<dir>"_s, dir_.path());
    // <full> becomes the system's own text for ENOSPC, the error a write to the full device gives,
    // so the expectation follows the platform's wording.
    err.replace(u"<dir>"_s, dir).replace(u"<full>"_s, u"書き込みに失敗しました（%1）"_s.arg(base::systemError(ENOSPC)));

    using support::CapturedStream;
    const CapturedStream output(outFull ? CapturedStream::Full : CapturedStream::File);
    const CapturedStream errors(errFull ? CapturedStream::Full : CapturedStream::File);
    // Where there is no full device, CapturedStream gives no file, and the row is skipped rather
    // than failed.
    if ((outFull && !output.file()) || (errFull && !errors.file()))
        QSKIP("no /dev/full on this system");
    QVERIFY(output.file() && errors.file());
    int argc = 1;
    char name[] = "miltoa-report";
    char* argv[] = {name, nullptr};
    QCOMPARE(report::runReport(arguments, dir_.filePath(u"own.csv"_s), output.file(), errors.file(), argc, argv),
             status);
    // A stream on the full device kept nothing, so only the other stream is compared.
    if (!errFull)
        QCOMPARE(QString::fromUtf8(errors.written()), err);
    if (!outFull)
        QCOMPARE(output.written(), out);
}

QTEST_GUILESS_MAIN(TestRun)
#include "tst_run.moc"
