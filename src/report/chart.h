#pragma once

// The report's bar chart: the cost of each period, a yen axis, the period
// names under the bars and, on each bar, how many of its meetings ran past
// their target. Drawn with QPainter into a PNG image or an SVG file; needs a
// QGuiApplication (for the fonts), which may run on the offscreen platform.

#include "base/result.h"
#include "report/summary.h"

#include <QPainter>
#include <QSize>
#include <QString>

#include <optional>

namespace report {

enum class ChartFormat { Png, Svg };

// From the file name's extension (.png or .svg, in any case); nullopt for any other.
std::optional<ChartFormat> chartFormat(const QString& path);

// The chart's size in pixels for a number of periods: 600 high, 72 wide a
// period plus the margins, at least 960 and at most 2400 wide.
QSize chartSize(qsizetype periods);

// Draws the chart on a painter whose device is size large.
void paintChart(QPainter& painter, QSize size, const Summary& summary);

// Writes the chart to path, whole or not at all, in the format its name
// says. The problem's message is in Japanese and names the file.
base::Result<void> writeChart(const Summary& summary, const QString& path);

} // namespace report
