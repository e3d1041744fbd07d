// How long the report takes over a large record: makes up RECORDS meetings
// (100,000 unless told), writes them as the programs would, and times
// reading, parsing and counting them in this process, a piece at a time as
// the report does, then miltoa-report itself from start to exit (a table,
// and a chart), each the median of RUNS. (tools/bench/report-scale.py
// measures the program's memory and time beside wc -l.)
//   build/tools/bench/bench_report [RECORDS] [RUNS]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include "base/file_access.h"
#include "record/meeting_record.h"
#include "record/record_stream.h"
#include "report/output.h"
#include "report/record_input.h"
#include "report/tables.h"
#include "report/tally.h"

namespace {

// Two years of meetings from a fixed seed: mostly the usual job titles, now
// and then one that must be quoted.
QByteArray makeRecord(int count)
{
    // The titles go in file order, nine of them, so the grade loop below may index at most nine.
    const QStringList titles = {QStringLiteral("役員"), QStringLiteral("本部長"),   QStringLiteral("部長"),
                                QStringLiteral("次長"), QStringLiteral("課長"),     QStringLiteral("係長"),
                                QStringLiteral("主任"), QStringLiteral("一般社員"), QStringLiteral("新入社員")};
    quint64 state = 20260105;
    // A 64-bit linear congruential step from a fixed seed, so every run makes the same record; the
    // top 31 bits modulo bound give 0 to bound-1, e.g. next(3) gives 0, 1 or 2.
    auto next = [&state](quint64 bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return qint64((state >> 33) % bound);
    };
    QByteArray bytes = record::recordHeaderV1();
    // About 320 bytes a record is reserved up front so that the buffer does not regrow while
    // records are appended.
    bytes.reserve(qsizetype(count) * 320);
    const QDate first(2025, 1, 1);
    for (int i = 0; i < count; ++i) {
        record::MeetingRecord m;
        // Two of the three outcomes are nonzero, so roughly two thirds of the meetings are "full".
        m.edition = next(3) ? QStringLiteral("full") : QStringLiteral("mini");
        // Any of 730 days from the first one, starting between 08:00 and 18:59:59 at a fixed
        // offset of nine hours.
        m.started = QDateTime(first.addDays(next(730)), QTime(8 + int(next(11)), int(next(60)), int(next(60))),
                              Qt::OffsetFromUTC, 9 * 3600);
        // From one minute to one minute short of four hours and one minute.
        m.elapsedSeconds = 60 + next(4 * 3600);
        m.ended = m.started.addSecs(m.elapsedSeconds);
        // Each part is padded to two digits, e.g. 3725 seconds gives hours 01, minutes 02, seconds
        // 05.
        m.elapsedText = QStringLiteral("%1時間%2分%3秒")
                            .arg(m.elapsedSeconds / 3600, 2, 10, QLatin1Char('0'))
                            .arg(m.elapsedSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
                            .arg(m.elapsedSeconds % 60, 2, 10, QLatin1Char('0'));
        m.costYen = next(200000);
        if (next(2)) {
            // Half of the meetings get a target of 15 to 90 minutes in steps of 15; with 30,
            // pastTarget holds once elapsed exceeds 1800 seconds.
            m.targetMinutes = 15 * int(1 + next(6));
            m.pastTarget = m.elapsedSeconds > *m.targetMinutes * 60;
        }
        for (int g = 0; g < record::kGrades; ++g) {
            // g = 0 maps to Grade(kGrades), so the first title goes with the highest grade.
            record::GradeEntry& entry = m.grades[meter::Grade(record::kGrades - g)]; // titles[] in file order
            // About one title in fifty carries a comma.
            entry.title = next(50) ? titles[g] : titles[g] + QStringLiteral(",代理");
            // Counts from 0 to 4 in halves.
            entry.largestCount = double(next(9)) / 2;
            // The whole minutes are counted, e.g. 3725 seconds is 62 minutes, and a count of 1.5
            // gives 93 attendee minutes.
            entry.attendeeMinutes = entry.largestCount * double(m.elapsedSeconds / 60);
        }
        bytes += record::formatRecordV1(m);
    }
    return bytes;
}

// Hands the file's bytes to piece, a piece at a time.
void readPieces(const QString& path, const std::function<void(QByteArrayView piece)>& piece)
{
    (void)base::readFileInPieces(path, {std::numeric_limits<qint64>::max()}, [&piece](QByteArrayView bytes) {
        piece(bytes);
        return true;
    });
}

// Sorts the times and takes index size/2, the upper middle when runs is even, e.g. index 2 of
// four; main ensures runs is at least one.
double medianMs(int runs, const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << double(timer.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The label is left-aligned in 44 columns and the time right-aligned in 8 with one decimal.
void print(const char* what, double ms) { std::printf("  %-44s %8.1f ms\n", what, ms); }

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument reads as 0 and so ends at the usage message below.
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    if (count <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: bench_report [RECORDS] [RUNS]\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("meetings.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeRecord(count)) < 0) {
            std::fprintf(stderr, "bench_report: cannot write %s\n", qPrintable(path));
            return 1;
        }
        // The size is read while the file is still open, after the whole record was written in one
        // call.
        std::printf("%d records, %.1f MB; median of %d runs\n", count, double(file.size()) / 1e6, runs);
    }

    // In this process, step by step, each a piece at a time.
    qint64 bytes = 0;
    qint64 meetings = 0;
    qint64 skipped = 0;
    // The byte count is reset on each run so it holds one run's total, not the sum of all runs.
    const double read = medianMs(runs, [&] {
        bytes = 0;
        readPieces(path, [&](QByteArrayView piece) { bytes += piece.size(); });
    });
    const double parse = medianMs(runs, [&] {
        meetings = skipped = 0;
        record::RecordStream stream([&](const record::MeetingRecord&, qsizetype) { ++meetings; },
                                    [&](const record::LineError&) { ++skipped; });
        readPieces(path, [&](QByteArrayView piece) { stream.feed(piece); });
        stream.finish();
    });
    // The counters hold the last parse run; every made-up record must read back, or the later
    // timings would measure something else.
    if (meetings != count || skipped != 0) {
        std::fprintf(stderr, "bench_report: read %lld records and %lld lines skipped\n", qlonglong(meetings),
                     qlonglong(skipped));
        return 1;
    }
    // Reads through the report's own meetingStream into a monthly tally, all on this thread.
    const double checked = medianMs(runs, [&] {
        report::Tally tally(report::Grouping::Month);
        record::RecordStream stream = report::meetingStream(
            [&](const record::MeetingRecord& meeting, qsizetype) { tally.add(meeting); },
            [](const record::LineError&) {});
        readPieces(path, [&](QByteArrayView piece) { stream.feed(piece); });
        stream.finish();
    });
    // Times countRecords and then the text table of the summary, so formatting is included; the
    // messages about skipped lines and repeats are thrown away.
    auto counted = [&](report::Grouping grouping) {
        return medianMs(runs, [&] {
            report::Tally tally(grouping);
            report::SkippedLines lines([](const QString&) {});
            report::RepeatedMeetings repeats([](const QString&) {});
            (void)report::countRecords({path}, tally, lines, repeats);
            (void)report::textTable(tally.summary());
        });
    };
    const double months = counted(report::Grouping::Month);
    const double days = counted(report::Grouping::Day);
    print("read the file, a piece at a time", read);
    print("read the records", parse);
    print("check and count them by month, one thread", checked);
    print("the report's reading by month (two halves)", months);
    print("the report's reading by day (two halves)", days);
    (void)bytes;

    // The program as a user runs it, start to exit.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen lets the program run, chart included, without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto program = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        // The program's path comes from the REPORT_PROGRAM macro set at build time.
        process.start(QStringLiteral(REPORT_PROGRAM), QStringList{QStringLiteral("--file"), path} + arguments);
        // Waits up to 60 seconds; a failure is only reported, and its time still enters the
        // median.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            std::fprintf(stderr, "bench_report: miltoa-report failed: %s\n",
                         process.readAllStandardError().constData());
    };
    print("miltoa-report (by month)", medianMs(runs, [&] { program({}); }));
    print("miltoa-report --csv --day", medianMs(runs, [&] {
              program({QStringLiteral("--csv"), QStringLiteral("--day")});
          }));
    print("miltoa-report --week --chart a.png", medianMs(runs, [&] {
              program({QStringLiteral("--week"), QStringLiteral("--chart"), dir.filePath(QStringLiteral("a.png"))});
          }));
    return 0;
}
