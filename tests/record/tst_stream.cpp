// Reading the record a piece at a time (record::RecordStream), against
// figures worked out apart from it: the fixture Python wrote and the
// meetings worked out by hand, fed in pieces of every size and cut at every
// byte; the lines skipped, on which line and why; the same reading however
// a broken file is cut; a negative cost read as written; never more held
// than a record and a piece, however long a line or however many lines are
// skipped; and from a line where it holds nothing, a stream of its own
// reads the rest of the file the same.

#include "tests/report/known_meetings.h"
#include "record/record_stream.h"
#include "support.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

const QString kFixtures = QStringLiteral(FIXTURES);

QByteArray fixture()
{
    QFile file(kFixtures + u"/meetings.csv"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A good line of the record with one field changed; the cost tells lines apart.
QByteArray line(qint64 cost, int column = -1, const QByteArray& value = {}, const QByteArray& end = "\r\n")
{
    record::MeetingRecord m = known::meetings().first();
    m.costYen = cost;
    QList<QByteArray> fields = record::formatRecordV1(m).chopped(2).split(',');
    if (column >= 0)
        fields[column] = value;
    return fields.join(',') + end;
}

enum Column { kEdition = 0, kStarted = 1, kElapsedText = 4, kCost = 5, kTitle9 = 8 };

// A meeting of the second version with the job titles of grades 9 and 8
// given; the cost tells meetings apart.
record::MeetingRecord meetingV2(qint64 cost, const QString& title9, const QString& title8)
{
    record::MeetingRecord m = known::meetings().first();
    m.version = 2;
    m.elapsedText.clear();
    m.id = u"0f8c1a52-5d0e-4b8e-9a57-%1"_s.arg(cost, 12, 10, QLatin1Char('0'));
    m.costYen = cost;
    m.grade(meter::Grade(9)).title = title9;
    m.grade(meter::Grade(8)).title = title8;
    for (meter::Grade grade : meter::Grade::descending())
        m.grade(grade).costPerMinute = 100.5;
    return m;
}

// What a reading gave: the records, the lines they begin on, and the lines
// skipped with their reasons, each in file order.
struct Reading {
    QList<record::MeetingRecord> records;
    QList<qsizetype> recordLines;
    QStringList skipped; // "7: reason"

    bool operator==(const Reading& other) const = default;

    // The records as the writer writes them, after its header.
    QByteArray written() const
    {
        QByteArray bytes = record::recordHeaderV1();
        for (const record::MeetingRecord& m : records)
            bytes += record::formatRecordV1(m);
        return bytes;
    }
};

QString skippedLine(const record::LineError& error) { return u"%1: %2"_s.arg(error.line).arg(error.reason); }

// Where two readings part: the first record or skipped line that differs.
QString difference(const Reading& read, const Reading& expected)
{
    for (qsizetype i = 0; i < qMax(read.records.size(), expected.records.size()); ++i)
        if (read.records.value(i) != expected.records.value(i)
            || read.recordLines.value(i) != expected.recordLines.value(i))
            return u"record %1 (line %2): %3 | expected (line %4) %5"_s.arg(i)
                .arg(read.recordLines.value(i))
                .arg(QString::fromUtf8(record::formatRecordV1(read.records.value(i)).left(90)))
                .arg(expected.recordLines.value(i))
                .arg(QString::fromUtf8(record::formatRecordV1(expected.records.value(i)).left(90)));
    for (qsizetype i = 0; i < qMax(read.skipped.size(), expected.skipped.size()); ++i)
        if (read.skipped.value(i) != expected.skipped.value(i))
            return u"skipped %1: %2 | expected %3"_s.arg(i).arg(read.skipped.value(i), expected.skipped.value(i));
    return QString();
}

// A stream fed the pieces that end at each of the cuts given, then the rest.
Reading cutAt(QByteArrayView bytes, const QList<qsizetype>& cuts, qsizetype maxRecord = record::kMaxRecordBytes,
              qsizetype* mostHeld = nullptr)
{
    Reading r;
    record::RecordStream stream(
        [&r](const record::MeetingRecord& m, qsizetype line) {
            r.records << m;
            r.recordLines << line;
        },
        [&r](const record::LineError& e) { r.skipped << skippedLine(e); }, maxRecord);
    qsizetype at = 0;
    for (qsizetype cut : cuts + QList<qsizetype>{bytes.size()}) {
        stream.feed(bytes.sliced(at, cut - at));
        at = cut;
        if (mostHeld)
            *mostHeld = qMax(*mostHeld, stream.heldBytes());
    }
    stream.finish();
    return r;
}

// A stream fed the bytes in pieces of the size given (0: all at once).
Reading streamed(QByteArrayView bytes, qsizetype piece, qsizetype maxRecord = record::kMaxRecordBytes,
                 qsizetype* mostHeld = nullptr)
{
    QList<qsizetype> cuts;
    for (qsizetype at = piece; piece > 0 && at < bytes.size(); at += piece)
        cuts << at;
    return cutAt(bytes, cuts, maxRecord, mostHeld);
}

// Whether the lines skipped are those expected, each given as its number
// and words of its reason: "3 途中で切れた".
bool skippedAsExpected(const QStringList& skipped, const QStringList& expected)
{
    if (skipped.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const qsizetype space = expected[i].indexOf(u' ');
        if (!skipped[i].startsWith(expected[i].left(space) + u": "_s)
            || !skipped[i].contains(expected[i].mid(space + 1)))
            return false;
    }
    return true;
}

QList<qint64> costsOf(const Reading& reading)
{
    QList<qint64> costs;
    for (const record::MeetingRecord& m : reading.records)
        costs << m.costYen;
    return costs;
}

// The known meetings as the record gives them back: a past flag is written
// only with a target.
QList<record::MeetingRecord> knownAsRead()
{
    QList<record::MeetingRecord> meetings = known::meetings();
    for (record::MeetingRecord& m : meetings)
        m.pastTarget = m.pastTarget && m.targetMinutes;
    return meetings;
}

// Small deterministic changes at random places: quotes, commas and line
// ends put in or taken out, as a crash or a hand would leave them.
QByteArray mutated(QByteArray bytes, quint64 seed)
{
    auto next = [&seed](quint64 bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return qsizetype((seed >> 33) % bound);
    };
    static const QByteArray kInserts[] = {"\"", ",", "\r", "\n", "\r\n", "\"\r\n", "x", ""};
    const int changes = 1 + int(next(4));
    for (int i = 0; i < changes; ++i) {
        const qsizetype at = next(quint64(bytes.size()) + 1);
        if (next(3) == 0)
            bytes.remove(at, 1 + next(30));
        else
            bytes.insert(at, kInserts[next(std::size(kInserts))]);
    }
    return bytes;
}

} // namespace

class TestStream : public QObject {
    Q_OBJECT

private slots:
    void titlesAtEveryPlace();
    void wholeFilesInPieces_data();
    void wholeFilesInPieces();
    void wholeFilesCutAtEveryByte();
    void linesSkipped_data();
    void linesSkipped();
    void brokenFilesWhateverTheCuts();
    void negativeCosts_data();
    void negativeCosts();
    void longLines_data();
    void longLines();
    void holdsNoMoreThanARecord_data();
    void holdsNoMoreThanARecord();
    void readOnFromALine_data();
    void readOnFromALine();
};

void TestStream::titlesAtEveryPlace()
{
    // Titles of every length, bare and quoted, in lines of the second
    // version: each read back as written, all at once and a byte at a time.
    // Grade 9's titles come back among eleven, grade 8's among five.
    QList<record::MeetingRecord> written;
    QByteArray bytes = record::recordHeaderV2();
    for (int length = 0; length <= 70; ++length) {
        for (const QString& variant : {u""_s, u",x"_s, u"\"\""_s, u"=1+1"_s, u"課長"_s}) {
            const qint64 cost = written.size();
            const QString title9 = QString(length, u'x') + variant + QString::number(cost % 11);
            written << meetingV2(cost, title9, variant + QString::number(cost % 5));
            bytes += record::formatRecordV2(written.last());
        }
    }
    for (qsizetype piece : {0, 1}) {
        const Reading read = streamed(bytes, piece);
        QCOMPARE(read.skipped, QStringList());
        QCOMPARE(read.records.size(), written.size());
        for (qsizetype i = 0; i < written.size(); ++i)
            QVERIFY2(read.records[i] == written[i], qPrintable(written[i].grade(meter::Grade(9)).title));
    }
}

void TestStream::wholeFilesInPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("written"); // the records read, as the writer writes them

    // The fixture as Python's csv module wrote it, which the writer gives
    // back byte for byte; and the meetings worked out by hand, whatever the
    // line ends.
    QTest::newRow("fixture: 320 meetings, titles quoted and over two lines") << fixture() << fixture();
    QTest::newRow("known meetings") << known::file() << known::file();
    QTest::newRow("LF line ends") << QByteArray(known::file()).replace("\r\n", "\n") << known::file();
    QTest::newRow("lone CR line ends") << QByteArray(known::file()).replace("\r\n", "\r") << known::file();
    QTest::newRow("no byte order mark") << known::file().mid(3) << known::file();
    QTest::newRow("no line end at the end") << known::file().chopped(2) << known::file();
}

void TestStream::wholeFilesInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, written);
    QList<qsizetype> pieces{0, 256, 1000, 4096, 65536};
    for (qsizetype piece = 1; piece <= 130; ++piece) // past two of the splitter's 64 bytes
        pieces << piece;
    for (qsizetype piece : pieces) {
        const Reading read = streamed(bytes, piece);
        const QString where = u"pieces of %1 bytes"_s.arg(piece);
        QVERIFY2(read.skipped.isEmpty(), qPrintable(where + u": "_s + read.skipped.value(0)));
        QVERIFY2(read.written() == written, qPrintable(where));
    }
    if (written == known::file())
        QCOMPARE(streamed(bytes, 1).records, knownAsRead());
    if (written == fixture())
        QCOMPARE(streamed(bytes, 0).records.size(), 320);
}

void TestStream::wholeFilesCutAtEveryByte()
{
    // In two pieces, cut at every byte: the known meetings whole, and the
    // fixture's first meetings (some over two lines) with the rest.
    const QByteArray known = known::file();
    for (qsizetype cut = 0; cut <= known.size(); ++cut)
        QVERIFY2(cutAt(known, {cut}).records == knownAsRead(), qPrintable(u"cut at %1"_s.arg(cut)));
    const QByteArray fixtureBytes = fixture().first(fixture().indexOf("\r\n", 4000) + 2);
    const Reading whole = streamed(fixtureBytes, 0);
    QCOMPARE(whole.written(), fixtureBytes);
    QVERIFY(whole.records.size() > 10);
    for (qsizetype cut = 0; cut <= fixtureBytes.size(); ++cut) {
        const Reading read = cutAt(fixtureBytes, {cut, qMin(cut + 100, fixtureBytes.size())});
        QVERIFY2(read == whole, qPrintable(u"cut at %1: "_s.arg(cut) + difference(read, whole)));
    }
}

void TestStream::linesSkipped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<qint64>>("costs");    // of the records read
    QTest::addColumn<QList<qsizetype>>("lines"); // the lines they begin on
    QTest::addColumn<QStringList>("skipped");    // "line words of the reason"

    using Costs = QList<qint64>;
    using Lines = QList<qsizetype>;
    const QByteArray header = record::recordHeaderV1();
    const QByteArray bare = header.mid(3);
    const QByteArray cutInQuotes = line(9).left(140) + "\"部";
    const QString unclosed = u"途中で切れた行です"_s;
    const QString quoteInBare = u"囲んでいない項目に引用符があります"_s;
    const QString afterQuote = u"囲んだ項目の後ろに、コンマの前に別の文字があります"_s;
    const QString notUtf8 = u"に UTF-8 として読めないバイトがあります"_s;
    const QString costNoNumber = u"費用（円）「%1」が整数ではありません"_s;

    QTest::newRow("empty") << QByteArray() << Costs{} << Lines{} << QStringList();
    QTest::newRow("byte order mark only") << QByteArray("\xEF\xBB\xBF") << Costs{} << Lines{} << QStringList();
    QTest::newRow("a byte order mark cut short")
        << QByteArray("\xEF\xBB") + line(1) + line(2) << Costs{2} << Lines{2} << QStringList{u"1 エディション「"_s};
    QTest::newRow("empty lines, and none at the end")
        << header + "\r\n\n\r" + line(1) + "\r\n" + line(2, -1, {}, "") << Costs{1, 2} << Lines{5, 7} << QStringList();
    QTest::newRow("header again, and one misspelt")
        << header + line(1) + bare + line(2) + QByteArray(bare).replace("延べ人分", "人分") + line(3) << Costs{1, 2, 3}
        << Lines{2, 4, 6} << QStringList{u"5 見出しの行ですが、列の名前が違います"_s};
    QTest::newRow("field counts") << header + line(1).replace(",T9,", ",") + line(2) + line(3).replace(",T9,", ",T9,x,")
                                         + "full\r\n" + " \r\n" + line(4)
                                  << Costs{2, 4} << Lines{3, 7}
                                  << QStringList{u"2 項目が 34 個あります（49 個、第1版の記録では 35 個のはずです）"_s,
                                                 u"4 項目が 36 個"_s, u"5 項目が 1 個"_s, u"6 項目が 1 個"_s};
    QTest::newRow("quotes out of place") << header + line(1, kTitle9, "\"a\"b") + line(2, kTitle9, "a\"b\"") + line(3)
                                         << Costs{3} << Lines{4}
                                         << QStringList{u"2 "_s + afterQuote, u"3 "_s + quoteInBare};
    QTest::newRow("bad values") << header + line(1, kEdition, "FULL") + line(2, kStarted, "2026-02-30T10:00:00+09:00")
                                       + line(3, kCost, "1O") + line(4, kCost, "") + line(5)
                                << Costs{5} << Lines{6}
                                << QStringList{u"2 エディション「FULL」が full でも mini でもありません"_s,
                                               u"3 開始日時「2026-02-30T10:00:00+09:00」が日時として読めません"_s,
                                               u"4 "_s + costNoNumber.arg(u"1O"_s),
                                               u"5 "_s + costNoNumber.arg(QString())};
    QTest::newRow("elapsed times and titles in UTF-8 and not")
        << header + line(1, kElapsedText, "00時間10分00秒😀") + line(2, kElapsedText, "a\xFF")
               + line(3, kElapsedText, "\xC0\xAF") + line(4, kElapsedText, "\xED\xA0\x80")
               + line(5, kElapsedText, "\xE5\xBD") + line(6, kElapsedText, "\xF4\x90\x80\x80")
               + line(7, kElapsedText, "\xF0\x9F\x98") + line(8, kElapsedText, "Ａ\x80")
               + line(9, kTitle9, "\x95\x94\x92\xB7") + line(10, kElapsedText, "") + line(11, kTitle9, "𠮷") + line(12)
        << Costs{1, 10, 11, 12} << Lines{2, 11, 12, 13}
        << QStringList{u"3 経過時間 "_s + notUtf8, u"4 経過時間 "_s + notUtf8,       u"5 経過時間 "_s + notUtf8,
                       u"6 経過時間 "_s + notUtf8, u"7 経過時間 "_s + notUtf8,       u"8 経過時間 "_s + notUtf8,
                       u"9 経過時間 "_s + notUtf8, u"10 Grade 9 役職名 "_s + notUtf8};
    QTest::newRow("a title over three lines with quotes")
        << header + line(1, kTitle9, "\"\"\"a\"\"\r\n\nb\r\"") + line(2) << Costs{1, 2} << Lines{2, 6} << QStringList();
    QTest::newRow("CR LF everywhere inside quotes")
        << header + line(1, kTitle9, "\"a\r\n\r\nb\"") + line(2, kTitle9, "\"\r\"") + line(3) << Costs{1, 2, 3}
        << Lines{2, 5, 7} << QStringList();
    // A record over lines that does not read whole is a line cut off: that
    // line is skipped, and the next read afresh.
    QTest::newRow("a bad record over two lines")
        << header + line(7, kTitle9, "\"a\r\nb\"").replace(",600,", ",x,") + line(2) << Costs{2} << Lines{4}
        << QStringList{u"2 "_s + unclosed, u"3 "_s + quoteInBare};
    QTest::newRow("cut inside quotes, then records") << header + cutInQuotes + "\r\n" + line(2) + line(3) << Costs{2, 3}
                                                     << Lines{3, 4} << QStringList{u"2 "_s + unclosed};
    QTest::newRow("cut inside quotes, quotes after")
        << header + cutInQuotes + "\r\n" + line(2, kTitle9, "\"a,b\"") + line(3, kTitle9, "\"\"\"\"") << Costs{2, 3}
        << Lines{3, 4} << QStringList{u"2 "_s + unclosed};
    QTest::newRow("cut inside quotes, a record begun on the line")
        << header + cutInQuotes + line(2) + line(3) << Costs{3} << Lines{3} << QStringList{u"2 "_s + unclosed};
    QTest::newRow("cut inside quotes, closed on the next line, too many fields")
        << header + "mini,\"x\r\n" + "y\"," + QByteArray("a,").repeated(40) + "a\r\n" + line(3) << Costs{3} << Lines{4}
        << QStringList{u"2 "_s + unclosed, u"3 "_s + quoteInBare};
    QTest::newRow("cut at the end of the file")
        << header + line(1) + cutInQuotes << Costs{1} << Lines{2} << QStringList{u"3 "_s + unclosed};
    // Fields are looked at 64 bytes at a time: a title of every length
    // brings every field, quote and line end to every place in them.
    QByteArray shifted = header;
    Costs costs;
    Lines lines;
    QStringList skipped;
    for (int length = 0; length <= 70; ++length) {
        const QByteArray title(length, 'x');
        const qsizetype first = 2 + 9 * length;
        shifted += line(length, kTitle9, title) + line(length, kTitle9, "\"" + title + ",\"\"\"")
                   + line(length, kTitle9, title + "\"q") + line(length, kTitle9, "\"" + title + "\"q")
                   + line(length, kTitle9, "\"" + title) + line(length, kTitle9, title + ",") + "\r"
                   + line(length, kCost, title) + "\n";
        if (length == 0) {
            // With no title before it, the third line's "q opens a quote
            // that the fifth line's closes: a record over three lines that
            // reads whole, as the writer could have written it.
            costs << 0 << 0 << 0;
            lines << first << first + 1 << first + 2;
        } else {
            costs << length << length;
            lines << first << first + 1;
            skipped << u"%1 "_s.arg(first + 2) + quoteInBare << u"%1 "_s.arg(first + 3) + afterQuote
                    << u"%1 "_s.arg(first + 4) + unclosed;
        }
        // (A value past 40 characters is shown shortened.)
        skipped << u"%1 項目が 36 個"_s.arg(first + 5)
                << u"%1 "_s.arg(first + 7)
                       + (length <= 40 ? costNoNumber.arg(QString::fromLatin1(title)) : u"費用（円）「xxxxxxxxxx"_s);
    }
    QTest::newRow("fields at every place, bare, quoted and broken") << shifted << costs << lines << skipped;
}

void TestStream::linesSkipped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<qint64>, costs);
    QFETCH(QList<qsizetype>, lines);
    QFETCH(QStringList, skipped);
    for (qsizetype piece : {0, 1, 2, 3, 5, 17, 64, 256}) {
        const Reading read = streamed(bytes, piece);
        const QString where = u"pieces of %1 bytes: "_s.arg(piece);
        QVERIFY2(costsOf(read) == costs, qPrintable(where + QString::number(read.records.size()) + u" records"_s));
        QVERIFY2(read.recordLines == lines, qPrintable(where + u"lines of the records"_s));
        QVERIFY2(skippedAsExpected(read.skipped, skipped), qPrintable(where + read.skipped.join(u" | "_s)));
    }
}

void TestStream::brokenFilesWhateverTheCuts()
{
    // The first lines of the fixture, and of a record of the second
    // version, each broken at random in 150 ways: the same records and
    // lines skipped in pieces of any size as all at once.
    QByteArray second = record::recordHeaderV2();
    for (int i = 0; i < 30; ++i)
        second += record::formatRecordV2(
            meetingV2(i, i % 3 ? u"課長"_s : u"部長,\"代理\""_s, i % 4 ? u"係長"_s : u"二行の\r\n役職"_s));
    for (quint64 seed = 1; seed <= 300; ++seed) {
        const QByteArray bytes = mutated(seed <= 150 ? fixture().left(6000) : second, seed);
        const Reading whole = streamed(bytes, 0);
        for (qsizetype piece : {1, 7, 300}) {
            const Reading read = streamed(bytes, piece);
            QVERIFY2(read == whole,
                     qPrintable(u"seed %1, pieces of %2 bytes: "_s.arg(seed).arg(piece) + difference(read, whole)));
        }
    }
}

void TestStream::negativeCosts_data()
{
    QTest::addColumn<QByteArray>("cost");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("value");

    QTest::newRow("below zero") << QByteArray("-1500") << true << qint64(-1500);
    QTest::newRow("zero") << QByteArray("0") << true << qint64(0);
    QTest::newRow("the least 64 bits hold") << QByteArray("-9223372036854775808") << true << qint64(LLONG_MIN);
    QTest::newRow("the most 64 bits hold") << QByteArray("9223372036854775807") << true << qint64(LLONG_MAX);
    QTest::newRow("past the least") << QByteArray("-9223372036854775809") << false << qint64(0);
    QTest::newRow("past the most") << QByteArray("9223372036854775808") << false << qint64(0);
    QTest::newRow("two minus signs") << QByteArray("--5") << false << qint64(0);
    QTest::newRow("a minus sign alone") << QByteArray("-") << false << qint64(0);
    QTest::newRow("a plus sign") << QByteArray("+5") << false << qint64(0);
    QTest::newRow("a minus sign after") << QByteArray("5-") << false << qint64(0);
    QTest::newRow("a blank first") << QByteArray(" -5") << false << qint64(0);
    QTest::newRow("a fraction") << QByteArray("-1.5") << false << qint64(0);
}

void TestStream::negativeCosts()
{
    QFETCH(QByteArray, cost);
    QFETCH(bool, read);
    QFETCH(qint64, value);
    QList<qint64> costs;
    QStringList skipped;
    record::RecordStream stream([&](const record::MeetingRecord& m, qsizetype) { costs << m.costYen; },
                                [&](const record::LineError& e) { skipped << skippedLine(e); });
    stream.feed(record::recordHeaderV1() + line(0, kCost, cost) + line(7));
    stream.finish();
    if (read) {
        QCOMPARE(costs, (QList<qint64>{value, 7}));
        QCOMPARE(skipped, QStringList());
    } else {
        QCOMPARE(costs, QList<qint64>{7});
        QCOMPARE(skipped, QStringList{u"2: 費用（円）「%1」が整数ではありません"_s.arg(QString::fromUtf8(cost))});
    }
}

void TestStream::longLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<qint64>>("costs"); // of the records read
    QTest::addColumn<QStringList>("skipped"); // "line: words of the reason"

    // Records here are some 150 bytes long, the header some 600; past 1000
    // a line is too long.
    const QByteArray header = record::recordHeaderV1();
    const QByteArray tooLong = "long," + QByteArray(1200, 'x');
    QTest::newRow("a long line between records")
        << header + line(1) + tooLong + "\r\n" + line(2) << QList<qint64>{1, 2} << QStringList{u"3: 長すぎ"_s};
    QTest::newRow("a long line with quotes and commas") << header + "\"a," + QByteArray(1200, '"') + "\r\n" + line(2)
                                                        << QList<qint64>{2} << QStringList{u"2: 長すぎ"_s};
    QTest::newRow("a long line ending in a lone CR")
        << header + tooLong + "\r" + line(2) << QList<qint64>{2} << QStringList{u"2: 長すぎ"_s};
    QTest::newRow("a long line at the end, without a line end")
        << header + line(1) + tooLong << QList<qint64>{1} << QStringList{u"3: 長すぎ"_s};
    QTest::newRow("a record just within reach")
        << header + line(1, kTitle9, QByteArray(1000 - line(1).size() + 2, 'T')) << QList<qint64>{1} << QStringList();
    QTest::newRow("a record just out of reach") << header + line(1, kTitle9, QByteArray(1000 - line(1).size() + 3, 'T'))
                                                << QList<qint64>{} << QStringList{u"2: 長すぎ"_s};
    // A quoted title over lines past the reach is read as a line cut off:
    // the line it begins on is skipped, and the next read afresh.
    QTest::newRow("a record over lines past reach")
        << header + line(1, kTitle9, "\"a\r\n" + QByteArray(900, 'b') + "\"") + line(2) << QList<qint64>{2}
        << QStringList{u"2: 途中で切れた"_s, u"3: 引用符"_s};
    QTest::newRow("a record over lines within reach")
        << header + line(1, kTitle9, "\"a\r\n" + QByteArray(700, 'b') + "\"") + line(2) << QList<qint64>{1, 2}
        << QStringList();
}

void TestStream::longLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<qint64>, costs);
    QFETCH(QStringList, skipped);
    for (qsizetype piece : {0, 1, 2, 64, 999, 1000, 1001}) {
        QList<qint64> costsRead;
        QStringList skippedRead;
        record::RecordStream stream([&](const record::MeetingRecord& m, qsizetype) { costsRead << m.costYen; },
                                    [&](const record::LineError& e) { skippedRead << skippedLine(e); }, 1000);
        const qsizetype step = piece > 0 ? piece : bytes.size();
        for (qsizetype at = 0; at < bytes.size(); at += step)
            stream.feed(QByteArrayView(bytes).sliced(at, qMin(step, bytes.size() - at)));
        stream.finish();
        const QString where = u"pieces of %1 bytes"_s.arg(piece);
        QVERIFY2(costsRead == costs, qPrintable(where));
        QVERIFY2(skippedRead.size() == skipped.size(), qPrintable(where + u": "_s + skippedRead.join(u" | "_s)));
        for (qsizetype i = 0; i < skipped.size(); ++i) {
            const QStringList parts = skipped[i].split(u' ');
            QVERIFY2(skippedRead[i].startsWith(parts[0]) && skippedRead[i].contains(parts[1]),
                     qPrintable(where + u": "_s + skippedRead[i]));
        }
    }
}

void TestStream::holdsNoMoreThanARecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("records");
    QTest::addColumn<qsizetype>("skipped");

    const QByteArray header = record::recordHeaderV1();
    QTest::newRow("4 MiB without a line end")
        << header + QByteArray(4 << 20, 'x') + "\r\n" + line(1) << qsizetype(1) << qsizetype(1);
    QTest::newRow("100,000 broken lines")
        << header + QByteArray("full,cut\r\n").repeated(100000) + line(1) << qsizetype(1) << qsizetype(100000);
    // Nothing after the cut line closes its quote: the stream gives up on
    // a record over lines at its reach, not at the end of the file.
    QTest::newRow("a line cut inside quotes, then 2 MiB of records")
        << header + line(0).left(140) + "\"部\r\n" + line(1).repeated(14000) << qsizetype(14000) << qsizetype(1);
}

void TestStream::holdsNoMoreThanARecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, records);
    QFETCH(qsizetype, skipped);
    constexpr qsizetype kReach = 64 * 1024;
    constexpr qsizetype kPiece = 16 * 1024;
    qsizetype mostHeld = 0;
    const Reading read = streamed(bytes, kPiece, kReach, &mostHeld);
    QCOMPARE(read.records.size(), records);
    QCOMPARE(read.skipped.size(), skipped);
    QVERIFY2(mostHeld <= kReach + kPiece, qPrintable(QString::number(mostHeld)));
}

void TestStream::readOnFromALine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("fixture") << fixture();
    // Every seventh line cut off, some inside quotes, one with its quote
    // closed lines later, and lines skipped for their values.
    QList<QByteArray> lines = fixture().left(30000).split('\n');
    for (qsizetype i = 3; i < lines.size(); i += 7)
        lines[i] = lines[i].left(20 + 13 * (i % 11)) + (i % 2 ? "\"部\r" : "\r");
    lines[40] = lines[40].replace(",full,", ",FULL,").replace("mini,", "MINI,");
    lines[60].insert(30, "\"x\r\ny\"");
    QTest::newRow("broken") << lines.join('\n');
}

void TestStream::readOnFromALine()
{
    // Wherever the stream holds nothing after a line end, a second stream
    // reading from there gives the rest: the same records and lines skipped,
    // numbered from that line.
    QFETCH(QByteArray, bytes);
    const Reading all = streamed(bytes, 0);
    int splits = 0;
    for (qsizetype at = bytes.indexOf('\n'); at >= 0 && at + 1 < bytes.size(); at = bytes.indexOf('\n', at + 1)) {
        Reading first;
        record::RecordStream stream(
            [&first](const record::MeetingRecord& m, qsizetype line) {
                first.records << m;
                first.recordLines << line;
            },
            [&first](const record::LineError& e) { first.skipped << skippedLine(e); });
        stream.feed(QByteArrayView(bytes).first(at + 1));
        const std::optional<qsizetype> here = stream.lineHere();
        if (!here)
            continue;
        ++splits;
        const Reading rest = streamed(QByteArrayView(bytes).sliced(at + 1), 0);
        Reading joined = first;
        joined.records += rest.records;
        for (qsizetype line : rest.recordLines)
            joined.recordLines << line + *here - 1;
        for (const QString& s : rest.skipped) {
            const qsizetype colon = s.indexOf(u':');
            joined.skipped << QString::number(s.left(colon).toLongLong() + *here - 1) + s.mid(colon);
        }
        QVERIFY2(joined == all,
                 qPrintable(u"from byte %1, line %2: "_s.arg(at + 1).arg(*here) + difference(joined, all)));
    }
    QVERIFY(splits > 100);
}

QTEST_GUILESS_MAIN(TestStream)
#include "tst_stream.moc"
