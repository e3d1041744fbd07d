#pragma once

// What miltoa-report counts: the meetings of each period (month, ISO week,
// day or Japanese fiscal year of their start), their cost and time in total
// and on average, and how many ran past their target; and the table it
// prints, as text or CSV.

#include "record/meeting_record.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace report {

enum class Grouping { Month, Week, Day, FiscalYear };

struct Totals {
    QString period;         // "2026-01", "2026-W02", "2026-01-05", "2026年度"; "合計" for the total
    qint64 index = 0;       // the period's place on the time axis: one more for the period after
    qint64 meetings = 0;
    qint64 costYen = 0;     // may be below zero: a cost table may hold negative costs
    qint64 seconds = 0;     // elapsed seconds as the meter counted them
    qint64 pastTarget = 0;  // meetings that ran past their target
    // Of the meetings whose record holds a planned cost (a target was set;
    // the record's second version): how many, their planned and their
    // actual cost. And of every meeting with a target, the seconds it ran
    // past it.
    qint64 planned = 0;
    qint64 plannedCostYen = 0;
    qint64 actualOfPlannedYen = 0;
    qint64 secondsPastTarget = 0;

    // Averages rounded to the nearest whole yen / second, halves up (towards
    // plus infinity); 0 for no meetings.
    qint64 averageCostYen() const;
    qint64 averageSeconds() const;

    bool operator==(const Totals&) const = default;
};

struct Summary {
    Grouping grouping = Grouping::Month;
    std::optional<QDate> from; // the filter on the start date, both ends included
    std::optional<QDate> to;
    QList<Totals> periods;     // in date order, only periods with meetings
    Totals total;
    // When a sum does not fit in a 64-bit integer: the first such, as
    // "2026-01 の費用の合計"; the sums are then not to be shown. Empty when
    // every sum fits.
    QString outOfRange;
};

// A meeting's id, a UUID, as its 128 bits: the first 16 hex digits and the
// last.
struct MeetingId {
    quint64 high = 0;
    quint64 low = 0;

    bool operator==(const MeetingId&) const = default;
};

// The ids of the meetings met, so that a meeting whose record was brought
// together from several PCs' files, and so is met twice, counts once. Every
// id is kept whole (16 bytes, in the order first met), and found again
// through a table of 8 bytes a slot kept at most three quarters full, each
// slot the id's number and a few bits of its hash; the table is of any
// size, so that one made for the ids expected takes no more. Records of
// the first version have no id. One thread at a time.
class MeetingIds {
public:
    MeetingIds();
    ~MeetingIds();
    MeetingIds(MeetingIds&& other) noexcept;
    MeetingIds& operator=(MeetingIds&& other) noexcept;

    // The id's 128 bits, its hex digits in either case; nothing for an id
    // that is no UUID (such a meeting always counts).
    static std::optional<MeetingId> key(QStringView id);

    // For each of count ids, whether it is met for the first time; each is
    // kept, and one met again is noted as repeated. A batch at a time, so
    // that the table's memory is fetched ahead.
    void firstTimes(const MeetingId* ids, std::size_t count, bool* first);
    // True the first time an id is given; an id that is no UUID always.
    bool firstTime(QStringView id);
    // Makes room for count ids in all, so that the table is not made anew
    // until there are more.
    void reserve(std::size_t count);

    // The number of a kept id, in the order the ids were first met; nothing
    // for one not kept.
    std::optional<std::size_t> find(const MeetingId& id);
    // Whether any id kept in other is kept here too; many are looked up
    // on two threads.
    bool meetsAny(const MeetingIds& other);
    // Keeps the ids of other after these, other's repeated ones as
    // repeated; none of them may be kept here (meetsAny). other is left
    // empty.
    void append(MeetingIds&& other);

    // Lets the table go, keeping the ids; it is made again when next needed.
    void releaseTable()
    {
        slots_.reset();
        slotCount_ = 0;
    }

    std::size_t size() const { return size_; }
    // The ids met more than once, in the order first met.
    std::vector<MeetingId> repeated() const;
    // Keeps only the ids met more than once, numbered anew in the order
    // first met; the memory of the others is let go.
    void keepOnlyRepeated();

private:
    const MeetingId& at(std::size_t number) const;
    // The slot where the search for a hash begins: the hash as a fraction
    // of the table, so that any size of table will do; and the one after a
    // slot.
    std::size_t home(quint64 hash) const
    {
        __extension__ typedef unsigned __int128 Wide;
        return std::size_t((Wide(hash) * slotCount_) >> 64);
    }
    std::size_t next(std::size_t place) const { return place + 1 == slotCount_ ? 0 : place + 1; }
    void keep(const MeetingId& id);
    // Whether any of other's ids from..to is kept here, the table made; met
    // is set when one is, and looked at now and then.
    bool anyKept(const MeetingIds& other, std::size_t from, std::size_t to, std::atomic<bool>& met) const;
    // Makes the table anew, with room for wanted ids, from the ids kept.
    void rebuild(std::size_t wanted);
    void ensureTable()
    {
        if (!slots_)
            rebuild(size_);
    }

    struct Free {
        void operator()(void* memory) const;
    };
    std::vector<std::unique_ptr<MeetingId[]>> chunks_; // the ids, a chunk of 65,536 at a time
    std::vector<quint64> repeatedBits_;                 // a bit an id: met again
    std::unique_ptr<quint64[], Free> slots_;            // 0: empty; else the id's number + 1 and its hash's top bits
    std::size_t slotCount_ = 0;                         // 0 while the table is to be made
    std::size_t size_ = 0;
};

// The meetings counted by period as they come, one at a time: what it holds
// grows with the periods, not with the meetings (but for the meetings' ids).
// The sums are kept in 128 bits, so that no order of adding them can
// overflow; only what does not fit in 64 bits at the end is out of range.
class Tally {
public:
    explicit Tally(Grouping grouping, std::optional<QDate> from = std::nullopt,
                   std::optional<QDate> to = std::nullopt);
    Tally(Tally&& other);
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
    __extension__ typedef __int128 Wide;
    struct Sums {
        Wide meetings = 0;
        Wide costYen = 0;
        Wide seconds = 0;
        Wide pastTarget = 0;
        Wide planned = 0;
        Wide plannedCostYen = 0;
        Wide actualOfPlannedYen = 0;
        Wide secondsPastTarget = 0;

        void add(const Sums& other);
    };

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
    mutable std::map<qint64, Sums> byPeriod_;
    mutable std::map<qint64, Sums>::iterator last_ = byPeriod_.end(); // the period counted last
    mutable Sums total_;
    mutable qint64 seen_ = 0;
    mutable qint64 twice_ = 0;
    std::unique_ptr<MeetingIds> ids_ = std::make_unique<MeetingIds>();
    // The ids of tallies merged, put after ids_ when they are next needed.
    mutable std::vector<MeetingIds> appendedIds_;
    void foldIds() const;
};

// The period of a meeting that started on date: the date part as the record
// writes it, so no time-zone conversion happens.
QString periodName(QDate date, Grouping grouping);
// The period's place on the time axis (Totals::index), and the name of the
// period at a place: the periods between two that hold meetings have names too.
qint64 periodIndex(QDate date, Grouping grouping);
QString periodNameAt(qint64 index, Grouping grouping);

// The meetings counted by period, in date order.
Summary summarize(const QList<record::MeetingRecord>& meetings, Grouping grouping,
                  std::optional<QDate> from = std::nullopt, std::optional<QDate> to = std::nullopt);

// "1,234,567": a whole number with thousands separators.
QString groupedNumber(qint64 value);
// "1,234円": whole yen with thousands separators, exact to 64 bits (where
// meter::yenText rounds a double).
QString groupedYen(qint64 yen);
// seconds / divisor as hours and minutes, to the nearest minute (halves up):
// "12時間05分", "0時間45分", "1,024時間00分" (the meter's elapsedText shows
// seconds too, the record's durationText is 12:05:30).
QString hoursMinutesText(qint64 seconds, qint64 divisor = 1);

// "会議の費用（月ごと）" and its kin.
QString reportTitle(Grouping grouping);
// "2026-01-01 から 2026-03-31 まで", "2026-01-01 から", ""; for the title line.
QString rangeText(const Summary& summary);

// The table for a terminal: a title line, the column names, a line per
// period and the total, aligned for a fixed-width font in which kanji take
// two columns. Each line ends in LF.
QString textTable(const Summary& summary);

// One meeting as --meetings lists it: its date and start as the record
// writes them, its elapsed time, cost, planned cost (or "-"), whether it
// ran past its target (はい, いいえ, or "-" without one) and its attendees
// (the largest counts of the grades added up). The text line is aligned
// under meetingsHeader; the CSV's come after meetingsCsvHeader (BOM, CR LF).
QString meetingsHeader();
QString meetingLine(const record::MeetingRecord& meeting);
QByteArray meetingsCsvHeader();
QByteArray meetingCsvLine(const record::MeetingRecord& meeting);

// Planned against actual: for the meetings whose record holds a planned
// cost, how many, the two sums and the difference, and the time all the
// meetings with a target ran past it; two lines after an empty one, or
// nothing when no meeting holds a planned cost (records of the first
// version hold none). The text table ends with it.
QString planText(const Totals& total);

// The same table as CSV for a spreadsheet: UTF-8 with a byte order mark
// (without it, Excel in Japanese reads the file as code page 932), CR LF
// line ends, plain numbers (yen and seconds), and every text field through
// csvText.
QByteArray csvTable(const Summary& summary);

// A text field of the report's CSV: neutralised as the record's text fields
// are (record::neutralised: one that begins with =, +, -, @, a tab, a CR or
// ' gets a ' in front), so that a spreadsheet never takes it for a formula;
// then quoted as RFC 4180 says where needed. The report's own texts (period
// names, dates, times, durations, はい and いいえ) never begin with ', so the
// ' the record adds for its reader to take off again never shows here.
QByteArray csvText(const QString& text);

// The width of a text in a terminal's columns: East Asian wide and
// full-width characters take two.
int displayWidth(const QString& text);

} // namespace report
