#include "report/program.h"

#include "base/file_access.h"
#include "report/chart.h"
#include "report/options.h"
#include "report/output.h"
#include "report/record_input.h"
#include "report/tables.h"
#include "report/tally.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace report {
namespace {

using Complain = std::function<void(const QString& text)>;

// What is left to tell once the files are read: how many lines were
// skipped past those told, then why the reading stopped, or else the copies
// of meetings met again. False when the reading stopped.
bool toldOnceRead(const base::Result<void>& read, const SkippedLines& skipped, const RepeatedMeetings& repeats,
                  const Complain& complain)
{
    if (const QString closing = skipped.closing(); !closing.isEmpty())
        complain(closing);
    if (!read.ok()) {
        complain(read.problem().message);
        return false;
    }
    for (const QString& closing : repeats.closing())
        complain(closing);
    return true;
}

// A line per meeting, as it is read: from the files in turn, within the
// dates, each meeting once (the first copy of it). The exit status.
int listMeetings(const Options& options, const QStringList& files, Output& out, Output& err, const Complain& complain)
{
    SkippedLines skipped(complain);
    RepeatedMeetings repeats(complain);
    qint64 listed = 0;
    out.write(options.csv ? meetingsCsvHeader() : meetingsHeader().toUtf8());
    const base::Result<void> read = eachMeeting(
        files,
        [&](const record::MeetingRecord& meeting) {
            const QDate date = meeting.started.date();
            if ((options.from && date < *options.from) || (options.to && date > *options.to))
                return;
            ++listed;
            out.write(options.csv ? meetingCsvLine(meeting) : meetingLine(meeting).toUtf8());
        },
        skipped, repeats);
    if (!toldOnceRead(read, skipped, repeats, complain))
        return 1;
    if (listed == 0)
        err.write(QStringLiteral("この期間に始まった会議はありません。\n"));
    if (const QString why = out.finish(); !why.isEmpty()) {
        complain(QStringLiteral("一覧を最後まで出力できませんでした。%1").arg(why));
        return 1;
    }
    return 0;
}

// The meetings counted as they are read, the table of the periods and the
// chart; the lines skipped told as they are met, the copies of a meeting
// whose fields differ once all are read. The exit status.
int countMeetings(const Options& options, const QStringList& files, Output& out, Output& err, const Complain& complain)
{
    Tally tally(options.grouping, options.from, options.to);
    SkippedLines skipped(complain);
    RepeatedMeetings repeats(complain);
    const base::Result<void> read = countRecords(files, tally, skipped, repeats);
    if (!toldOnceRead(read, skipped, repeats, complain))
        return 1;
    const Summary summary = tally.summary();
    if (!summary.outOfRange.isEmpty()) {
        complain(QStringLiteral("%1が 64 ビット整数で表せる範囲（±9,223,372,036,854,775,807）を超えるため、"
                                "集計できません。記録に桁外れの費用か時間の会議があります")
                     .arg(summary.outOfRange));
        return 1;
    }
    const QString none = tally.meetingsSeen() == 0 ? QStringLiteral("会議の記録がありません。")
                                                   : QStringLiteral("この期間に始まった会議はありません。");
    if (options.csv) {
        out.write(csvTable(summary));
        if (summary.total.meetings == 0)
            err.write(none + u'\n');
    } else if (summary.total.meetings == 0) {
        out.write(none + u'\n');
    } else {
        out.write(textTable(summary));
    }
    int status = 0;
    if (const QString why = out.finish(); !why.isEmpty()) {
        complain(QStringLiteral("表を最後まで出力できませんでした。%1").arg(why));
        status = 1;
    }

    if (!options.chart.isEmpty()) {
        const base::Result<void> written = writeChart(summary, options.chart);
        if (!written.ok()) {
            complain(written.problem().message);
            status = 1;
        }
    }
    return status;
}

// Everything after the command line is read. The exit status.
int run(const Options& options, const QString& ownRecord, Output& out, Output& err, const Complain& complain, int& argc,
        char** argv)
{
    if (options.help || options.version) {
        out.write(options.help ? usageText() : QStringLiteral("miltoa-report " MILTOA_VERSION "\n"));
        if (const QString why = out.finish(); !why.isEmpty()) {
            complain(QStringLiteral("説明を最後まで出力できませんでした。%1").arg(why));
            return 1;
        }
        return 0;
    }

    // A chart this build cannot draw is told before anything is read.
    if (!options.chart.isEmpty()) {
        if (const base::Result<void> format = checkChartFormat(options.chart); !format.ok()) {
            complain(format.problem().message);
            return 1;
        }
    }

    // Only the chart needs fonts, hence a QGuiApplication; it never shows a
    // window, so it needs no display either.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = options.chart.isEmpty() ? std::make_unique<QCoreApplication>(argc, argv) : chartApplication(argc, argv);

    const QStringList paths = options.files.isEmpty() ? QStringList{ownRecord} : options.files;
    const base::Result<QStringList> files = recordFiles(paths);
    if (!files.ok()) {
        complain(files.problem().message);
        return 1;
    }
    for (const QString& file : files.value()) {
        if (!options.chart.isEmpty() && base::sameFile(options.chart, file)) {
            complain(QStringLiteral("グラフの書き出し先「%1」は会議の記録そのものです").arg(options.chart));
            return 2;
        }
    }
    return options.meetings ? listMeetings(options, files.value(), out, err, complain)
                            : countMeetings(options, files.value(), out, err, complain);
}

} // namespace

int runReport(const QStringList& arguments, const QString& ownRecord, std::FILE* out, std::FILE* err, int& argc,
              char** argv)
{
    Output output(out);
    Output errors(err);
    const Complain complain = [&errors](const QString& text) {
        errors.write(QStringLiteral("miltoa-report: ") + text + u'\n');
    };
    int status = 0;
    const base::Result<Options> parsed = parseArguments(arguments);
    if (!parsed.ok()) {
        complain(parsed.problem().message);
        errors.write(QStringLiteral("使い方は miltoa-report --help で表示します。\n"));
        status = 2;
    } else {
        status = run(parsed.value(), ownRecord, output, errors, complain, argc, argv);
    }
    // 1 when the messages did not all get out.
    return errors.finish().isEmpty() || status != 0 ? status : 1;
}

} // namespace report
