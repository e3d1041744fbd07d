// The bar chart: its size, a PNG with a bar per period whose heights follow
// the costs, an SVG that is well-formed XML holding the texts, and a file
// that cannot be written.

#include "known_meetings.h"
#include "report/chart.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using report::Grouping;

Q_DECLARE_METATYPE(report::Grouping)
Q_DECLARE_METATYPE(std::optional<report::ChartFormat>)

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

bool isBar(QRgb pixel)
{
    return pixel == qRgb(0x3a, 0x6e, 0xa8);
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 0x80;
}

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

QString writtenChart(const QString& path, const report::Summary& summary)
{
    const base::Result<void> written = report::writeChart(summary, path);
    return written.ok() ? QString() : written.problem().message;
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
    void cannotWrite();

private:
    QTemporaryDir dir_;
};

void TestChart::initTestCase()
{
    QVERIFY(dir_.isValid());
}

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

    QTest::newRow("months") << known::meetings() << Grouping::Month << QSize(960, 600);
    QTest::newRow("weeks") << known::meetings() << Grouping::Week << QSize(960, 600);
    QTest::newRow("40 days") << dailyMeetings(40) << Grouping::Day << QSize(2400, 600);
    QTest::newRow("200 days") << dailyMeetings(200) << Grouping::Day << QSize(2400, 600);
}

void TestChart::png()
{
    QFETCH(QList<record::MeetingRecord>, meetings);
    QFETCH(Grouping, grouping);
    QFETCH(QSize, size);

    const report::Summary summary = report::summarize(meetings, grouping);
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
    const report::Summary summary = report::summarize(known::meetings(), Grouping::Week);
    const QString path = dir_.filePath(u"chart.svg"_s);
    QCOMPARE(writtenChart(path, summary), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));

    QXmlStreamReader xml(&file);
    QString root;
    QString title;
    QString viewBox;
    QString texts; // every text drawn, in order
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root.isEmpty()) {
            root = xml.name().toString();
            viewBox = xml.attributes().value(u"viewBox"_s).toString();
        } else if (xml.name() == u"title"_s) {
            title = xml.readElementText();
        } else if (xml.name() == u"text"_s) {
            texts += xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(root, u"svg"_s);
    QCOMPARE(viewBox, u"0 0 960 600"_s);
    QCOMPARE(title, u"会議の費用（週ごと）"_s);
    // Drawn as text, not as outlines: the title, the axis, the periods, the
    // counts past target.
    for (const QString& part : {u"会議の費用（週ごと）"_s, u"0円"_s, u"2026-W01"_s, u"2026-W53"_s, u"2027-W01"_s,
                                u"超過 1"_s, u"超過 0"_s, u"会議 6 件"_s, u"3,855円"_s})
        QVERIFY2(texts.contains(part), qPrintable(part));
}

void TestChart::emptySvg()
{
    const report::Summary summary =
        report::summarize(known::meetings(), Grouping::Month, QDate(2030, 1, 1), QDate(2030, 12, 31));
    const QString path = dir_.filePath(u"empty.svg"_s);
    QCOMPARE(writtenChart(path, summary), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    QVERIFY(svg.contains(u"ありません"_s));
    QVERIFY(svg.contains(u"2030-01-01 から 2030-12-31 まで"_s));
}

void TestChart::cannotWrite()
{
    const report::Summary summary = report::summarize(known::meetings(), Grouping::Month);
    for (const QString& name : {u"no-folder/chart.png"_s, u"no-folder/chart.svg"_s}) {
        const QString path = dir_.filePath(name);
        const QString error = writtenChart(path, summary);
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }
}

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
