// The bar chart: its size, a PNG with a bar per period whose heights follow
// the costs, an SVG that is well-formed XML holding the texts, the periods
// without meetings kept on the time axis, bars below zero, a legend true to
// what is drawn however crowded the chart, and the file: written whole,
// never into a FIFO or a device.

#include "known_meetings.h"
#include "summarized.h"
#include "report/chart.h"
#include "report/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <climits>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using report::Grouping;

Q_DECLARE_METATYPE(report::Grouping)
Q_DECLARE_METATYPE(std::optional<report::ChartFormat>)
Q_DECLARE_METATYPE(report::ChartMarks::Totals)
Q_DECLARE_METATYPE(report::ChartMarks::Past)

namespace {

// A meeting a day for a number of days, the cost growing by a yen a day.
QList<record::MeetingRecord> dailyMeetings(int days)
{
    QList<record::MeetingRecord> meetings;
    for (int i = 0; i < days; ++i) {
        const QDate date = QDate(2026, 1, 1).addDays(i);
        meetings << known::meeting(date.year(), date.month(), date.day(), 10, 0, 9 * 60, 50000 + i, 1800, 30,
                                   i % 3 == 0);
    }
    return meetings;
}

bool isBar(QRgb pixel) { return pixel == qRgb(0x3a, 0x6e, 0xa8); }

bool isDark(QRgb pixel) { return qGray(pixel) < 0x80; }

// The row of the x axis: the lowest row dark across most of the width.
int axisRow(const QImage& image)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += isDark(image.pixel(x, y));
        if (dark > image.width() * 6 / 10)
            return y;
    }
    return -1;
}

// The heights of the bars, left to right, measured up from just above the axis.
QList<int> barHeights(const QImage& image)
{
    const int y = axisRow(image) - 1;
    QList<int> heights;
    for (int x = 0; x < image.width(); ++x) {
        if (!isBar(image.pixel(x, y)) || (x > 0 && isBar(image.pixel(x - 1, y))))
            continue;
        int run = x;
        while (run < image.width() && isBar(image.pixel(run, y)))
            ++run;
        const int centre = (x + run) / 2;
        int top = y;
        while (top > 0 && isBar(image.pixel(centre, top - 1)))
            --top;
        heights << y - top + 1;
    }
    return heights;
}

// The left and right ends of the bars, left to right, along the row just
// above the zero line.
QList<std::pair<int, int>> barSpans(const QImage& image, int row)
{
    QList<std::pair<int, int>> spans;
    for (int x = 0; x < image.width(); ++x) {
        if (!isBar(image.pixel(x, row)) || (x > 0 && isBar(image.pixel(x - 1, row))))
            continue;
        int end = x;
        while (end + 1 < image.width() && isBar(image.pixel(end + 1, row)))
            ++end;
        spans << std::pair(x, end);
    }
    return spans;
}

QString writtenChart(const QString& path, const report::Summary& summary)
{
    const base::Result<void> written = report::writeChart(summary, path);
    return written.ok() ? QString() : written.problem().message;
}

// A meeting on the 5th of a month of 2026, at a cost.
record::MeetingRecord onThe5th(int month, qint64 cost, bool past = false)
{
    return known::meeting(2026, month, 5, 10, 0, 9 * 60, cost, 1800, 30, past);
}

// What an SVG chart draws, read back: its texts, and the shapes by colour
// and font of the group they stand in. A text is written in runs of one
// script each ("会議" "の" "費用（月" ...), so texts are compared joined.
struct Drawn {
    QString root;
    QString viewBox;
    QString title;
    QStringList runs;   // every run of text, in order
    QString texts;      // all of them joined
    QString totals;     // the runs in the totals' font, joined
    QString pastCounts; // the runs in the past-target font, joined
    int bars = 0;       // rectangles in the bars' colour
    int signs = 0;      // shapes (not texts) in the past-target colour
    QString error;
};

Drawn readSvg(const QString& path)
{
    Drawn drawn;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        drawn.error = u"cannot open"_s;
        return drawn;
    }
    QXmlStreamReader xml(&file);
    QList<QXmlStreamAttributes> groups;
    auto inGroup = [&groups](const QString& name, const QString& value) {
        return !groups.isEmpty() && groups.last().value(name) == value;
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"g"_s) {
            groups.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (drawn.root.isEmpty()) {
            drawn.root = xml.name().toString();
            drawn.viewBox = xml.attributes().value(u"viewBox"_s).toString();
        } else if (xml.name() == u"g"_s) {
            groups << xml.attributes();
        } else if (xml.name() == u"title"_s) {
            drawn.title = xml.readElementText();
        } else if (xml.name() == u"text"_s) {
            const bool total = inGroup(u"font-size"_s, u"12"_s);
            const bool past = inGroup(u"font-size"_s, u"13"_s) && inGroup(u"font-weight"_s, u"700"_s);
            const QString text = xml.readElementText();
            drawn.runs << text;
            drawn.texts += text;
            if (total)
                drawn.totals += text;
            if (past)
                drawn.pastCounts += text;
        } else if (xml.name() == u"rect"_s && inGroup(u"fill"_s, u"#3a6ea8"_s)) {
            ++drawn.bars;
        } else if (xml.name() == u"path"_s && inGroup(u"fill"_s, u"#b83227"_s)) {
            ++drawn.signs;
        }
    }
    if (xml.hasError())
        drawn.error = xml.errorString();
    return drawn;
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void sizes_data();
    void sizes();
    void png_data();
    void png();
    void svg();
    void emptySvg();
    void emptyPeriodsKept();
    void belowZero();
    void marksAsTheLegendSays_data();
    void marksAsTheLegendSays();
    void cannotWrite();
    void onlyOverARegularFile_data();
    void onlyOverARegularFile();
    void replacedWhole();
    void aLinkIsRefused();

private:
    QTemporaryDir dir_;
};

void TestChart::initTestCase() { QVERIFY(dir_.isValid()); }

void TestChart::formats_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<report::ChartFormat>>("format");

    QTest::newRow("png") << u"a.png"_s << std::optional(report::ChartFormat::Png);
    QTest::newRow("PNG") << u"/x/グラフ.PNG"_s << std::optional(report::ChartFormat::Png);
    QTest::newRow("svg") << u"a.svg"_s << std::optional(report::ChartFormat::Svg);
    QTest::newRow("Svg") << u"a.Svg"_s << std::optional(report::ChartFormat::Svg);
    QTest::newRow("jpg") << u"a.jpg"_s << std::optional<report::ChartFormat>();
    QTest::newRow("no dot") << u"png"_s << std::optional<report::ChartFormat>();
    QTest::newRow("png inside") << u"a.png.txt"_s << std::optional<report::ChartFormat>();
}

void TestChart::formats()
{
    QFETCH(QString, path);
    QFETCH(std::optional<report::ChartFormat>, format);
    QCOMPARE(report::chartFormat(path), format);
}

void TestChart::sizes_data()
{
    QTest::addColumn<int>("periods");
    QTest::addColumn<QSize>("size");

    QTest::newRow("none") << 0 << QSize(960, 600);
    QTest::newRow("ten") << 10 << QSize(960, 600);
    QTest::newRow("twelve months") << 12 << QSize(1104, 600);
    QTest::newRow("thirty") << 30 << QSize(2400, 600);
    QTest::newRow("a year of days") << 365 << QSize(2400, 600);
}

void TestChart::sizes()
{
    QFETCH(int, periods);
    QFETCH(QSize, size);
    QCOMPARE(report::chartSize(periods), size);
}

void TestChart::png_data()
{
    QTest::addColumn<QList<record::MeetingRecord>>("meetings");
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QSize>("size");

    // From 2025-12 to 2027-01 and from 2026-W01 to 2027-W01, every period
    // between has its place.
    QTest::newRow("months") << known::meetings() << Grouping::Month << QSize(1248, 600);
    QTest::newRow("weeks") << known::meetings() << Grouping::Week << QSize(2400, 600);
    QTest::newRow("40 days") << dailyMeetings(40) << Grouping::Day << QSize(2400, 600);
    QTest::newRow("200 days") << dailyMeetings(200) << Grouping::Day << QSize(2400, 600);
}

void TestChart::png()
{
    QFETCH(QList<record::MeetingRecord>, meetings);
    QFETCH(Grouping, grouping);
    QFETCH(QSize, size);

    const report::Summary summary = summarized(meetings, grouping);
    const QString path = dir_.filePath(u"chart.png"_s);
    QCOMPARE(writtenChart(path, summary), QString());
    QImage image;
    QVERIFY(image.load(path, "PNG"));
    QCOMPARE(image.size(), size);

    // Not blank: the title's ink near the top, in the middle.
    int ink = 0;
    for (int y = 16; y < 60; ++y)
        for (int x = size.width() / 3; x < 2 * size.width() / 3; ++x)
            ink += isDark(image.pixel(x, y));
    QVERIFY2(ink > 300, qPrintable(QString::number(ink)));

    // A bar for every period, in the periods' order, as high as its cost
    // (to within the rounding of the bars' ends).
    const QList<int> heights = barHeights(image);
    QCOMPARE(heights.size(), summary.periods.size());
    qint64 highest = 0;
    for (const report::Totals& t : summary.periods)
        highest = std::max(highest, t.costYen);
    const int tallest = *std::max_element(heights.begin(), heights.end());
    for (qsizetype i = 0; i < heights.size(); ++i) {
        const double expected = double(tallest) * double(summary.periods[i].costYen) / double(highest);
        QVERIFY2(std::abs(heights[i] - expected) <= 2.0,
                 qPrintable(u"bar %1: %2 px, expected %3"_s.arg(i).arg(heights[i]).arg(expected)));
    }
}

void TestChart::svg()
{
    // Meetings A, B and C: 2025-12 and 2026-01.
    const report::Summary summary = summarized(known::meetings(), Grouping::Month, QDate(2025, 12, 1),
                                               QDate(2026, 1, 31));
    const QString path = dir_.filePath(u"chart.svg"_s);
    QCOMPARE(writtenChart(path, summary), QString());
    const Drawn drawn = readSvg(path);
    QCOMPARE(drawn.error, QString());
    QCOMPARE(drawn.root, u"svg"_s);
    QCOMPARE(drawn.viewBox, u"0 0 960 600"_s);
    QCOMPARE(drawn.title, u"会議の費用（月ごと）"_s);
    // Drawn as text, not as outlines: the title, the axis, the periods, each
    // bar's total and how many ran past their target (C's flag without a
    // target does not count), the facts.
    for (const QString& part : {u"会議の費用（月ごと）"_s, u"0円"_s, u"2025-12"_s, u"2026-01"_s, u"超過 1"_s,
                                u"超過 0"_s, u"会議 3 件"_s, u"3,833円"_s})
        QVERIFY2(drawn.texts.contains(part), qPrintable(part));
    QCOMPARE(drawn.totals, u"1,000円2,833円"_s);
    QCOMPARE(drawn.pastCounts, u"超過 0超過 1"_s);
    QCOMPARE(drawn.bars, 2);
}

void TestChart::emptySvg()
{
    const report::Summary summary = summarized(known::meetings(), Grouping::Month, QDate(2030, 1, 1),
                                               QDate(2030, 12, 31));
    const QString path = dir_.filePath(u"empty.svg"_s);
    QCOMPARE(writtenChart(path, summary), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    QVERIFY(svg.contains(u"ありません"_s));
    QVERIFY(svg.contains(u"2030-01-01 から 2030-12-31 まで"_s));
}

void TestChart::emptyPeriodsKept()
{
    // May and November: June to October stand between them, empty.
    const report::Summary summary = summarized({onThe5th(5, 3000), onThe5th(11, 2000), onThe5th(11, 1000, true)},
                                               Grouping::Month);
    QCOMPARE(report::chartPeriods(summary), 7);

    const QString svgPath = dir_.filePath(u"gaps.svg"_s);
    QCOMPARE(writtenChart(svgPath, summary), QString());
    const Drawn drawn = readSvg(svgPath);
    QStringList months;
    for (const QString& run : drawn.runs)
        if (run.startsWith(u"2026-"_s))
            months << run;
    QCOMPARE(months, (QStringList{u"2026-05"_s, u"2026-06"_s, u"2026-07"_s, u"2026-08"_s, u"2026-09"_s, u"2026-10"_s,
                                  u"2026-11"_s}));
    QCOMPARE(drawn.totals, u"3,000円0円0円0円0円0円3,000円"_s);
    QCOMPARE(drawn.pastCounts, u"超過 0超過 1"_s); // the empty months have none
    QCOMPARE(drawn.bars, 2);

    // In the picture, six places apart: the first bar in the first place,
    // the second in the last, by the right end of the plot.
    const QString pngPath = dir_.filePath(u"gaps.png"_s);
    QCOMPARE(writtenChart(pngPath, summary), QString());
    QImage image;
    QVERIFY(image.load(pngPath, "PNG"));
    const QList<std::pair<int, int>> spans = barSpans(image, axisRow(image) - 1);
    QCOMPARE(spans.size(), 2);
    const double first = (spans[0].first + spans[0].second) / 2.0;
    const double last = (spans[1].first + spans[1].second) / 2.0;
    const double place = (last - first) / 6;
    const double plotRight = image.width() - 36;
    QVERIFY2(std::abs(last + place / 2 - plotRight) <= 2, qPrintable(u"%1 %2"_s.arg(first).arg(last)));
}

void TestChart::belowZero()
{
    // A cost table may hold negative costs: a month below zero has its bar
    // under the zero line, its total under the bar.
    const report::Summary summary = summarized({onThe5th(1, 3000), onThe5th(2, -1500), onThe5th(3, 500)},
                                               Grouping::Month);
    const QString pngPath = dir_.filePath(u"below.png"_s);
    QCOMPARE(writtenChart(pngPath, summary), QString());
    QImage image;
    QVERIFY(image.load(pngPath, "PNG"));
    const int zero = axisRow(image); // the one dark line across: zero
    const QList<std::pair<int, int>> above = barSpans(image, zero - 2);
    const QList<std::pair<int, int>> below = barSpans(image, zero + 2);
    QCOMPARE(above.size(), 2);
    QCOMPARE(below.size(), 1);
    QVERIFY(below[0].first > above[0].second && below[0].second < above[1].first); // the middle one
    int bottom = zero + 2;
    const int x = (below[0].first + below[0].second) / 2;
    while (isBar(image.pixel(x, bottom + 1)))
        ++bottom;
    const int top = [&] {
        int y = zero - 2;
        const int x0 = (above[0].first + above[0].second) / 2;
        while (isBar(image.pixel(x0, y - 1)))
            --y;
        return y;
    }();
    // Half as far down as the first goes up.
    QVERIFY2(std::abs(2.0 * (bottom - zero) - (zero - top)) <= 3,
             qPrintable(u"%1 %2 %3"_s.arg(top).arg(zero).arg(bottom)));

    const QString svgPath = dir_.filePath(u"below.svg"_s);
    QCOMPARE(writtenChart(svgPath, summary), QString());
    const Drawn drawn = readSvg(svgPath);
    QCOMPARE(drawn.totals, u"3,000円-1,500円500円"_s);
    QVERIFY(drawn.runs.contains(u"-2,000円"_s)); // the axis goes below zero
    QVERIFY(drawn.texts.contains(u"棒の先の金額: 期間の費用の合計"_s));
}

void TestChart::marksAsTheLegendSays_data()
{
    QTest::addColumn<QList<record::MeetingRecord>>("meetings");
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<report::ChartMarks::Totals>("totals");
    QTest::addColumn<report::ChartMarks::Past>("past");

    using Totals = report::ChartMarks::Totals;
    using Past = report::ChartMarks::Past;
    QList<record::MeetingRecord> neverPast = dailyMeetings(200);
    for (record::MeetingRecord& m : neverPast)
        m.pastTarget = false;
    QList<record::MeetingRecord> costly;
    for (int month = 1; month <= 12; ++month)
        costly << onThe5th(month, 900000 + month, month % 2 == 0) << onThe5th(month, 900000, true);
    QList<record::MeetingRecord> huge{known::meeting(2026, 1, 5, 10, 0, 0, LLONG_MAX, 60, 15, true),
                                      known::meeting(2026, 3, 5, 10, 0, 0, LLONG_MIN, 60, 15, false)};

    QTest::newRow("months with empty ones: totals level, past in words")
        << known::meetings() << Grouping::Month << Totals::Across << Past::Words;
    QTest::newRow("40 days") << dailyMeetings(40) << Grouping::Day << Totals::Across << Past::Words;
    QTest::newRow("a year of weeks: totals upright")
        << dailyMeetings(365) << Grouping::Week << Totals::Upright << Past::Words;
    QTest::newRow("100 days: totals upright, past in numbers")
        << dailyMeetings(100) << Grouping::Day << Totals::Upright << Past::Numbers;
    QTest::newRow("200 days: signs, no totals") << dailyMeetings(200) << Grouping::Day << Totals::None << Past::Signs;
    QTest::newRow("200 days, none past: no sign") << neverPast << Grouping::Day << Totals::None << Past::Signs;
    QTest::newRow("a year of costly months") << costly << Grouping::Month << Totals::Across << Past::Words;
    QTest::newRow("sums at the ends of 64 bits") << huge << Grouping::Month << Totals::Across << Past::Words;
}

void TestChart::marksAsTheLegendSays()
{
    // However crowded, what the legend explains is drawn, and what is not
    // drawn has no note.
    QFETCH(QList<record::MeetingRecord>, meetings);
    QFETCH(Grouping, grouping);
    QFETCH(report::ChartMarks::Totals, totals);
    QFETCH(report::ChartMarks::Past, past);
    const report::Summary summary = summarized(meetings, grouping);
    const QSize size = report::chartSize(report::chartPeriods(summary));
    const report::ChartMarks marks = report::chartMarks(summary, size);
    QCOMPARE(marks.totals, totals);
    QCOMPARE(marks.past, past);

    const QString path = dir_.filePath(u"marks.svg"_s);
    QCOMPARE(writtenChart(path, summary), QString());
    const Drawn drawn = readSvg(path);
    QCOMPARE(drawn.error, QString());
    const QStringList notes = report::chartLegend(summary, marks);
    for (const QString& note : notes)
        QVERIFY2(drawn.texts.contains(note), qPrintable(note));
    const QString legend = notes.join(u'|');

    // A total over every place (0円 over an empty one), or none and no note
    // of them.
    if (totals == report::ChartMarks::Totals::None) {
        QCOMPARE(drawn.totals, QString());
        QVERIFY(!legend.contains(u"金額"_s));
    } else {
        QString expected;
        qsizetype next = 0;
        for (qint64 place = 0; place < report::chartPeriods(summary); ++place) {
            const bool held = summary.periods[next].index - summary.periods.first().index == place;
            expected += report::groupedYen(held ? summary.periods[next++].costYen : 0);
        }
        QCOMPARE(drawn.totals, expected);
        QVERIFY(legend.contains(u"金額"_s));
    }

    // Past target: a count over every bar, or a sign over every bar with
    // meetings past their target, each with its note; no note without them.
    qsizetype withPast = 0;
    QString counts;
    for (const report::Totals& t : summary.periods) {
        withPast += t.pastTarget > 0 ? 1 : 0;
        counts += (past == report::ChartMarks::Past::Words ? u"超過 %1"_s : u"%1"_s).arg(t.pastTarget);
    }
    switch (past) {
    case report::ChartMarks::Past::Words:
    case report::ChartMarks::Past::Numbers:
        QCOMPARE(drawn.pastCounts, counts);
        QCOMPARE(drawn.signs, 0);
        QVERIFY(legend.contains(u"目標時間を超えた会議の数"_s));
        break;
    case report::ChartMarks::Past::Signs:
        QCOMPARE(drawn.pastCounts, QString());
        QCOMPARE(drawn.signs, withPast);
        QCOMPARE(legend.contains(u"▼"_s), withPast > 0);
        QVERIFY(!legend.contains(u"会議の数"_s));
        break;
    }
}

void TestChart::cannotWrite()
{
    const report::Summary summary = summarized(known::meetings(), Grouping::Month);
    for (const QString& name : {u"no-folder/chart.png"_s, u"no-folder/chart.svg"_s}) {
        const QString path = dir_.filePath(name);
        const QString error = writtenChart(path, summary);
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }
}

void TestChart::onlyOverARegularFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("a FIFO") << u"fifo"_s << u"名前付きパイプ（FIFO）"_s;
    // A link is refused whatever it leads to: the report writes nowhere
    // that whoever made the link chose.
    QTest::newRow("a link to a FIFO") << u"link to fifo"_s << u"リンクです"_s;
    QTest::newRow("a link to a device") << u"link to /dev/null"_s << u"リンクです"_s;
    QTest::newRow("a folder") << u"folder"_s << u"フォルダー"_s;
}

void TestChart::onlyOverARegularFile()
{
    QFETCH(QString, what);
    QFETCH(QString, errorPart);
    const QString folder = dir_.filePath(u"targets/"_s + QString(what).replace(u'/', u'_'));
    QVERIFY(QDir().mkpath(folder));
    const QString fifo = folder + u"/pipe"_s;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString path = folder + u"/chart.png"_s;
    if (what == u"fifo"_s)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (what == u"link to fifo"_s)
        QVERIFY(QFile::link(fifo, path));
    else if (what == u"link to /dev/null"_s)
        QVERIFY(QFile::link(u"/dev/null"_s, path));
    else
        QVERIFY(QDir().mkpath(path));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);

    const QString error = writtenChart(path, summarized(known::meetings(), Grouping::Month));
    QVERIFY2(error.contains(path) && error.contains(errorPart), qPrintable(error));
    // Left as it was, and nothing left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void TestChart::replacedWhole()
{
    // An earlier chart is replaced whole, keeping its permissions, and no
    // temporary file is left beside it.
    const QString folder = dir_.filePath(u"replaced"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/chart.png"_s;
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QVERIFY(old.write("not yet a chart") > 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QCOMPARE(writtenChart(path, summarized(known::meetings(), Grouping::Month)), QString());
    QImage image;
    QVERIFY(image.load(path, "PNG"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"chart.png"_s});
}

void TestChart::aLinkIsRefused()
{
    // A link at the path, even to a file the user could write, is refused
    // with a message that says so; what it leads to stays as it was.
    const QString folder = dir_.filePath(u"linked"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + u"/someone-elses.txt"_s;
    const QString link = folder + u"/chart.png"_s;
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QVERIFY(old.write("not a chart") > 0);
    }
    QVERIFY(QFile::link(target, link));
    for (const QString& format : {u"png"_s, u"svg"_s}) {
        const QString path = format == u"png"_s ? link : folder + u"/chart.svg"_s;
        if (format == u"svg"_s)
            QVERIFY(QFile::link(target, path));
        const QString error = writtenChart(path, summarized(known::meetings(), Grouping::Month));
        QVERIFY2(error.contains(path) && error.contains(u"リンクです"_s), qPrintable(error));
        QVERIFY(QFileInfo(path).isSymLink());
    }
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("not a chart"));
}

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
