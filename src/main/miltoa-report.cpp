// miltoa-report: what the meetings in the record cost, per month, ISO week
// or day, as a table (text or CSV) and optionally a bar chart. Only reads
// the record.
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

#include "base/console.h"
#include "base/file_access.h"
#include "base/locations.h"
#include "record/meeting_record.h"
#include "report/chart.h"
#include "report/options.h"
#include "report/record_input.h"
#include "report/summary.h"

namespace {

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

void complain(const QString& text)
{
    print(stderr, QStringLiteral("miltoa-report: ") + text + u'\n');
}

} // namespace

int main(int argc, char* argv[])
{
    const base::Result<report::Options> parsed = report::parseArguments(base::consoleArguments(argc, argv));
    if (!parsed.ok()) {
        complain(parsed.problem().message);
        print(stderr, QStringLiteral("使い方は miltoa-report --help で表示します。\n"));
        return 2;
    }
    const report::Options& options = parsed.value();
    if (options.help) {
        print(stdout, report::usageText());
        return 0;
    }

    // Only the chart needs fonts, hence a QGuiApplication; it never shows a
    // window, so it needs no display either.
    std::unique_ptr<QCoreApplication> app;
    if (!options.chart.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    const QString path = options.file.isEmpty()
                             ? base::Locations::standard(QProcessEnvironment::systemEnvironment()).record()
                             : options.file;
    if (!options.chart.isEmpty() && base::sameFile(options.chart, path)) {
        complain(QStringLiteral("グラフの書き出し先「%1」は会議の記録そのものです").arg(options.chart));
        return 2;
    }

    const base::Result<QByteArray> bytes = report::readRecordBytes(path);
    if (!bytes.ok()) {
        complain(bytes.problem().message);
        return 1;
    }
    const record::ParseResult read = record::parseRecords(bytes.value());
    for (const record::LineError& error : read.errors)
        complain(QStringLiteral("「%1」の %2 行目を飛ばします: %3").arg(path).arg(error.line).arg(error.reason));

    const report::Summary summary = report::summarize(read.records, options.grouping, options.from, options.to);
    const QString none = read.records.isEmpty() ? QStringLiteral("会議の記録がありません。")
                                                : QStringLiteral("この期間に始まった会議はありません。");
    if (options.csv) {
        const QByteArray csv = report::csvTable(summary);
        std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
        if (summary.total.meetings == 0)
            print(stderr, none + u'\n');
    } else if (summary.total.meetings == 0) {
        print(stdout, none + u'\n');
    } else {
        print(stdout, report::textTable(summary));
    }
    std::fflush(stdout);

    if (!options.chart.isEmpty()) {
        const base::Result<void> written = report::writeChart(summary, options.chart);
        if (!written.ok()) {
            complain(written.problem().message);
            return 1;
        }
    }
    return 0;
}
