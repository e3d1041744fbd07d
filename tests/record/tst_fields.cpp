// A record split into fields: the lines that are easy to get wrong (quotes,
// doubled quotes, line ends inside quotes, a lone CR, empty fields, lines
// longer than the 64 bytes taken at a time), and the fast way of splitting
// against the plain one on the same lines, made up and from the fixture.

#include "record/fields.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using record::Shape;

// The fields kept, as their raw bytes, a doubled-quotes field marked by a
// leading '!'.
QByteArrayList keptFields(const record::Fields& fields, const record::Scan& scan)
{
    QByteArrayList kept;
    for (int i = 0; i < std::min(scan.fieldCount, record::kColumnsV2); ++i) {
        const record::Field& field = fields[std::size_t(i)];
        kept << (field.doubledQuotes ? "!" : "") + QByteArray(field.raw.data(), qsizetype(field.raw.size()));
    }
    return kept;
}

QString describe(const record::Scan& scan)
{
    return u"shape %1, %2 fields, %3 inner line ends, line ended %4, next %5"_s.arg(int(scan.shape))
        .arg(scan.fieldCount)
        .arg(scan.innerLineEnds)
        .arg(scan.lineEnded)
        .arg(scan.next);
}

// A made-up record: fields bare and quoted (holding commas, doubled quotes
// and line ends of every kind), now and then broken, and a line end.
QByteArray madeUpLine(quint64& seed)
{
    auto next = [&seed](quint64 bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return qsizetype((seed >> 33) % bound);
    };
    static const QByteArray kQuotedParts[] = {"a", "xyz", ",", "\"\"", "\r\n", "\n", "\r", "役職", ""};
    static const QByteArray kEnds[] = {"\r\n", "\n", "\r", ""};
    static const QByteArray kFaults[] = {"\"", "\"q", "\r", ",", "\n"};
    QByteArrayList fields;
    const qsizetype count = 1 + next(60);
    for (qsizetype i = 0; i < count; ++i) {
        if (next(3) == 0) {
            QByteArray quoted = "\"";
            for (qsizetype parts = next(6); parts > 0; --parts)
                quoted += kQuotedParts[next(std::size(kQuotedParts))];
            fields << quoted + "\"";
        } else {
            fields << QByteArray(next(24), char('a' + next(26)));
        }
    }
    QByteArray line = fields.join(',');
    if (next(4) == 0)
        line.insert(next(line.size() + 1), kFaults[next(std::size(kFaults))]);
    return line + kEnds[next(std::size(kEnds))];
}

} // namespace

class TestFields : public QObject {
    Q_OBJECT

private slots:
    void trickyLines_data();
    void trickyLines();
    void fastAsPlain();
};

void TestFields::trickyLines_data()
{
    QTest::addColumn<QByteArray>("line"); // what the record begins with, and where the data ends
    QTest::addColumn<bool>("acrossLines");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QByteArrayList>("fields"); // for a whole record
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<int>("innerLineEnds");
    QTest::addColumn<bool>("lineEnded");
    QTest::addColumn<int>("next");

    const int whole = int(Shape::Whole);
    QTest::newRow("bare fields") << QByteArray("a,bc,d\r\n") << false << whole << QByteArrayList{"a", "bc", "d"} << 3
                                 << 0 << true << 8;
    QTest::newRow("empty fields") << QByteArray(",,\n") << false << whole << QByteArrayList{"", "", ""} << 3 << 0
                                  << true << 3;
    QTest::newRow("an empty quoted field")
        << QByteArray("\"\",x\n") << false << whole << QByteArrayList{"", "x"} << 2 << 0 << true << 5;
    QTest::newRow("a comma in quotes") << QByteArray("\"a,b\",c\r\n") << false << whole << QByteArrayList{"a,b", "c"}
                                       << 2 << 0 << true << 9;
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",x\n") << false << whole
                                    << QByteArrayList{"!say \"\"hi\"\"", "x"} << 2 << 0 << true << 15;
    QTest::newRow("only a doubled quote")
        << QByteArray("\"\"\"\"\r\n") << false << whole << QByteArrayList{"!\"\""} << 1 << 0 << true << 6;
    QTest::newRow("CR LF inside quotes, across lines")
        << QByteArray("\"a\r\nb\",c\r\nz") << true << whole << QByteArrayList{"a\r\nb", "c"} << 2 << 1 << true << 10;
    QTest::newRow("CR LF inside quotes, on one line")
        << QByteArray("x,\"a\r\nb\",c\r\nz") << false << int(Shape::UnclosedQuote) << QByteArrayList() << 1 << 0 << true
        << 6;
    QTest::newRow("a lone CR ends a line")
        << QByteArray("a,b\rc,d") << false << whole << QByteArrayList{"a", "b"} << 2 << 0 << true << 4;
    QTest::newRow("a lone CR inside quotes, across lines")
        << QByteArray("\"a\rb\"\r") << true << whole << QByteArrayList{"a\rb"} << 1 << 1 << true << 6;
    QTest::newRow("a CR before the data ends")
        << QByteArray("a,b\r") << false << whole << QByteArrayList{"a", "b"} << 2 << 0 << true << 4;
    QTest::newRow("no line end") << QByteArray("a,b") << false << whole << QByteArrayList{"a", "b"} << 2 << 0 << false
                                 << 3;
    QTest::newRow("a quote in a bare field") << QByteArray("ab\"c,d\r\nx") << false << int(Shape::QuoteInBareField)
                                             << QByteArrayList() << 0 << 0 << true << 8;
    QTest::newRow("text after a closing quote") << QByteArray("x,\"a\"b,c\nx") << false << int(Shape::TextAfterQuote)
                                                << QByteArrayList() << 1 << 0 << true << 9;
    QTest::newRow("a quote unclosed at the end of the data")
        << QByteArray("a,\"bc") << true << int(Shape::UnclosedQuote) << QByteArrayList() << 1 << 0 << false << 5;
    const QByteArray longField(100, 'x');
    QTest::newRow("a line longer than a vector")
        << QByteArray("abc,").repeated(48) + "abc\r\n"
        << false << whole << QByteArrayList(49, "abc") << 49 << 0 << true << 197;
    QTest::newRow("a quoted field longer than a vector")
        << "\"" + longField + "\",y\n"
        << false << whole << QByteArrayList{longField, "y"} << 2 << 0 << true << 105;
    QTest::newRow("more quoted fields than the fast way keeps")
        << QByteArray("\"q\",").repeated(20) + "z\n"
        << false << whole << QByteArrayList(20, "q") + QByteArrayList{"z"} << 21 << 0 << true << 82;
    QByteArrayList kept(49, "a");
    QTest::newRow("more fields than a record has") << QByteArray("a,").repeated(60) + "a\n"
                                                   << false << whole << kept << 61 << 0 << true << 122;
}

void TestFields::trickyLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, acrossLines);
    QFETCH(int, shape);
    QFETCH(QByteArrayList, fields);
    QFETCH(int, fieldCount);
    QFETCH(int, innerLineEnds);
    QFETCH(bool, lineEnded);
    QFETCH(int, next);
    const record::Scan expected{Shape(shape), fieldCount, innerLineEnds, lineEnded, std::size_t(next)};
    // As the data, and at a place within longer data with the next line
    // after it (where the fast way has its 64 bytes to look at), when what
    // follows cannot change it.
    QList<QByteArray> data{line};
    if (lineEnded && !line.endsWith('\r'))
        data << "z,\"q\"\r\n" + line + QByteArray(130, 'n');
    for (const QByteArray& bytes : data) {
        const std::size_t at = bytes == line ? 0 : 7;
        const record::Bytes view(bytes.data(), std::size_t(bytes.size()));
        record::Fields split;
        for (const bool fast : {true, false}) {
            const record::Scan scan = fast ? record::scanRecord(view, at, acrossLines, split)
                                           : record::scanRecordByBytes(view, at, acrossLines, split);
            const record::Scan moved{expected.shape, expected.fieldCount, expected.innerLineEnds, expected.lineEnded,
                                     expected.next + at};
            const QString where = (fast ? u"scanRecord"_s : u"by bytes"_s) + u" at %1: "_s.arg(at);
            QVERIFY2(scan == moved, qPrintable(where + describe(scan)));
            if (scan.shape == Shape::Whole)
                QCOMPARE(keptFields(split, scan), fields);
        }
    }
}

void TestFields::fastAsPlain()
{
    // Made-up records one after another, and every line of the fixture, each
    // split both ways, on one line and across lines: the same scan, and the
    // same fields for a whole record.
    QByteArray bytes;
    quint64 seed = 7;
    for (int i = 0; i < 3000; ++i)
        bytes += madeUpLine(seed);
    QFile fixture(QStringLiteral(FIXTURES) + u"/meetings.csv"_s);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    bytes += fixture.readAll();
    const record::Bytes view(bytes.data(), std::size_t(bytes.size()));
    int fastTaken = 0;
    record::Fields scratch;
    for (std::size_t at = 0; at < view.size(); at = record::scanRecordByBytes(view, at, false, scratch).next) {
        for (const bool acrossLines : {false, true}) {
            record::Fields plainFields;
            record::Fields fastFields;
            const record::Scan plain = record::scanRecordByBytes(view, at, acrossLines, plainFields);
            const record::Scan fast = record::scanRecord(view, at, acrossLines, fastFields);
            const QString where = u"at byte %1, across lines %2: "_s.arg(at).arg(acrossLines);
            QVERIFY2(fast == plain, qPrintable(where + describe(fast) + u" | by bytes "_s + describe(plain)));
            if (plain.shape == Shape::Whole)
                QVERIFY2(keptFields(fastFields, fast) == keptFields(plainFields, plain), qPrintable(where));
#if defined(__SSE2__)
            record::Fields wholeLineFields;
            record::Scan wholeLine;
            fastTaken += record::scanWholeLine(view, at, acrossLines, wholeLineFields, wholeLine) ? 1 : 0;
#endif
        }
    }
#if defined(__SSE2__)
    // The fast way took most of them (and was looked at, not passed by).
    QVERIFY2(fastTaken > 3000, qPrintable(QString::number(fastTaken)));
#endif
}

QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
