// miltoa-report: what the meetings in the record cost, per month, ISO week,
// day or fiscal year, as a table (text or CSV) and optionally a bar chart.
// Only reads the record; reads it a piece at a time.
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "base/console.h"
#include "base/file_access.h"
#include "base/locations.h"
#include "report/chart.h"
#include "report/options.h"
#include "report/output.h"
#include "report/record_input.h"
#include "report/tables.h"
#include "report/tally.h"

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // Blocks of 256 KiB and more (the meeting ids' tables and chunks, the
    // pieces read) mapped each on its own, so that one let go goes back to
    // the system at once: glibc would raise this bound as they are freed and
    // keep their memory for the tables made after them.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    base::writeBytesToStandardOutput();
    base::speakUtf8();
    report::Output out(stdout);
    report::Output err(stderr);
    auto complain = [&err](const QString& text) { err.write(QStringLiteral("miltoa-report: ") + text + u'\n'); };
    // The exit status once the messages are out: 1 when they did not all get out.
    auto exitWith = [&err](int status) { return err.finish().isEmpty() || status != 0 ? status : 1; };

    const base::Result<report::Options> parsed = report::parseArguments(base::consoleArguments(argc, argv));
    if (!parsed.ok()) {
        complain(parsed.problem().message);
        err.write(QStringLiteral("使い方は miltoa-report --help で表示します。\n"));
        return exitWith(2);
    }
    const report::Options& options = parsed.value();
    if (options.help || options.version) {
        out.write(options.help ? report::usageText() : QStringLiteral("miltoa-report " MILTOA_VERSION "\n"));
        if (const QString why = out.finish(); !why.isEmpty()) {
            complain(QStringLiteral("説明を最後まで出力できませんでした。%1").arg(why));
            return exitWith(1);
        }
        return exitWith(0);
    }

    // A chart this build cannot draw is told before anything is read.
    if (!options.chart.isEmpty()) {
        if (const base::Result<void> format = report::checkChartFormat(options.chart); !format.ok()) {
            complain(format.problem().message);
            return exitWith(1);
        }
    }

    // Only the chart needs fonts, hence a QGuiApplication; it never shows a
    // window, so it needs no display either.
    std::unique_ptr<QCoreApplication> app;
    if (!options.chart.isEmpty()) {
        if (const char* platform = base::platformToDrawWithoutWindows(); platform && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", platform);
        app = report::chartApplication(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    const QStringList paths = options.files.isEmpty()
        ? QStringList{base::Locations::standard(QProcessEnvironment::systemEnvironment()).record()}
        : options.files;
    const base::Result<QStringList> files = report::recordFiles(paths);
    if (!files.ok()) {
        complain(files.problem().message);
        return exitWith(1);
    }
    for (const QString& file : files.value()) {
        if (!options.chart.isEmpty() && base::sameFile(options.chart, file)) {
            complain(QStringLiteral("グラフの書き出し先「%1」は会議の記録そのものです").arg(options.chart));
            return exitWith(2);
        }
    }

    // A line per meeting, as it is read: from the files in turn, within the
    // dates, each meeting once (the first copy of it).
    if (options.meetings) {
        report::SkippedLines skipped(complain);
        report::RepeatedMeetings repeats(complain);
        qint64 listed = 0;
        out.write(options.csv ? report::meetingsCsvHeader() : report::meetingsHeader().toUtf8());
        const base::Result<void> read = report::eachMeeting(
            files.value(),
            [&](const record::MeetingRecord& meeting) {
                const QDate date = meeting.started.date();
                if ((options.from && date < *options.from) || (options.to && date > *options.to))
                    return;
                ++listed;
                out.write(options.csv ? report::meetingCsvLine(meeting) : report::meetingLine(meeting).toUtf8());
            },
            skipped, repeats);
        if (const QString closing = skipped.closing(); !closing.isEmpty())
            complain(closing);
        if (!read.ok()) {
            complain(read.problem().message);
            return exitWith(1);
        }
        for (const QString& closing : repeats.closing())
            complain(closing);
        if (listed == 0)
            err.write(QStringLiteral("この期間に始まった会議はありません。\n"));
        if (const QString why = out.finish(); !why.isEmpty()) {
            complain(QStringLiteral("一覧を最後まで出力できませんでした。%1").arg(why));
            return exitWith(1);
        }
        return exitWith(0);
    }

    // The meetings are counted as they are read; the lines skipped are told
    // as they are met, the copies of a meeting whose fields differ once all
    // are read.
    report::Tally tally(options.grouping, options.from, options.to);
    report::SkippedLines skipped(complain);
    report::RepeatedMeetings repeats(complain);
    const base::Result<void> read = report::countRecords(files.value(), tally, skipped, repeats);
    if (const QString closing = skipped.closing(); !closing.isEmpty())
        complain(closing);
    if (!read.ok()) {
        complain(read.problem().message);
        return exitWith(1);
    }
    for (const QString& closing : repeats.closing())
        complain(closing);
    const report::Summary summary = tally.summary();
    if (!summary.outOfRange.isEmpty()) {
        complain(QStringLiteral("%1が 64 ビット整数で表せる範囲（±9,223,372,036,854,775,807）を超えるため、"
                                "集計できません。記録に桁外れの費用か時間の会議があります")
                     .arg(summary.outOfRange));
        return exitWith(1);
    }
    const QString none = tally.meetingsSeen() == 0 ? QStringLiteral("会議の記録がありません。")
                                                   : QStringLiteral("この期間に始まった会議はありません。");
    if (options.csv) {
        out.write(report::csvTable(summary));
        if (summary.total.meetings == 0)
            err.write(none + u'\n');
    } else if (summary.total.meetings == 0) {
        out.write(none + u'\n');
    } else {
        out.write(report::textTable(summary));
    }
    int status = 0;
    if (const QString why = out.finish(); !why.isEmpty()) {
        complain(QStringLiteral("表を最後まで出力できませんでした。%1").arg(why));
        status = 1;
    }

    if (!options.chart.isEmpty()) {
        const base::Result<void> written = report::writeChart(summary, options.chart);
        if (!written.ok()) {
            complain(written.problem().message);
            status = 1;
        }
    }
    return exitWith(status);
}
