#include "report/summary.h"

#include <algorithm>
#include <array>

#include "meter/texts.h"

#include <QStringList>

#include <iterator>
#include <limits>
#include <utility>

namespace report {
namespace {

// Rounds numerator / denominator (denominator above zero) to the nearest
// whole number, halves up, without overflow for any 64-bit numerator.
qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) { // towards minus infinity, so that the remainder is 0 or more
        --quotient;
        remainder += denominator;
    }
    return remainder >= denominator - remainder ? quotient + 1 : quotient;
}

QString padded(const QString& text, int width, bool right)
{
    const QString padding(qMax(0, width - displayWidth(text)), u' ');
    return right ? padding + text : text + padding;
}

QString fourDigits(qint64 year)
{
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

// Julian day 0 was a Monday: the weeks from Monday to Sunday are the
// Julian days divided by 7.
constexpr qint64 kDaysAWeek = 7;

qint64 floorDivided(qint64 numerator, qint64 denominator)
{
    const qint64 quotient = numerator / denominator;
    return numerator % denominator < 0 ? quotient - 1 : quotient;
}

} // namespace

qint64 Totals::averageCostYen() const
{
    return meetings > 0 ? roundedQuotient(costYen, meetings) : 0;
}

qint64 Totals::averageSeconds() const
{
    return meetings > 0 ? roundedQuotient(seconds, meetings) : 0;
}

qint64 periodIndex(QDate date, Grouping grouping)
{
    switch (grouping) {
    case Grouping::Week:
        return floorDivided(date.toJulianDay(), kDaysAWeek);
    case Grouping::Day:
        return date.toJulianDay();
    case Grouping::Month:
    case Grouping::FiscalYear:
        break;
    }
    int year = 0;
    int month = 0;
    date.getDate(&year, &month, nullptr); // one conversion from the Julian day for both
    if (grouping == Grouping::Month)
        return qint64(year) * 12 + (month - 1);
    // April to March, named by the year it begins in.
    return month >= 4 ? year : year - 1;
}

QString periodNameAt(qint64 index, Grouping grouping)
{
    switch (grouping) {
    case Grouping::Month:
        return fourDigits(floorDivided(index, 12)) + u'-'
            + QStringLiteral("%1").arg(index - floorDivided(index, 12) * 12 + 1, 2, 10, QLatin1Char('0'));
    case Grouping::Week: {
        // The ISO week of the Monday that begins it.
        int weekYear = 0;
        const int week = QDate::fromJulianDay(index * kDaysAWeek).weekNumber(&weekYear);
        return fourDigits(weekYear) + QStringLiteral("-W") + QStringLiteral("%1").arg(week, 2, 10, QLatin1Char('0'));
    }
    case Grouping::Day:
        return QDate::fromJulianDay(index).toString(QStringLiteral("yyyy-MM-dd"));
    case Grouping::FiscalYear:
        return fourDigits(index) + QStringLiteral("年度");
    }
    return QString();
}

QString periodName(QDate date, Grouping grouping)
{
    return periodNameAt(periodIndex(date, grouping), grouping);
}

Tally::Tally(Grouping grouping, std::optional<QDate> from, std::optional<QDate> to)
    : grouping_(grouping), from_(from), to_(to)
{
}

void Tally::Sums::add(const Sums& other)
{
    meetings += other.meetings;
    costYen += other.costYen;
    seconds += other.seconds;
    pastTarget += other.pastTarget;
    planned += other.planned;
    plannedCostYen += other.plannedCostYen;
    actualOfPlannedYen += other.actualOfPlannedYen;
    secondsPastTarget += other.secondsPastTarget;
}

std::optional<quint64> MeetingIds::key(const QString& id)
{
    // The last 16 hex digits of the 36 characters.
    if (id.size() != 36)
        return std::nullopt;
    // Each character's value, or 16 for one that is no hex digit; looked
    // up with no branch a character.
    static constexpr std::array<quint8, 128> kValues = [] {
        std::array<quint8, 128> values{};
        values.fill(16);
        for (int c = 0; c < 10; ++c)
            values[std::size_t('0' + c)] = quint8(c);
        for (int c = 0; c < 6; ++c)
            values[std::size_t('a' + c)] = values[std::size_t('A' + c)] = quint8(10 + c);
        return values;
    }();
    if (id[23] != u'-')
        return std::nullopt;
    quint64 value = 0;
    unsigned bad = 0;
    const char16_t* const chars = reinterpret_cast<const char16_t*>(id.constData());
    for (qsizetype i = 20; i < 36; ++i) {
        if (i == 23)
            continue;
        const char16_t c = chars[i];
        const unsigned digit = kValues[c & 0x7F] | (c >= 0x80 ? 16 : 0);
        bad |= digit;
        value = value << 4 | (digit & 15);
    }
    if (bad & 16)
        return std::nullopt;
    return value ? value : 1; // 0 marks an empty slot
}

namespace {

std::size_t home(quint64 key, std::size_t mask)
{
    return std::size_t(key * 0x9E3779B97F4A7C15ULL) & mask;
}

} // namespace

void MeetingIds::firstTimes(const quint64* keys, std::size_t count, bool* first)
{
    const std::lock_guard lock(mutex_);
    if ((used_ + count) * 4 > slots_.size() * 3)
        grow(used_ + count);
    const std::size_t mask = slots_.size() - 1;
    // The slots of the keys a little further on are fetched while these are
    // looked at: most lookups miss the cache, the table being large.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < std::min(count, kAhead); ++i)
        __builtin_prefetch(&slots_[home(keys[i], mask)]);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(&slots_[home(keys[i + kAhead], mask)]);
        first[i] = true;
        for (std::size_t at = home(keys[i], mask);; at = (at + 1) & mask) {
            if (slots_[at] == keys[i]) {
                first[i] = false;
                break;
            }
            if (slots_[at] == 0) {
                slots_[at] = keys[i];
                ++used_;
                break;
            }
        }
    }
}

bool MeetingIds::firstTime(const QString& id)
{
    const std::optional<quint64> found = key(id);
    bool first = true;
    if (found)
        firstTimes(&*found, 1, &first);
    return first;
}

void MeetingIds::grow(std::size_t wanted)
{
    std::size_t size = std::max<std::size_t>(1024, slots_.size());
    while (wanted * 4 > size * 3)
        size *= 2;
    std::vector<quint64> old = std::exchange(slots_, std::vector<quint64>(size));
    const std::size_t mask = slots_.size() - 1;
    for (quint64 value : old) {
        if (value == 0)
            continue;
        std::size_t at = home(value, mask);
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = value;
    }
}

void Tally::add(const record::MeetingRecord& meeting)
{
    // The date as written: started carries the offset it was written with.
    const QDate date = meeting.started.date();
    Counted counted;
    counted.within = !((from_ && date < *from_) || (to_ && date > *to_));
    if (counted.within) {
        counted.period = periodIndex(date, grouping_);
        counted.costYen = meeting.costYen;
        counted.seconds = meeting.elapsedSeconds;
        counted.pastTarget = meeting.targetMinutes && meeting.pastTarget;
        if (meeting.plannedCostYen) {
            counted.planned = true;
            counted.plannedCostYen = *meeting.plannedCostYen;
        }
        if (meeting.targetMinutes)
            counted.secondsPastTarget = std::max<qint64>(0, meeting.elapsedSeconds - qint64(*meeting.targetMinutes) * 60);
    }
    const std::optional<quint64> key = meeting.id.isEmpty() ? std::nullopt : MeetingIds::key(meeting.id);
    if (!key) {
        count(counted);
        return;
    }
    waitingKeys_.push_back(*key);
    waiting_.push_back(counted);
    if (waiting_.size() >= kBatch)
        settle();
}

void Tally::settle() const
{
    if (waiting_.empty())
        return;
    std::unique_ptr<bool[]> first(new bool[waiting_.size()]);
    ids_->firstTimes(waitingKeys_.data(), waitingKeys_.size(), first.get());
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        if (first[i])
            count(waiting_[i]);
        else
            ++twice_;
    }
    waitingKeys_.clear();
    waiting_.clear();
}

void Tally::count(const Counted& meeting) const
{
    ++seen_;
    if (!meeting.within)
        return;
    Sums one{1, meeting.costYen, meeting.seconds, meeting.pastTarget ? 1 : 0};
    if (meeting.planned) {
        one.planned = 1;
        one.plannedCostYen = meeting.plannedCostYen;
        one.actualOfPlannedYen = meeting.costYen;
    }
    one.secondsPastTarget = meeting.secondsPastTarget;
    // Meetings come mostly in date order: the period of the last one is
    // looked up first.
    if (last_ == byPeriod_.end() || last_->first != meeting.period)
        last_ = byPeriod_.try_emplace(meeting.period).first;
    last_->second.add(one);
    total_.add(one);
}

void Tally::merge(const Tally& other)
{
    settle();
    other.settle();
    seen_ += other.seen_;
    twice_ += other.twice_;
    for (const auto& [index, sums] : other.byPeriod_)
        byPeriod_[index].add(sums);
    total_.add(other.total_);
}

Summary Tally::summary() const
{
    settle();
    Summary summary;
    summary.grouping = grouping_;
    summary.from = from_;
    summary.to = to_;
    // Each sum as it fits in 64 bits; the name of the first that does not.
    auto totals = [&summary](const QString& period, const QString& shownAs, qint64 index, const Sums& sums) {
        Totals t;
        t.period = period;
        t.index = index;
        const std::pair<Wide, qint64*> parts[] = {{sums.meetings, &t.meetings},
                                                  {sums.costYen, &t.costYen},
                                                  {sums.seconds, &t.seconds},
                                                  {sums.pastTarget, &t.pastTarget},
                                                  {sums.planned, &t.planned},
                                                  {sums.plannedCostYen, &t.plannedCostYen},
                                                  {sums.actualOfPlannedYen, &t.actualOfPlannedYen},
                                                  {sums.secondsPastTarget, &t.secondsPastTarget}};
        static const QString names[] = {QStringLiteral("会議数"), QStringLiteral("費用の合計"),
                                        QStringLiteral("時間の合計"), QStringLiteral("目標超過の数"),
                                        QStringLiteral("予定のある会議の数"), QStringLiteral("予定コストの合計"),
                                        QStringLiteral("予定のある会議の費用の合計"), QStringLiteral("目標を超えた時間の合計")};
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            const Wide value = parts[i].first;
            if (value < std::numeric_limits<qint64>::min() || value > std::numeric_limits<qint64>::max()) {
                if (summary.outOfRange.isEmpty())
                    summary.outOfRange = shownAs + names[i];
                continue;
            }
            *parts[i].second = qint64(value);
        }
        return t;
    };
    summary.periods.reserve(qsizetype(byPeriod_.size()));
    for (const auto& [index, sums] : byPeriod_) {
        const QString name = periodNameAt(index, grouping_);
        summary.periods.append(totals(name, name + QStringLiteral(" の"), index, sums));
    }
    summary.total = totals(QStringLiteral("合計"), QStringLiteral("全体の"), 0, total_);
    return summary;
}

Summary summarize(const QList<record::MeetingRecord>& meetings, Grouping grouping, std::optional<QDate> from,
                  std::optional<QDate> to)
{
    Tally tally(grouping, from, to);
    for (const record::MeetingRecord& meeting : meetings)
        tally.add(meeting);
    return tally.summary();
}

QString groupedNumber(qint64 value) { return QString::fromStdU16String(meter::groupedNumberText(value)); }

QString yenText(qint64 yen)
{
    return groupedNumber(yen) + QStringLiteral("円");
}

QString durationText(qint64 seconds, qint64 divisor)
{
    // Rounded once, from the exact quotient.
    qint64 minutes = 0;
    if (divisor > std::numeric_limits<qint64>::max() / 60)
        minutes = roundedQuotient(seconds / divisor, 60); // no such count of meetings, but no overflow either
    else if (divisor > 0)
        minutes = roundedQuotient(seconds, 60 * divisor);
    return groupedNumber(minutes / 60) + QStringLiteral("時間")
        + QStringLiteral("%1分").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString reportTitle(Grouping grouping)
{
    switch (grouping) {
    case Grouping::Month:
        return QStringLiteral("会議の費用（月ごと）");
    case Grouping::Week:
        return QStringLiteral("会議の費用（週ごと）");
    case Grouping::Day:
        return QStringLiteral("会議の費用（日ごと）");
    case Grouping::FiscalYear:
        return QStringLiteral("会議の費用（年度ごと）");
    }
    return QString();
}

QString rangeText(const Summary& summary)
{
    QStringList parts;
    if (summary.from)
        parts << summary.from->toString(Qt::ISODate) + QStringLiteral(" から");
    if (summary.to)
        parts << summary.to->toString(Qt::ISODate) + QStringLiteral(" まで");
    return parts.join(u' ');
}

int displayWidth(const QString& text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // East Asian Wide and Fullwidth blocks.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
            || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
            || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
            || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
            || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

QString textTable(const Summary& summary)
{
    const QStringList names = {QStringLiteral("期間"),       QStringLiteral("会議数"),   QStringLiteral("費用の合計"),
                               QStringLiteral("平均費用"),   QStringLiteral("時間の合計"), QStringLiteral("平均時間"),
                               QStringLiteral("目標超過")};
    auto cells = [](const Totals& totals) {
        return QStringList{totals.period,
                           groupedNumber(totals.meetings),
                           yenText(totals.costYen),
                           yenText(totals.averageCostYen()),
                           durationText(totals.seconds),
                           durationText(totals.seconds, qMax<qint64>(totals.meetings, 1)),
                           groupedNumber(totals.pastTarget)};
    };

    QList<QStringList> rows{names};
    for (const Totals& totals : summary.periods)
        rows << cells(totals);
    rows << cells(summary.total);

    QList<int> widths(names.size(), 0);
    for (const QStringList& row : rows)
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = qMax(widths[column], displayWidth(row[column]));
    int tableWidth = 0;
    for (int width : widths)
        tableWidth += width;
    tableWidth += 2 * int(widths.size() - 1);

    auto line = [&](const QStringList& row) {
        QStringList parts;
        for (qsizetype column = 0; column < row.size(); ++column)
            parts << padded(row[column], widths[column], column > 0);
        return parts.join(QStringLiteral("  ")) + u'\n';
    };

    const QString range = rangeText(summary);
    QString text = reportTitle(summary.grouping) + (range.isEmpty() ? QString() : u' ' + range) + u'\n';
    text += line(names);
    for (qsizetype i = 1; i < rows.size() - 1; ++i)
        text += line(rows[i]);
    text += QString(tableWidth, u'-') + u'\n';
    text += line(rows.last());
    text += planText(summary.total);
    return text;
}

namespace {

struct MeetingCells {
    QString date, start, elapsed, cost, planned, past, attendees;
};

MeetingCells meetingCells(const record::MeetingRecord& m, bool plain)
{
    double attendees = 0;
    for (const record::GradeEntry& entry : m.grades)
        attendees += entry.largestCount;
    return {m.started.toString(QStringLiteral("yyyy-MM-dd")), m.started.toString(QStringLiteral("HH:mm")),
            QString::fromLatin1(record::durationText(m.elapsedSeconds)),
            plain ? QString::number(m.costYen) : yenText(m.costYen),
            m.plannedCostYen ? (plain ? QString::number(*m.plannedCostYen) : yenText(*m.plannedCostYen))
                             : (plain ? QString() : QStringLiteral("-")),
            !m.targetMinutes ? (plain ? QString() : QStringLiteral("-"))
                             : m.pastTarget ? QStringLiteral("はい") : QStringLiteral("いいえ"),
            QString::fromLatin1(record::tidyDecimalText(attendees))};
}

const int meetingWidths[] = {10, 5, 10, 12, 12, 8, 6};

QString meetingRow(const QStringList& cells)
{
    QStringList parts;
    for (qsizetype i = 0; i < cells.size(); ++i)
        parts << padded(cells[i], meetingWidths[i], i >= 2);
    return parts.join(QStringLiteral("  ")) + u'\n';
}

} // namespace

QString meetingsHeader()
{
    return meetingRow({QStringLiteral("日付"), QStringLiteral("開始"), QStringLiteral("経過時間"), QStringLiteral("費用"),
                       QStringLiteral("予定コスト"), QStringLiteral("目標超過"), QStringLiteral("出席者")});
}

QString meetingLine(const record::MeetingRecord& meeting)
{
    const MeetingCells c = meetingCells(meeting, false);
    return meetingRow({c.date, c.start, c.elapsed, c.cost, c.planned, c.past, c.attendees});
}

QByteArray meetingsCsvHeader()
{
    return QByteArray("\xEF\xBB\xBF") + QStringLiteral("日付,開始,経過時間,費用（円）,予定コスト（円）,目標超過,出席者\r\n").toUtf8();
}

QByteArray meetingCsvLine(const record::MeetingRecord& meeting)
{
    const MeetingCells c = meetingCells(meeting, true);
    QByteArray line;
    for (const QString& cell : {c.date, c.start, c.elapsed, c.cost, c.planned, c.past, c.attendees})
        line += csvText(cell) + ',';
    line.chop(1);
    return line + "\r\n";
}

QString planText(const Totals& total)
{
    if (total.planned == 0)
        return QString();
    const qint64 over = total.actualOfPlannedYen - total.plannedCostYen;
    return QStringLiteral("\n目標を決めた会議 %1 件: 予定コストの合計 %2、実際の費用の合計 %3（予定より %4%5）\n"
                          "目標を超えて続いた時間の合計: %6\n")
        .arg(groupedNumber(total.planned), yenText(total.plannedCostYen), yenText(total.actualOfPlannedYen),
             over < 0 ? QStringLiteral("-") : QStringLiteral("+"), yenText(over < 0 ? -over : over),
             durationText(total.secondsPastTarget));
}

QByteArray csvText(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return record::csvField((u'\'' + text).toUtf8());
    return record::csvField(text.toUtf8());
}

QByteArray csvTable(const Summary& summary)
{
    QByteArray csv("\xEF\xBB\xBF");
    const QStringList names = {QStringLiteral("期間"),           QStringLiteral("会議数"),
                               QStringLiteral("費用の合計（円）"), QStringLiteral("平均費用（円）"),
                               QStringLiteral("時間の合計（秒）"), QStringLiteral("平均時間（秒）"),
                               QStringLiteral("目標超過")};
    for (const QString& name : names)
        csv += csvText(name) + (&name == &names.last() ? "\r\n" : ",");
    auto row = [&](const Totals& totals) {
        csv += csvText(totals.period) + ',' + QByteArray::number(totals.meetings) + ','
            + QByteArray::number(totals.costYen) + ',' + QByteArray::number(totals.averageCostYen()) + ','
            + QByteArray::number(totals.seconds) + ',' + QByteArray::number(totals.averageSeconds()) + ','
            + QByteArray::number(totals.pastTarget) + "\r\n";
    };
    for (const Totals& totals : summary.periods)
        row(totals);
    row(summary.total);
    return csv;
}

} // namespace report
