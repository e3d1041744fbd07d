#include "report/chart.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QSaveFile>
#if MILTOA_CHART_SVG
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <cmath>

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

// A step for the yen axis of at least rough: 1, 2, 2.5 or 5 times a power of ten.
qint64 niceStep(qint64 rough)
{
    qint64 magnitude = 1;
    while (magnitude <= rough / 10)
        magnitude *= 10;
    for (qint64 step : {magnitude, 2 * magnitude, magnitude >= 10 ? magnitude / 2 * 5 : 5 * magnitude,
                        5 * magnitude, 10 * magnitude})
        if (step >= rough)
            return step;
    return 10 * magnitude;
}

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

QSize chartSize(qsizetype periods)
{
    return QSize(int(std::clamp<qsizetype>(240 + 72 * periods, 960, 2400)), 600);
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
          << QStringLiteral("費用の合計 %1").arg(yenText(summary.total.costYen))
          << QStringLiteral("目標超過 %1 件").arg(groupedNumber(summary.total.pastTarget));
    drawText(painter, QRectF(0, 62, width, 26), Qt::AlignCenter, facts.join(QStringLiteral("　　")), chartFont(16),
             kMuted);

    // The yen axis: about five steps, with room above the highest bar for
    // its label.
    qint64 highest = 0;
    for (const Totals& totals : summary.periods)
        highest = std::max(highest, totals.costYen);
    const qint64 wanted = highest > 0 ? highest + highest / 8 : 1000;
    const qint64 step = niceStep(std::max<qint64>(1, (wanted + 4) / 5));
    const qint64 axisTop = (wanted + step - 1) / step * step;

    const QFont axisFont = chartFont(14);
    const QFontMetricsF axisMetrics(axisFont);
    qreal labelWidth = 0;
    for (qint64 value = 0; value <= axisTop; value += step)
        labelWidth = std::max(labelWidth, axisMetrics.horizontalAdvance(yenText(value)));
    const QRectF plot(QPointF(std::round(28 + labelWidth + 12), 122), QPointF(width - 36, height - 96));
    // Whole pixels, so that bars and one-pixel lines come out crisp (a
    // line is drawn through the middle of its row).
    auto yOf = [&](qint64 value) {
        return std::round(plot.bottom() - plot.height() * qreal(value) / qreal(axisTop));
    };

    for (qint64 value = 0; value <= axisTop; value += step) {
        const qreal y = yOf(value) + 0.5;
        painter.setPen(QPen(value == 0 ? kAxis : kGrid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        drawText(painter, QRectF(0, y - 12, plot.left() - 10, 24), Qt::AlignRight | Qt::AlignVCenter,
                 yenText(value), axisFont, kMuted);
    }
    painter.setPen(QPen(kAxis, 1));
    painter.drawLine(QPointF(plot.left() + 0.5, plot.top()), QPointF(plot.left() + 0.5, plot.bottom() + 0.5));

    const qsizetype count = summary.periods.size();
    bool words = true;
    if (count == 0) {
        drawText(painter, plot, Qt::AlignCenter, QStringLiteral("この期間の会議はありません"), chartFont(20),
                 kMuted);
    } else {
        const qreal slot = plot.width() / qreal(count);
        const qreal barWidth = std::min(slot * 0.62, 88.0);

        // Period names: every one when they fit side by side, else every
        // k-th, so that none overlaps the next.
        const QFont nameFont = chartFont(14);
        const QFontMetricsF nameMetrics(nameFont);
        qreal widestName = 0;
        for (const Totals& totals : summary.periods)
            widestName = std::max(widestName, nameMetrics.horizontalAdvance(totals.period));
        const qsizetype nameEvery = std::max<qsizetype>(1, qsizetype(std::ceil((widestName + 12) / slot)));

        // How many ran past their target stands just above each bar: as
        // "超過 3" where every bar has room for that, else as the number.
        const QFont pastFont = chartFont(13, true);
        const QFontMetricsF pastMetrics(pastFont);
        auto pastText = [&](const Totals& totals) {
            return words ? QStringLiteral("超過 %1").arg(totals.pastTarget) : QString::number(totals.pastTarget);
        };
        words = true;
        for (const Totals& totals : summary.periods)
            words = words && pastMetrics.horizontalAdvance(pastText(totals)) <= slot - 4;

        for (qsizetype i = 0; i < count; ++i) {
            const Totals& totals = summary.periods[i];
            const qreal centre = plot.left() + slot * (qreal(i) + 0.5);
            const qreal top = yOf(totals.costYen);
            painter.fillRect(QRectF(std::round(centre - barWidth / 2), top, std::round(barWidth), plot.bottom() - top),
                             kBar);

            const QString past = pastText(totals);
            if (pastMetrics.horizontalAdvance(past) <= slot - 2)
                drawText(painter, QRectF(centre - slot / 2, top - 24, slot, 20), Qt::AlignHCenter | Qt::AlignBottom,
                         past, pastFont, totals.pastTarget > 0 ? kPast : kNonePast);

            if (i % nameEvery == 0) {
                painter.setPen(QPen(kAxis, 1));
                const qreal x = std::round(centre) + 0.5;
                painter.drawLine(QPointF(x, plot.bottom() + 1), QPointF(x, plot.bottom() + 5));
                // Kept inside the picture at both ends.
                const qreal half = nameMetrics.horizontalAdvance(totals.period) / 2 + 1;
                const qreal middle = std::clamp(centre, half + 4, width - half - 4);
                drawText(painter, QRectF(middle - half, plot.bottom() + 8, 2 * half, 22),
                         Qt::AlignHCenter | Qt::AlignTop, totals.period, nameFont, kText);
            }
        }
    }

    // What the numbers mean.
    const QRectF foot(plot.left(), height - 40, plot.width(), 24);
    drawText(painter, foot, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("縦軸: 期間ごとの費用の合計"),
             chartFont(14), kMuted);
    drawText(painter, foot, Qt::AlignRight | Qt::AlignVCenter,
             words ? QStringLiteral("棒の上の「超過」: 目標時間を超えた会議の数")
                   : QStringLiteral("棒の上の数: 目標時間を超えた会議の数"),
             chartFont(14), kMuted);
    painter.restore();
}

base::Result<void> writeChart(const Summary& summary, const QString& path)
{
    const std::optional<ChartFormat> format = chartFormat(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!format) {
        return cannotWrite(QStringLiteral("グラフ「%1」の形式がわかりません（.png か .svg にしてください）").arg(shown));
    }
    const QSize size = chartSize(summary.periods.size());
    // Whole or not at all: a temporary file renamed over the target.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return cannotWrite(QStringLiteral("グラフ「%1」を書けません（%2）").arg(shown, file.errorString()));
    }
    if (*format == ChartFormat::Png) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintChart(painter, size, summary);
        painter.end();
        if (!image.save(&file, "PNG")) {
            file.cancelWriting();
            return cannotWrite(QStringLiteral("グラフ「%1」を書けません（%2）").arg(shown, file.errorString()));
        }
    } else {
#if MILTOA_CHART_SVG
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(96); // so that a pixel is a CSS pixel
        generator.setTitle(reportTitle(summary.grouping));
        generator.setDescription(QStringLiteral("miltoa-report"));
        QPainter painter;
        if (!painter.begin(&generator)) {
            file.cancelWriting();
            return cannotWrite(QStringLiteral("グラフ「%1」を書けません").arg(shown));
        }
        paintChart(painter, size, summary);
        painter.end();
#else
        file.cancelWriting();
        return cannotWrite(QStringLiteral("グラフ「%1」を書けません（この版は SVG を書けません。.png にしてください）").arg(shown));
#endif
    }
    if (!file.commit()) {
        return cannotWrite(QStringLiteral("グラフ「%1」を書けません（%2）").arg(shown, file.errorString()));
    }
    return {};
}

} // namespace report
