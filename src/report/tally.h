#pragma once

// The meetings counted by period as they are read, each once.

#include "record/meeting_record.h"
#include "report/calendar.h"
#include "report/meeting_ids.h"
#include "report/summary.h"

#include <QDate>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace report {

// The meetings counted by period as they come, one at a time: what it holds
// grows with the periods, not with the meetings (but for the meetings' ids).
// The sums are kept in 128 bits, so that no order of adding them can
// overflow; only what does not fit in 64 bits at the end is out of range.
class Tally {
public:
    explicit Tally(Grouping grouping, std::optional<QDate> from = std::nullopt, std::optional<QDate> to = std::nullopt);
    Tally(Tally&& other);
    ~Tally();
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;

    // An empty tally that counts the same way, with no ids met.
    Tally emptyLike() const { return Tally(grouping_, from_, to_); }

    // Counts the meeting in the period of its start date, when that date is
    // within from and to; a meeting met before (by its id) only as met
    // twice.
    void add(const record::MeetingRecord& meeting);
    // Counts in what later counted, a tally of the same kind given the
    // meetings that come after these: true. Unless later met a meeting that
    // this one met (by its id), which only this one can tell apart from the
    // first time: then nothing is counted in, later is left as it was, and
    // false; its meetings are to be given to this tally, in turn.
    [[nodiscard]] bool merge(Tally&& later);

    // The ids kept: of the meetings given, those with an id met for the
    // first time.
    qint64 idsKept() const
    {
        settle();
        std::size_t kept = ids_->size();
        for (const MeetingIds& appended : appendedIds_)
            kept += appended.size();
        return qint64(kept);
    }
    // Makes room for so many ids more than kept, so that their table is
    // made no larger than they need, once.
    void expectIds(qint64 more)
    {
        settle();
        foldIds();
        ids_->reserve(ids_->size() + std::size_t(std::max<qint64>(more, 0)));
    }

    // Every meeting given to add, within the dates or not, once.
    qint64 meetingsSeen() const
    {
        settle();
        return seen_;
    }
    // The meetings given again (the same id), not counted.
    qint64 meetingsTwice() const
    {
        settle();
        return twice_;
    }
    // The ids of the meetings given more than once, once every meeting has
    // been given: the tally lets its ids go, and counts a meeting given
    // after this again.
    MeetingIds takeRepeatedIds();
    // Lets the ids go, once every meeting has been given, as takeRepeatedIds.
    void releaseIds()
    {
        settle();
        *ids_ = MeetingIds();
        appendedIds_.clear();
    }

    Summary summary() const;

private:
    // The sums by period and in all, in 128 bits.
    struct Sums;

    // What is counted of a meeting: its period, whether its date is within
    // from and to, and its figures.
    struct Counted {
        qint64 period = 0;
        bool within = false;
        bool pastTarget = false;
        bool planned = false;
        qint64 costYen = 0;
        qint64 seconds = 0;
        qint64 plannedCostYen = 0;
        qint64 secondsPastTarget = 0;
    };

    void count(const Counted& meeting) const;
    // Counts the meetings that wait for their ids to be looked up.
    void settle() const;

    Grouping grouping_;
    std::optional<QDate> from_;
    std::optional<QDate> to_;
    // Meetings with an id wait here, a batch at a time, until their ids
    // are looked up (settle); what the tally tells counts them first.
    static constexpr std::size_t kBatch = 2048;
    mutable std::vector<MeetingId> waitingKeys_;
    mutable std::vector<Counted> waiting_;
    std::unique_ptr<Sums> sums_;
    mutable qint64 seen_ = 0;
    mutable qint64 twice_ = 0;
    std::unique_ptr<MeetingIds> ids_ = std::make_unique<MeetingIds>();
    // The ids of tallies merged, put after ids_ when they are next needed.
    mutable std::vector<MeetingIds> appendedIds_;
    void foldIds() const;
};

} // namespace report
