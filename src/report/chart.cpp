#include "report/chart.h"

#include "base/file_access.h"
#include "base/text.h"
#include "meter/texts.h"
#include "report/calendar.h"
#include "report/tables.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPolygonF>
#if MILTOA_CHART_SVG
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace report {

namespace {

base::Problem cannotWrite(const QString& message) { return {base::ErrorKind::CannotWrite, std::nullopt, message}; }

} // namespace
namespace {

const QColor kText(0x22, 0x22, 0x22);
const QColor kMuted(0x5f, 0x5f, 0x5f);
const QColor kGrid(0xe2, 0xe2, 0xe2);
const QColor kAxis(0x44, 0x44, 0x44);
const QColor kBar(0x3a, 0x6e, 0xa8);
const QColor kPast(0xb8, 0x32, 0x27);
const QColor kNonePast(0x80, 0x80, 0x80);

QFont chartFont(int pixelSize, bool bold = false)
{
    // Noto Sans CJK has a real bold face; IPAPGothic is there on every
    // machine the programs run on.
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A step for the yen axis of at least rough: 1, 2, 2.5 or 5 times a power
// of ten, whole yen. In doubles: the axis may reach past what 64 bits hold.
double niceStep(double rough)
{
    if (!(rough > 1))
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * magnitude >= rough && (factor != 2.5 || magnitude >= 10))
            return factor * magnitude;
    return 10 * magnitude;
}

// Yen as the axis and the bars show them ("-1,234円"), past 64 bits too.
QString yenAt(double yen) { return base::toQString(meter::yenText(yen)); }

void drawText(QPainter& painter, const QRectF& box, int flags, const QString& text, const QFont& font,
              const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, flags, text);
}

} // namespace

std::optional<ChartFormat> chartFormat(const QString& path)
{
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return ChartFormat::Png;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return ChartFormat::Svg;
    return std::nullopt;
}

QString chartExtensions()
{
#if MILTOA_CHART_SVG
    return QStringLiteral(".png か .svg");
#else
    return QStringLiteral(".png");
#endif
}

base::Result<void> checkChartFormat(const QString& path)
{
    const std::optional<ChartFormat> format = chartFormat(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!format)
        return cannotWrite(
            QStringLiteral("グラフ「%1」の形式がわかりません（%2 にしてください）").arg(shown, chartExtensions()));
#if !MILTOA_CHART_SVG
    if (*format == ChartFormat::Svg)
        return cannotWrite(
            QStringLiteral("グラフ「%1」を書けません（この版は SVG を書けません。.png にしてください）").arg(shown));
#endif
    return {};
}

qint64 chartPeriods(const Summary& summary)
{
    return summary.periods.isEmpty() ? 0 : summary.periods.last().index - summary.periods.first().index + 1;
}

QSize chartSize(qint64 periods)
{
    return QSize(int(std::clamp<qint64>(240 + 72 * std::min<qint64>(periods, 1000), 960, 2400)), 600);
}

namespace {

QFont totalFont() { return chartFont(12); }

QFont pastFont() { return chartFont(13, true); }

QString pastText(qint64 past, ChartMarks::Past form)
{
    return form == ChartMarks::Past::Words ? QStringLiteral("超過 %1").arg(groupedNumber(past)) : groupedNumber(past);
}

// Where everything goes: the yen axis, the plot, the places on the time axis.
struct Layout {
    double axisBottom = 0; // yen at the lowest and the highest grid line
    double axisTop = 0;
    double step = 1;
    int steps = 0;    // grid lines above the lowest
    QRectF plot;      // the bars, their marks and the grid
    qint64 first = 0; // the index of the first place on the time axis
    qint64 places = 0;
    qreal slot = 0; // the width of a place
};

Layout layout(const Summary& summary, QSize size)
{
    Layout l;
    qint64 lowest = 0;
    qint64 highest = 0;
    for (const Totals& totals : summary.periods) {
        lowest = std::min(lowest, totals.costYen);
        highest = std::max(highest, totals.costYen);
    }
    // About five steps, from zero or below to zero or above.
    const double low = double(lowest);
    const double high = lowest == highest ? 1000 : double(highest);
    l.step = niceStep((high - low) / 5);
    l.axisBottom = std::floor(low / l.step) * l.step;
    l.axisTop = std::ceil(high / l.step) * l.step;
    l.steps = int(std::llround((l.axisTop - l.axisBottom) / l.step));

    const QFontMetricsF axisMetrics(chartFont(14));
    qreal labelWidth = 0;
    for (int i = 0; i <= l.steps; ++i)
        labelWidth = std::max(labelWidth, axisMetrics.horizontalAdvance(yenAt(l.axisBottom + i * l.step)));
    l.plot = QRectF(QPointF(std::round(28 + labelWidth + 12), 122), QPointF(size.width() - 36, size.height() - 96));
    l.places = chartPeriods(summary);
    l.first = summary.periods.isEmpty() ? 0 : summary.periods.first().index;
    l.slot = l.places > 0 ? l.plot.width() / qreal(l.places) : l.plot.width();
    return l;
}

// The widest of the totals drawn over the places (0円 over an empty one).
qreal widestTotal(const Summary& summary, const Layout& l)
{
    const QFontMetricsF totalMetrics(totalFont());
    qreal widest = l.places > qint64(summary.periods.size()) ? totalMetrics.horizontalAdvance(groupedYen(0)) : 0;
    for (const Totals& totals : summary.periods)
        widest = std::max(widest, totalMetrics.horizontalAdvance(groupedYen(totals.costYen)));
    return widest;
}

ChartMarks marksFor(const Summary& summary, const Layout& l)
{
    ChartMarks marks;
    // Level when the widest fits its place, else upright when a line fits
    // across the place; the widths are measured only where that may be so.
    const QFontMetricsF totalMetrics(totalFont());
    marks.totals = ChartMarks::Totals::None;
    if (totalMetrics.height() <= l.slot - 2) {
        const qreal widest = widestTotal(summary, l);
        marks.totals = widest <= l.slot - 4 ? ChartMarks::Totals::Across : ChartMarks::Totals::Upright;
    }
    const QFontMetricsF pastMetrics(pastFont());
    marks.past = ChartMarks::Past::Signs;
    for (ChartMarks::Past form : {ChartMarks::Past::Numbers, ChartMarks::Past::Words}) {
        if (pastMetrics.horizontalAdvance(pastText(0, form)) > l.slot - 4)
            break;
        const bool fits = std::all_of(summary.periods.begin(), summary.periods.end(), [&](const Totals& totals) {
            return pastMetrics.horizontalAdvance(pastText(totals.pastTarget, form)) <= l.slot - 4;
        });
        if (!fits)
            break;
        marks.past = form;
    }
    return marks;
}

} // namespace

ChartMarks chartMarks(const Summary& summary, QSize size) { return marksFor(summary, layout(summary, size)); }

QStringList chartLegend(const Summary& summary, const ChartMarks& marks)
{
    QStringList notes{QStringLiteral("縦軸: 期間ごとの費用の合計")};
    if (summary.periods.isEmpty())
        return notes;
    const bool belowZero = std::any_of(summary.periods.begin(), summary.periods.end(),
                                       [](const Totals& totals) { return totals.costYen < 0; });
    if (marks.totals != ChartMarks::Totals::None)
        notes << (belowZero ? QStringLiteral("棒の先の金額: 期間の費用の合計")
                            : QStringLiteral("棒の上の金額: 期間の費用の合計"));
    switch (marks.past) {
    case ChartMarks::Past::Words:
        notes << QStringLiteral("「超過」: 目標時間を超えた会議の数");
        break;
    case ChartMarks::Past::Numbers:
        notes << QStringLiteral("棒の上の太字の数: 目標時間を超えた会議の数");
        break;
    case ChartMarks::Past::Signs:
        if (std::any_of(summary.periods.begin(), summary.periods.end(),
                        [](const Totals& totals) { return totals.pastTarget > 0; }))
            notes << QStringLiteral("▼: 目標時間を超えた会議があった期間");
        break;
    }
    return notes;
}

void paintChart(QPainter& painter, QSize size, const Summary& summary)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const qreal width = size.width();
    const qreal height = size.height();

    // Title, and what the chart covers.
    drawText(painter, QRectF(0, 16, width, 44), Qt::AlignCenter, reportTitle(summary.grouping), chartFont(28, true),
             kText);
    QStringList facts;
    if (const QString range = rangeText(summary); !range.isEmpty())
        facts << range;
    facts << QStringLiteral("会議 %1 件").arg(groupedNumber(summary.total.meetings))
          << QStringLiteral("費用の合計 %1").arg(groupedYen(summary.total.costYen))
          << QStringLiteral("目標超過 %1 件").arg(groupedNumber(summary.total.pastTarget));
    drawText(painter, QRectF(0, 62, width, 26), Qt::AlignCenter, facts.join(QStringLiteral("　　")), chartFont(16),
             kMuted);

    const Layout l = layout(summary, size);
    const ChartMarks marks = marksFor(summary, l);
    const QRectF& plot = l.plot;

    // Room over the bars for their marks (and under those below zero for
    // their totals): the grid and the bars keep to the rest.
    const qreal line = 18;
    const qreal totalRoom = marks.totals == ChartMarks::Totals::Across    ? line
                            : marks.totals == ChartMarks::Totals::Upright ? widestTotal(summary, l) + 6
                                                                          : 0;
    const qreal pastRoom = marks.past == ChartMarks::Past::Signs ? 12 : line;
    const qreal gridTop = plot.top() + pastRoom + totalRoom;
    const qreal gridBottom = plot.bottom() - (l.axisBottom < 0 ? totalRoom : 0);
    // Whole pixels, so that bars and one-pixel lines come out crisp (a
    // line is drawn through the middle of its row).
    auto yOf = [&](double value) {
        return std::round(gridBottom - (gridBottom - gridTop) * (value - l.axisBottom) / (l.axisTop - l.axisBottom));
    };

    const QFont axisFont = chartFont(14);
    for (int i = 0; i <= l.steps; ++i) {
        const double value = l.axisBottom + i * l.step;
        const qreal y = yOf(value) + 0.5;
        painter.setPen(QPen(value == 0 ? kAxis : kGrid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        drawText(painter, QRectF(0, y - 12, plot.left() - 10, 24), Qt::AlignRight | Qt::AlignVCenter, yenAt(value),
                 axisFont, kMuted);
    }
    const qreal zeroY = yOf(0);
    painter.setPen(QPen(kAxis, 1));
    painter.drawLine(QPointF(plot.left() + 0.5, gridTop), QPointF(plot.left() + 0.5, gridBottom + 0.5));

    if (summary.periods.isEmpty()) {
        drawText(painter, plot, Qt::AlignCenter, QStringLiteral("この期間の会議はありません"), chartFont(20), kMuted);
    } else {
        const qreal slot = l.slot;
        const qreal barWidth = std::max(1.0, std::min(slot * 0.62, 88.0));
        auto centreOf = [&](qint64 place) { return plot.left() + slot * (qreal(place) + 0.5); };

        // The bars, and how many ran past their target over each.
        for (const Totals& totals : summary.periods) {
            const qreal centre = centreOf(totals.index - l.first);
            const qreal top = yOf(double(std::max<qint64>(totals.costYen, 0)));
            const qreal bottom = yOf(double(std::min<qint64>(totals.costYen, 0)));
            painter.fillRect(
                QRectF(std::round(centre - barWidth / 2), top, std::max(1.0, std::round(barWidth)), bottom - top),
                kBar);
            const qreal over = std::min(top, zeroY); // the past mark stands over the bar, or over zero
            if (marks.past != ChartMarks::Past::Signs) {
                drawText(painter, QRectF(centre - slot / 2, over - line - 2, slot, line),
                         Qt::AlignHCenter | Qt::AlignBottom, pastText(totals.pastTarget, marks.past), pastFont(),
                         totals.pastTarget > 0 ? kPast : kNonePast);
            } else if (totals.pastTarget > 0) {
                const qreal half = std::clamp(slot * 0.4, 2.0, 5.0);
                const QPolygonF sign{QPointF(centre - half, over - 2 - 2 * half),
                                     QPointF(centre + half, over - 2 - 2 * half), QPointF(centre, over - 2)};
                painter.setPen(Qt::NoPen);
                painter.setBrush(kPast);
                painter.drawPolygon(sign);
                painter.setBrush(Qt::NoBrush);
            }
        }

        // Each place's total over its bar (under it below zero), the empty
        // places' 0円 too; only where there is room for them, so few places.
        if (marks.totals != ChartMarks::Totals::None) {
            const QFontMetricsF totalMetrics(totalFont());
            qsizetype next = 0;
            for (qint64 place = 0; place < l.places; ++place) {
                const bool held = next < summary.periods.size() && summary.periods[next].index - l.first == place;
                const qint64 cost = held ? summary.periods[next].costYen : 0;
                if (held)
                    ++next;
                const QString text = groupedYen(cost); // exact, past what a double holds
                const QColor colour = held ? kText : kMuted;
                const qreal centre = centreOf(place);
                const qreal end = cost >= 0 ? yOf(double(cost)) - pastRoom : yOf(double(cost));
                if (marks.totals == ChartMarks::Totals::Across) {
                    const QRectF box = cost >= 0 ? QRectF(centre - slot / 2, end - line, slot, line)
                                                 : QRectF(centre - slot / 2, end + 2, slot, line);
                    drawText(painter, box, Qt::AlignHCenter | (cost >= 0 ? Qt::AlignBottom : Qt::AlignTop), text,
                             totalFont(), colour);
                } else {
                    // Turned to read upwards, its foot at the bar's end.
                    const qreal length = totalMetrics.horizontalAdvance(text) + 2;
                    const qreal thickness = totalMetrics.height();
                    painter.save();
                    painter.translate(centre, cost >= 0 ? end - 2 : end + 2 + length);
                    painter.rotate(-90);
                    drawText(painter, QRectF(0, -thickness / 2, length, thickness), Qt::AlignLeft | Qt::AlignVCenter,
                             text, totalFont(), colour);
                    painter.restore();
                }
            }
        }

        // Period names: every place's when they fit side by side, else
        // every k-th, so that none overlaps the next.
        const QFont nameFont = chartFont(14);
        const QFontMetricsF nameMetrics(nameFont);
        const qreal widestName = std::max(nameMetrics.horizontalAdvance(summary.periods.first().period),
                                          nameMetrics.horizontalAdvance(summary.periods.last().period));
        const qint64 nameEvery = std::max<qint64>(1, qint64(std::ceil((widestName + 12) / slot)));
        for (qint64 place = 0; place < l.places; place += nameEvery) {
            const QString name = periodNameAt(l.first + place, summary.grouping);
            const qreal centre = centreOf(place);
            painter.setPen(QPen(kAxis, 1));
            const qreal x = std::round(centre) + 0.5;
            painter.drawLine(QPointF(x, plot.bottom() + 1), QPointF(x, plot.bottom() + 5));
            // Kept inside the picture at both ends.
            const qreal half = nameMetrics.horizontalAdvance(name) / 2 + 1;
            const qreal middle = std::clamp(centre, half + 4, width - half - 4);
            drawText(painter, QRectF(middle - half, plot.bottom() + 8, 2 * half, 22), Qt::AlignHCenter | Qt::AlignTop,
                     name, nameFont, kText);
        }
    }

    // What the marks mean: one note for each kind drawn.
    const QStringList notes = chartLegend(summary, marks);
    const QRectF foot(plot.left(), height - 40, plot.width(), 24);
    drawText(painter, foot, Qt::AlignLeft | Qt::AlignVCenter, notes.first(), chartFont(14), kMuted);
    drawText(painter, foot, Qt::AlignRight | Qt::AlignVCenter, notes.mid(1).join(QStringLiteral("　　")), chartFont(14),
             kMuted);
    painter.restore();
}

base::Result<void> writeChart(const Summary& summary, const QString& path)
{
    if (const base::Result<void> format = checkChartFormat(path); !format.ok())
        return format;
    const QString shown = QDir::toNativeSeparators(path);
    // Only a regular file is replaced: a link, a FIFO or a device at the
    // path is left alone.
    if (const base::Result<void> target = base::checkSaveTarget(path, base::Links::Refuse); !target.ok())
        return cannotWrite(QStringLiteral("グラフ「%1」を書けません。%2").arg(shown, target.problem().message));
    const QSize size = chartSize(chartPeriods(summary));

    // Drawn in memory first: then every byte's write to the file is seen
    // to succeed (a stream that writes for the painter may lose a write
    // that fails half-way, and the file would be cut short unnoticed).
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (chartFormat(path) == ChartFormat::Png) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            paintChart(painter, size, summary);
            painter.end();
            if (!image.save(&buffer, "PNG"))
                return cannotWrite(QStringLiteral("グラフ「%1」を書けません（PNG にできません）").arg(shown));
        } else {
#if MILTOA_CHART_SVG
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setResolution(96); // so that a pixel is a CSS pixel
            generator.setTitle(reportTitle(summary.grouping));
            generator.setDescription(QStringLiteral("miltoa-report"));
            QPainter painter;
            if (!painter.begin(&generator))
                return cannotWrite(QStringLiteral("グラフ「%1」を書けません").arg(shown));
            paintChart(painter, size, summary);
            painter.end();
#endif
        }
    }

    // Whole or not at all: a temporary file beside it, every write checked,
    // then renamed over the target; a failure leaves the earlier chart. A
    // link at the path is refused: the report would otherwise write
    // wherever whoever made it wished.
    base::SaveRules rules;
    rules.permissions = base::NewFile::AsUmask;
    rules.keepPermissions = true;
    rules.links = base::Links::Refuse;
    if (const base::Result<void> saved = base::saveWholeFile(path, bytes, rules); !saved.ok())
        return cannotWrite(QStringLiteral("グラフ「%1」を書けません。%2").arg(shown, saved.problem().message));
    return {};
}

namespace {

QtMessageHandler outerHandler = nullptr;

// The log handler while the platform starts: drops Qt's warning that
// XDG_RUNTIME_DIR is not set (under cron or ssh; the chart needs no runtime
// folder) and passes every other message on.
void dropRuntimeDirWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (outerHandler)
        outerHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

std::unique_ptr<QGuiApplication> chartApplication(int& argc, char** argv)
{
    outerHandler = qInstallMessageHandler(dropRuntimeDirWarning);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(outerHandler);
    return app;
}

} // namespace report
