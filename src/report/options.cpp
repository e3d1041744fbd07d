/*
 * Turns the command-line arguments of miltoa-report into Options and builds its help text.
 * parseArguments walks the arguments once: it splits a --name=value word, takes the next argument
 * as the value for the four options that need one, and stops at the first usage error with a
 * Japanese message. Dates are checked by parseDate and chart names by chartFormat. The grouping
 * options may be repeated but not mixed, and --from and --to are compared only after every
 * argument is read. usageText fills in the default record place and the chart formats this build
 * can draw.
 */
#include "report/options.h"

#include "report/chart.h"

#include "base/locations.h"

namespace report {
namespace {

// YYYY-MM-DD exactly, a real date.
std::optional<QDate> parseDate(const QString& text)
{
    // Each 'd' in the form must be an ASCII digit, and every other character must match exactly,
    // so "2026-1-05" fails on length and "2026/01/05" fails on the separator.
    static const QString form = QStringLiteral("dddd-dd-dd");
    if (text.size() != form.size())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (form[i] == u'd' ? !(text[i] >= u'0' && text[i] <= u'9') : text[i] != form[i])
            return std::nullopt;
    // The digits are already checked, so toInt cannot fail here; QDate rejects a day the month
    // lacks, so "2026-02-30" gives nothing.
    const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Every usage error is a BadArgument problem that carries only the message; its middle field is
// left empty.
base::Problem usageError(const QString& message) { return {base::ErrorKind::BadArgument, std::nullopt, message}; }

} // namespace

base::Result<Options> parseArguments(const QStringList& arguments)
{
    Options options;
    QString groupingOption;

    // i also moves forward inside the loop when an option takes the following argument as its
    // value.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        std::optional<QString> value;
        // --file=PATH as well as --file PATH.
        if (name.startsWith(QStringLiteral("--")) && name.contains(u'=')) {
            // Only the first '=' splits, so "--file=a=b.csv" gives the name "--file" and the value
            // "a=b.csv"; a word without a leading "--" keeps its '=' and is judged whole.
            value = name.mid(name.indexOf(u'=') + 1);
            name = name.left(name.indexOf(u'='));
        }
        const bool takesValue = name == QStringLiteral("--file") || name == QStringLiteral("--from")
                                || name == QStringLiteral("--to") || name == QStringLiteral("--chart");
        // "--file -x" takes "-x" as the file; a final "--file" with nothing after it is an error,
        // and so is "--csv=1", since a flag takes no value.
        if (takesValue && !value) {
            if (i + 1 >= arguments.size()) {
                return usageError(QStringLiteral("%1 の後に値がありません").arg(name));
            }
            value = arguments[++i];
        } else if (!takesValue && value) {
            return usageError(QStringLiteral("%1 は値をとりません").arg(name));
        }

        if (name == QStringLiteral("--help") || name == QStringLiteral("-h")) {
            options.help = true;
        } else if (name == QStringLiteral("--version")) {
            options.version = true;
        } else if (name == QStringLiteral("--meetings")) {
            options.meetings = true;
        } else if (name == QStringLiteral("--month") || name == QStringLiteral("--week")
                   || name == QStringLiteral("--day") || name == QStringLiteral("--fiscal-year")) {
            // Repeating the same grouping, as in "--week --week", passes; mixing two, as in
            // "--week --day", fails and names the earlier option first.
            if (!groupingOption.isEmpty() && groupingOption != name) {
                return usageError(QStringLiteral("%1 と %2 は一緒に使えません").arg(groupingOption, name));
            }
            groupingOption = name;
            // Only --month is left to fall through to Month.
            options.grouping = name == QStringLiteral("--week")          ? Grouping::Week
                               : name == QStringLiteral("--day")         ? Grouping::Day
                               : name == QStringLiteral("--fiscal-year") ? Grouping::FiscalYear
                                                                         : Grouping::Month;
        } else if (name == QStringLiteral("--csv")) {
            options.csv = true;
        } else if (name == QStringLiteral("--file")) {
            // value is always set here, because --file takes a value; "--file=" gives an empty
            // one, which is refused.
            if (value->isEmpty()) {
                return usageError(QStringLiteral("--file のファイル名が空です"));
            }
            // Each --file adds a path in order, and the same path given twice is kept twice.
            options.files << *value;
        } else if (name == QStringLiteral("--from") || name == QStringLiteral("--to")) {
            const std::optional<QDate> date = parseDate(*value);
            if (!date) {
                return usageError(
                    QStringLiteral("%1 の日付「%2」は YYYY-MM-DD の形の正しい日付ではありません").arg(name, *value));
            }
            (name == QStringLiteral("--from") ? options.from : options.to) = date;
        } else if (name == QStringLiteral("--chart")) {
            if (!chartFormat(*value)) {
                return usageError(QStringLiteral("--chart のファイル名「%1」は %2 で終わる必要があります")
                                      .arg(*value, chartExtensions()));
            }
            // A later --chart replaces an earlier one.
            options.chart = *value;
        } else {
            // Anything unmatched that starts with '-', such as "-x" or "--nope", is an unknown
            // option; any other word is a stray argument.
            return usageError(name.startsWith(u'-') ? QStringLiteral("%1 というオプションはありません").arg(name)
                                                    : QStringLiteral("余分な引数「%1」があります").arg(name));
        }
    }
    // This check runs after the loop, so the order of --from and --to does not matter; equal dates
    // pass and cover one day.
    if (options.from && options.to && *options.from > *options.to) {
        return usageError(QStringLiteral("--from の日付（%1）が --to の日付（%2）より後です")
                              .arg(options.from->toString(Qt::ISODate), options.to->toString(Qt::ISODate)));
    }
    return options;
}

namespace {

// The chart's place in the help: the formats this build draws.
QString chartSynopsis()
{
#if MILTOA_CHART_SVG
    return QStringLiteral("ファイル.png|ファイル.svg");
#else
    return QStringLiteral("ファイル.png");
#endif
}

QString chartOption()
{
#if MILTOA_CHART_SVG
    return QStringLiteral("  --chart ファイル    期間ごとの費用の棒グラフを PNG か SVG で書きます\n"
                          "                      （ファイル名の拡張子 .png / .svg で選びます）\n");
#else
    return QStringLiteral("  --chart ファイル    期間ごとの費用の棒グラフを PNG で書きます（ファイル名は\n"
                          "                      .png で終わります）\n");
#endif
}

} // namespace

QString usageText()
{
    // One arg call with three strings fills %1, %2 and %3 in a single pass, so a '%' inside the
    // record path is not read as a placeholder.
    return QStringLiteral("使い方: miltoa-report [--month | --week | --day | --fiscal-year]\n"
                          "                      [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--csv]\n"
                          "                      [--chart %2] [--file 記録ファイル|フォルダー]...\n"
                          "\n"
                          "会議の記録から、期間ごとの会議の数、費用と時間の合計と平均、目標時間を\n"
                          "超えた会議の数を表示します。記録は読むだけで、変更しません。\n"
                          "\n"
                          "  --month             月ごとに集計します（既定）\n"
                          "  --week              ISO 週ごとに集計します（2026-W02 など）\n"
                          "  --day               日ごとに集計します\n"
                          "  --fiscal-year       年度（4 月から翌年 3 月まで）ごとに集計します（2026年度 など）\n"
                          "  --from YYYY-MM-DD   この日以降に始まった会議だけを集計します\n"
                          "  --to YYYY-MM-DD     この日までに始まった会議だけを集計します\n"
                          "  --csv               表を CSV で出力します（金額は円、時間は秒。Excel でそのまま\n"
                          "                      開ける、BOM 付き UTF-8 と CR LF の改行です）\n"
                          "  --meetings          表の代わりに、会議ごとに 1 行（日付、開始、経過時間、費用、\n"
                          "                      予定コスト、目標超過、出席者）を出力します\n"
                          "%3"
                          "  --file ファイル     この記録を読みます。フォルダーなら、その中の .csv の\n"
                          "                      ファイルをすべて読みます。何度でも指定でき、すべてを\n"
                          "                      合わせて集計します（既定: %1）\n"
                          "  -h, --help          この説明を表示します\n"
                          "  --version           版を表示します\n"
                          "\n"
                          "読めない行と、メーターが書くはずのない値の行は、行番号と理由を標準エラーに\n"
                          "出して飛ばします（最初の 100 行まで。それより後は数だけを最後に出します）。\n"
                          "終了ステータス: 0 成功（読めない行を飛ばしたときも）、\n"
                          "1 記録を開けない・読めない、合計が大きすぎて計算できない、表やグラフを\n"
                          "最後まで書き出せない、2 使い方の誤り\n")
        .arg(base::placeNames().record, chartSynopsis(), chartOption());
}

} // namespace report
