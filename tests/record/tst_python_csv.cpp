// The record file as another reader sees it: Python's csv module, which
// reads CSV the way spreadsheets do, must find the header's 35 names and,
// on every line, the values that went in, whatever quotes, commas and line
// breaks the titles hold.

#include "support.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using record::MeetingRecord;

namespace {

const QString kPython = u"/usr/bin/python3"_s;

// Prints the rows of the file as JSON (ASCII only, so no encoding can get in
// the way).
const QString kReadRows = uR"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f))))
)"_s;

QList<MeetingRecord> meetings()
{
    QList<MeetingRecord> list;
    list << support::sampleMeeting() << support::plainMeeting();

    MeetingRecord odd = support::sampleMeeting();
    const QStringList titles = {u"部長,代理"_s, u"say \"hi\""_s, u"二行の\r\n役職"_s, u""_s, u"a\nb"_s, u"\""_s,
                                u" blank "_s,   u"😀"_s,          u"\",\r\n\""_s};
    for (int i = 0; i < record::kGrades; ++i) {
        odd.grades[meter::Grade(9 - int(i))].title = titles[i];
        odd.grades[meter::Grade(9 - int(i))].largestCount = 0.25 * i + (i % 2 ? 1.0 / 3 : 0);
        odd.grades[meter::Grade(9 - int(i))].attendeeMinutes = 90.5 * i + 1e-7;
    }
    odd.elapsedText = u"1,2"_s;
    odd.started = support::at(2026, 7, 1, 23, 59, 59, -5 * 60);
    odd.targetMinutes = 15;
    odd.pastTarget = false;
    list << odd;
    return list;
}

} // namespace

class TestPythonCsv : public QObject {
    Q_OBJECT

private slots:
    void pythonReadsWhatWasWritten();
};

void TestPythonCsv::pythonReadsWhatWasWritten()
{
    if (!QFileInfo::exists(kPython))
        QSKIP("no /usr/bin/python3");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"meetings.csv"_s);
    const QList<MeetingRecord> written = meetings();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(record::recordHeaderV1());
        for (const MeetingRecord& m : written)
            file.write(record::formatRecordV1(m));
    }

    QProcess python;
    python.start(kPython, {u"-c"_s, kReadRows, path});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();

    QCOMPARE(rows.size(), 1 + written.size());
    QStringList header;
    for (const QJsonValue& name : rows[0].toArray())
        header << name.toString();
    QCOMPARE(header, record::columnNamesV1()); // the byte order mark is not part of the first name

    for (qsizetype r = 0; r < written.size(); ++r) {
        const MeetingRecord& m = written[r];
        const QJsonArray row = rows[r + 1].toArray();
        QCOMPARE(row.size(), record::kColumnsV1);
        auto cell = [&](int column) { return row[column].toString(); };
        QCOMPARE(cell(0), m.edition);
        // The dates as ISO 8601 with the offset, the same instants.
        for (auto [column, dateTime] : {std::pair{1, m.started}, std::pair{2, m.ended}}) {
            const QDateTime read = QDateTime::fromString(cell(column), Qt::ISODate);
            QCOMPARE(read, dateTime);
            QCOMPARE(read.offsetFromUtc(), dateTime.offsetFromUtc());
        }
        QCOMPARE(cell(3), QString::number(m.elapsedSeconds));
        QCOMPARE(cell(4), m.elapsedText);
        QCOMPARE(cell(5), QString::number(m.costYen));
        QCOMPARE(cell(6), m.targetMinutes ? QString::number(*m.targetMinutes) : QString());
        QCOMPARE(cell(7), !m.targetMinutes ? QString() : m.pastTarget ? u"はい"_s : u"いいえ"_s);
        for (int i = 0; i < record::kGrades; ++i) {
            const record::GradeEntry& entry = m.grades[meter::Grade(9 - int(i))];
            QCOMPARE(cell(8 + 3 * i), entry.title);
            bool ok = false;
            QCOMPARE(cell(9 + 3 * i).toDouble(&ok), entry.largestCount);
            QVERIFY(ok);
            QCOMPARE(cell(10 + 3 * i).toDouble(&ok), entry.attendeeMinutes);
            QVERIFY(ok);
            // Plain decimal form: no exponent, no trailing ".0".
            QVERIFY2(!cell(10 + 3 * i).contains(u'e') && !cell(10 + 3 * i).endsWith(u".0"_s),
                     qPrintable(cell(10 + 3 * i)));
        }
    }

    // The frame a spreadsheet needs: BOM first, every line ended by CR LF
    // (a lone LF stands only inside the quoted titles).
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), 1 + written.size() + 2); // and the two inside titles
}

QTEST_GUILESS_MAIN(TestPythonCsv)
#include "tst_python_csv.moc"
