#pragma once

// The report's bar chart: the cost of each period on a time axis (the
// periods without meetings stand there too, as empty places), a yen axis,
// each bar's total over it, the period names under the bars and how many
// of each period's meetings ran past their target. Drawn with QPainter into
// a PNG image or an SVG file; needs a QGuiApplication (for the fonts),
// which never shows a window.

#include "base/result.h"
#include "report/summary.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace report {

enum class ChartFormat { Png, Svg };

// From the file name's extension (.png or .svg, in any case); nullopt for any other.
std::optional<ChartFormat> chartFormat(const QString& path);

// The extensions of the formats this build draws, as the help and the
// messages name them: ".png か .svg", or ".png" where Qt SVG is not there
// (the Windows build).
QString chartExtensions();

// Whether the chart can be written to path in the format its name says;
// the problem's message is in Japanese and names the file.
base::Result<void> checkChartFormat(const QString& path);

// The places on the chart's time axis: every period from the first with
// meetings to the last, those without meetings included; 0 for none.
qint64 chartPeriods(const Summary& summary);

// The chart's size in pixels for a number of periods: 600 high, 72 wide a
// period plus the margins, at least 960 and at most 2400 wide.
QSize chartSize(qint64 periods);

// How crowded the chart is, and so what it draws.
struct ChartMarks {
    enum class Totals { Across, Upright, None }; // each bar's total over it: level, turned upright, or not at all
    enum class Past { Words, Numbers, Signs };   // past target: "超過 3", "3", or a sign over the bar
    Totals totals = Totals::Across;
    Past past = Past::Words;
};

// What a chart of the summary on a picture of that width draws.
ChartMarks chartMarks(const Summary& summary, QSize size);

// The notes at the foot of the chart, one for each kind of mark it draws.
QStringList chartLegend(const Summary& summary, const ChartMarks& marks);

// Draws the chart on a painter whose device is size large.
void paintChart(QPainter& painter, QSize size, const Summary& summary);

// Writes the chart to path, whole or not at all, in the format its name
// says: a missing file is made, a regular file is replaced only once the
// new chart is written whole; anything else at the path (a link, a folder,
// a FIFO, a device) is refused. The problem's message is in Japanese and
// names the file.
base::Result<void> writeChart(const Summary& summary, const QString& path);

// The application the chart needs (on Linux the program puts it on the
// offscreen platform unless QT_QPA_PLATFORM names another). Qt's note that XDG_RUNTIME_DIR is unset
// (under cron or ssh) is left out while the platform starts: the chart needs
// no runtime folder. Every other message goes through as ever.
std::unique_ptr<QGuiApplication> chartApplication(int& argc, char** argv);

} // namespace report
