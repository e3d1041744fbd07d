/*
 * Counts meeting records into sums by period, kept in 128-bit integers, and leaves out records
 * whose id was met before. add works out a record's period and figures at once. A record without
 * an id is counted straight away; one with an id waits, a batch at a time, until settle asks
 * MeetingIds which of the waiting keys are met for the first time, and only those are counted.
 * Every const accessor settles first, so no waiting record is missed. The tallies of consecutive
 * inputs can be merged: their sums are added, and the later tally's ids wait in appendedIds_ until
 * foldIds appends them to ids_.
 */
#include "report/tally.h"

#include <iterator>
#include <limits>
#include <map>
#include <utility>

namespace report {
namespace {

__extension__ typedef __int128 Wide;

// A period's sums, or all the periods', in 128 bits.
struct WideSums {
    Wide meetings = 0;
    Wide costYen = 0;
    Wide seconds = 0;
    Wide pastTarget = 0;
    Wide planned = 0;
    Wide plannedCostYen = 0;
    Wide actualOfPlannedYen = 0;
    Wide secondsPastTarget = 0;

    void add(const WideSums& other)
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
};

} // namespace

struct Tally::Sums {
    std::map<qint64, WideSums> byPeriod;
    // std::map keeps its iterators valid across insertions, so this cached iterator survives the
    // new periods added by count and merge.
    std::map<qint64, WideSums>::iterator last = byPeriod.end(); // the period counted last
    WideSums total;
};

Tally::Tally(Grouping grouping, std::optional<QDate> from, std::optional<QDate> to)
    : grouping_(grouping), from_(from), to_(to), sums_(std::make_unique<Sums>())
{
}

// The moved-from tally gets an empty Sums and an empty MeetingIds, so its sums_ and ids_ still
// point somewhere and it can go on being used or destroyed.
Tally::Tally(Tally&& other)
    : grouping_(other.grouping_), from_(other.from_), to_(other.to_), waitingKeys_(std::move(other.waitingKeys_)),
      waiting_(std::move(other.waiting_)), sums_(std::exchange(other.sums_, std::make_unique<Sums>())),
      seen_(other.seen_), twice_(other.twice_), ids_(std::move(other.ids_)), appendedIds_(std::move(other.appendedIds_))
{
    other.ids_ = std::make_unique<MeetingIds>();
}

Tally::~Tally() = default;

void Tally::add(const record::MeetingRecord& meeting)
{
    // The date as written: started carries the offset it was written with.
    const QDate date = meeting.started.date();
    Counted counted;
    // Both ends are included: with from 2026-01-01, a meeting started that day is within. A
    // meeting outside the dates still goes through the id path below, so it is seen and its id is
    // marked.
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
        // Clamped at zero: 3,900 seconds against a 60-minute target gives 300, and 3,000 seconds
        // gives 0.
        if (meeting.targetMinutes)
            counted.secondsPastTarget = std::max<qint64>(0,
                                                         meeting.elapsedSeconds - qint64(*meeting.targetMinutes) * 60);
    }
    // A record whose id is empty, or for which MeetingIds::key gives no key, is never checked for
    // repeats and is counted at once.
    const std::optional<MeetingId> key = meeting.id.isEmpty() ? std::nullopt : MeetingIds::key(meeting.id);
    if (!key) {
        count(counted);
        return;
    }
    waitingKeys_.push_back(*key);
    waiting_.push_back(counted);
    if (waiting_.size() >= kBatch)
        settle();
}

// Mutable members let the const accessors call this. foldIds runs first, so that the ids of merged
// tallies are in ids_ before the lookup. firstTimes writes one flag for each waiting key: a true
// flag counts that record, a false one only adds to twice_.
void Tally::settle() const
{
    if (waiting_.empty())
        return;
    foldIds();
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
    // Aggregate order: meetings, costYen, seconds, pastTarget; the planned fields stay 0 unless
    // set below.
    WideSums one{1, meeting.costYen, meeting.seconds, meeting.pastTarget ? 1 : 0};
    if (meeting.planned) {
        one.planned = 1;
        one.plannedCostYen = meeting.plannedCostYen;
        one.actualOfPlannedYen = meeting.costYen;
    }
    one.secondsPastTarget = meeting.secondsPastTarget;
    // Meetings come mostly in date order: the period of the last one is
    // looked up first.
    if (sums_->last == sums_->byPeriod.end() || sums_->last->first != meeting.period)
        sums_->last = sums_->byPeriod.try_emplace(meeting.period).first;
    sums_->last->second.add(one);
    sums_->total.add(one);
}

void Tally::foldIds() const
{
    for (MeetingIds& appended : appendedIds_)
        ids_->append(std::move(appended));
    appendedIds_.clear();
}

MeetingIds Tally::takeRepeatedIds()
{
    settle();
    foldIds();
    ids_->keepOnlyRepeated();
    // The caller gets the reduced id set; the tally is left with an empty one.
    return std::exchange(*ids_, MeetingIds());
}

bool Tally::merge(Tally&& later)
{
    settle();
    later.settle();
    foldIds();
    later.foldIds();
    // Checked before any sum moves, so a false return leaves both tallies' counts as they were;
    // the settling and folding above change no sums.
    if (ids_->meetsAny(*later.ids_))
        return false;
    seen_ += later.seen_;
    twice_ += later.twice_;
    for (const auto& [index, sums] : later.sums_->byPeriod)
        sums_->byPeriod[index].add(sums);
    sums_->total.add(later.sums_->total);
    // Put after these only when needed: after the last file, only for the
    // ids met more than once. Their tables go till then.
    ids_->releaseTable();
    later.ids_->releaseTable();
    appendedIds_.push_back(std::move(*later.ids_));
    // Counted here now, and not there.
    later.sums_->byPeriod.clear();
    later.sums_->last = later.sums_->byPeriod.end();
    later.sums_->total = WideSums();
    later.seen_ = 0;
    later.twice_ = 0;
    return true;
}

Summary Tally::summary() const
{
    settle();
    Summary summary;
    summary.grouping = grouping_;
    summary.from = from_;
    summary.to = to_;
    // Each sum as it fits in 64 bits; the name of the first that does not.
    auto totals = [&summary](const QString& period, const QString& shownAs, qint64 index, const WideSums& sums) {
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
        static const QString names[] = {QStringLiteral("会議数"),
                                        QStringLiteral("費用の合計"),
                                        QStringLiteral("時間の合計"),
                                        QStringLiteral("目標超過の数"),
                                        QStringLiteral("予定のある会議の数"),
                                        QStringLiteral("予定コストの合計"),
                                        QStringLiteral("予定のある会議の費用の合計"),
                                        QStringLiteral("目標を超えた時間の合計")};
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            const Wide value = parts[i].first;
            // A sum outside 64 bits leaves its field at 0. Only the first such sum is named,
            // periods in index order before the total, as in "2026-01 の費用の合計" or "全体の会議数".
            if (value < std::numeric_limits<qint64>::min() || value > std::numeric_limits<qint64>::max()) {
                if (summary.outOfRange.isEmpty())
                    summary.outOfRange = shownAs + names[i];
                continue;
            }
            *parts[i].second = qint64(value);
        }
        return t;
    };
    summary.periods.reserve(qsizetype(sums_->byPeriod.size()));
    for (const auto& [index, sums] : sums_->byPeriod) {
        const QString name = periodNameAt(index, grouping_);
        summary.periods.append(totals(name, name + QStringLiteral(" の"), index, sums));
    }
    // The total row has no place on the time axis; its index is 0.
    summary.total = totals(QStringLiteral("合計"), QStringLiteral("全体の"), 0, sums_->total);
    return summary;
}

} // namespace report
