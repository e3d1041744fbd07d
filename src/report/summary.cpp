#include "report/summary.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <new>

#include "meter/texts.h"

#include <QStringList>

#include <iterator>
#include <limits>
#include <thread>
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

Tally::Tally(Tally&& other)
    : grouping_(other.grouping_),
      from_(other.from_),
      to_(other.to_),
      waitingKeys_(std::move(other.waitingKeys_)),
      waiting_(std::move(other.waiting_)),
      byPeriod_(std::move(other.byPeriod_)),
      total_(other.total_),
      seen_(other.seen_),
      twice_(other.twice_),
      ids_(std::move(other.ids_)),
      appendedIds_(std::move(other.appendedIds_))
{
    other.ids_ = std::make_unique<MeetingIds>();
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

namespace {

// The ids kept in chunks, so that keeping more never moves those kept.
constexpr int kChunkBits = 16;
constexpr std::size_t kChunk = std::size_t(1) << kChunkBits;
// A slot: the id's number + 1 in its low 40 bits (0 is an empty slot), the
// low 24 bits of the id's hash above them (its high bits choose the slot),
// so that an id is compared whole only where those match (one in sixteen
// million others).
constexpr int kNumberBits = 40;
constexpr quint64 kNumberMask = (quint64(1) << kNumberBits) - 1;
// The fewest slots a table has.
constexpr std::size_t kLeastSlots = 1024;
// How many ids of a batch are looked at before the slot of the one so many
// further on is fetched: most lookups miss the cache, the table being large.
constexpr std::size_t kAhead = 16;

quint64 hashOf(const MeetingId& id)
{
    // Every bit of the id stirred into every bit of the hash (SplitMix64's
    // finish), so that ids alike in most digits still spread.
    quint64 h = id.low ^ (id.high * 0x9E3779B97F4A7C15ULL) ^ (id.high >> 29);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 31;
    return h;
}

constexpr quint64 tagOf(quint64 hash) { return hash << kNumberBits; }

} // namespace

MeetingIds::MeetingIds() = default;
MeetingIds::~MeetingIds() = default;
MeetingIds::MeetingIds(MeetingIds&& other) noexcept
    : chunks_(std::move(other.chunks_)),
      repeatedBits_(std::move(other.repeatedBits_)),
      slots_(std::move(other.slots_)),
      slotCount_(std::exchange(other.slotCount_, 0)),
      size_(std::exchange(other.size_, 0))
{
    other.chunks_.clear();
    other.repeatedBits_.clear();
}

MeetingIds& MeetingIds::operator=(MeetingIds&& other) noexcept
{
    if (this != &other) {
        chunks_ = std::move(other.chunks_);
        repeatedBits_ = std::move(other.repeatedBits_);
        slots_ = std::move(other.slots_);
        slotCount_ = std::exchange(other.slotCount_, 0);
        size_ = std::exchange(other.size_, 0);
        other.chunks_.clear();
        other.repeatedBits_.clear();
    }
    return *this;
}

void MeetingIds::Free::operator()(void* memory) const { std::free(memory); }

namespace {

// Four UTF-16 hex digits, taken as one 64-bit word (the first in its low
// 16 bits: one load, where the machine is little-endian), as their 16-bit
// value; where one is no hex digit, bad is given a bit.
inline quint64 fourDigits(const char16_t* chars, quint64& bad)
{
    constexpr quint64 kLanes = 0x0001000100010001ULL; // 1 in each 16-bit lane
    const quint64 word = quint64(chars[0]) | quint64(chars[1]) << 16 | quint64(chars[2]) << 32 | quint64(chars[3]) << 48;
    // Bit 7 of a lane, for a lane below 0x80: set where it is at least low
    // and not above high.
    const auto within = [](quint64 lanes, quint64 low, quint64 high) {
        return (lanes + (0x80 - low) * kLanes) & ~(lanes + (0x7F - high) * kLanes) & 0x80 * kLanes;
    };
    const quint64 ascii = word & 0x7F * kLanes;
    const quint64 digit = within(ascii, '0', '9');
    const quint64 letter = within(ascii | 0x20 * kLanes, 'a', 'f');
    bad |= (word & 0xFF80 * kLanes) | ((digit | letter) ^ 0x80 * kLanes);
    // 0-9 as their low four bits, a-f and A-F as theirs and 9; then the
    // four lanes put side by side, the first highest.
    const quint64 values = (word & 0x0F * kLanes) + (letter >> 7) * 9;
    return (values * 0x1000010000100001ULL) >> 48;
}

} // namespace

std::optional<MeetingId> MeetingIds::key(QStringView id)
{
    // 8, 4, 4, 4 and 12 hex digits joined by hyphens: 36 characters, eight
    // runs of four digits.
    if (id.size() != 36 || id[8] != u'-' || id[13] != u'-' || id[18] != u'-' || id[23] != u'-')
        return std::nullopt;
    const char16_t* const c = id.utf16();
    quint64 bad = 0;
    const MeetingId key{fourDigits(c, bad) << 48 | fourDigits(c + 4, bad) << 32 | fourDigits(c + 9, bad) << 16
                            | fourDigits(c + 14, bad),
                        fourDigits(c + 19, bad) << 48 | fourDigits(c + 24, bad) << 32 | fourDigits(c + 28, bad) << 16
                            | fourDigits(c + 32, bad)};
    if (bad)
        return std::nullopt;
    return key;
}

const MeetingId& MeetingIds::at(std::size_t number) const
{
    return chunks_[number >> kChunkBits][number & (kChunk - 1)];
}

void MeetingIds::keep(const MeetingId& id)
{
    if ((size_ & (kChunk - 1)) == 0)
        chunks_.push_back(std::make_unique_for_overwrite<MeetingId[]>(kChunk));
    if ((size_ & 63) == 0)
        repeatedBits_.push_back(0);
    chunks_.back()[size_ & (kChunk - 1)] = id;
    ++size_;
}

void MeetingIds::reserve(std::size_t count)
{
    if (!slots_ || count * 4 > slotCount_ * 3)
        rebuild(count);
}

void MeetingIds::firstTimes(const MeetingId* ids, std::size_t count, bool* first)
{
    // Made as large as it needs to be where there is none (let go, or never
    // made), half as large again when it grows.
    if (!slots_)
        rebuild(size_ + count);
    else if ((size_ + count) * 4 > slotCount_ * 3)
        rebuild(std::max(size_ + count, size_ + size_ / 2));
    quint64* const table = slots_.get();
    // The hashes of a part of the batch at a time.
    constexpr std::size_t kPart = 256;
    quint64 hashes[kPart];
    for (std::size_t from = 0; from < count; from += kPart) {
        const std::size_t part = std::min(kPart, count - from);
        for (std::size_t i = 0; i < part; ++i) {
            hashes[i] = hashOf(ids[from + i]);
            if (i < kAhead)
                __builtin_prefetch(&table[home(hashes[i])]);
        }
        for (std::size_t i = 0; i < part; ++i) {
            if (i + kAhead < part)
                __builtin_prefetch(&table[home(hashes[i + kAhead])]);
            const MeetingId& id = ids[from + i];
            const quint64 tag = tagOf(hashes[i]);
            bool& isFirst = first[from + i];
            isFirst = true;
            for (std::size_t place = home(hashes[i]);; place = next(place)) {
                const quint64 slot = table[place];
                if (slot == 0) {
                    table[place] = tag | (size_ + 1);
                    keep(id);
                    break;
                }
                if ((slot & ~kNumberMask) == tag) {
                    const std::size_t number = (slot & kNumberMask) - 1;
                    if (at(number) == id) {
                        isFirst = false;
                        repeatedBits_[number >> 6] |= quint64(1) << (number & 63);
                        break;
                    }
                }
            }
        }
    }
}

bool MeetingIds::firstTime(QStringView id)
{
    const std::optional<MeetingId> found = key(id);
    bool first = true;
    if (found)
        firstTimes(&*found, 1, &first);
    return first;
}

std::optional<std::size_t> MeetingIds::find(const MeetingId& id)
{
    if (size_ == 0)
        return std::nullopt;
    ensureTable();
    const quint64 hash = hashOf(id);
    for (std::size_t place = home(hash);; place = next(place)) {
        const quint64 slot = slots_[place];
        if (slot == 0)
            return std::nullopt;
        if ((slot & ~kNumberMask) == tagOf(hash) && at((slot & kNumberMask) - 1) == id)
            return (slot & kNumberMask) - 1;
    }
}

bool MeetingIds::meetsAny(const MeetingIds& other)
{
    if (size_ == 0 || other.size_ == 0)
        return false;
    ensureTable();
    // Many ids are looked up on two threads, each half of them, as the
    // halves of a large record have been read: the table is only read.
    std::atomic<bool> met = false;
    constexpr std::size_t kOnTwoFrom = std::size_t(1) << 16;
    if (other.size_ < kOnTwoFrom)
        return anyKept(other, 0, other.size_, met);
    const std::size_t half = other.size_ / 2;
    std::thread second([&] { anyKept(other, half, other.size_, met); });
    anyKept(other, 0, half, met);
    second.join();
    return met;
}

bool MeetingIds::anyKept(const MeetingIds& other, std::size_t from, std::size_t to, std::atomic<bool>& met) const
{
    const quint64* const table = slots_.get();
    // The hashes a few ahead, in a ring: each id's is worked out once.
    quint64 ahead[kAhead];
    for (std::size_t number = from; number < std::min(to, from + kAhead); ++number) {
        ahead[number % kAhead] = hashOf(other.at(number));
        __builtin_prefetch(&table[home(ahead[number % kAhead])]);
    }
    for (std::size_t number = from; number < to; ++number) {
        const quint64 hash = ahead[number % kAhead];
        if (number + kAhead < to) {
            const quint64 later = hashOf(other.at(number + kAhead));
            ahead[number % kAhead] = later;
            __builtin_prefetch(&table[home(later)]);
        }
        for (std::size_t place = home(hash);; place = next(place)) {
            const quint64 slot = table[place];
            if (slot == 0)
                break;
            if ((slot & ~kNumberMask) == tagOf(hash) && at((slot & kNumberMask) - 1) == other.at(number)) {
                met = true;
                return true;
            }
        }
        // Now and then, whether the other thread has met one.
        if ((number & 4095) == 0 && met.load(std::memory_order_relaxed))
            return true;
    }
    return false;
}

void MeetingIds::append(MeetingIds&& other)
{
    // The table is made anew when next needed: none is needed after the
    // last file, and the two tables go before the one of both is made.
    slots_.reset();
    slotCount_ = 0;
    const std::size_t first = size_;
    // The ids in runs as long as both chunks allow, each of other's chunks
    // let go once copied.
    for (std::size_t from = 0; from < other.size_;) {
        if ((size_ & (kChunk - 1)) == 0)
            chunks_.push_back(std::make_unique_for_overwrite<MeetingId[]>(kChunk));
        const std::size_t run = std::min({kChunk - (size_ & (kChunk - 1)), kChunk - (from & (kChunk - 1)),
                                          other.size_ - from});
        std::copy_n(&other.chunks_[from >> kChunkBits][from & (kChunk - 1)], run,
                    &chunks_.back()[size_ & (kChunk - 1)]);
        size_ += run;
        from += run;
        if ((from & (kChunk - 1)) == 0 || from == other.size_)
            other.chunks_[(from - 1) >> kChunkBits].reset();
    }
    repeatedBits_.resize((size_ + 63) / 64, 0);
    for (std::size_t word = 0; word < other.repeatedBits_.size(); ++word)
        for (quint64 bits = other.repeatedBits_[word]; bits != 0; bits &= bits - 1) {
            const std::size_t number = first + word * 64 + std::size_t(std::countr_zero(bits));
            repeatedBits_[number >> 6] |= quint64(1) << (number & 63);
        }
    other = MeetingIds();
}

std::vector<MeetingId> MeetingIds::repeated() const
{
    std::vector<MeetingId> ids;
    for (std::size_t word = 0; word < repeatedBits_.size(); ++word)
        for (quint64 bits = repeatedBits_[word]; bits != 0; bits &= bits - 1)
            ids.push_back(at(word * 64 + std::size_t(std::countr_zero(bits))));
    return ids;
}

void MeetingIds::keepOnlyRepeated()
{
    slots_.reset();
    slotCount_ = 0;
    std::size_t kept = 0;
    for (std::size_t number = 0; number < size_; ++number) {
        if (repeatedBits_[number >> 6] >> (number & 63) & 1) {
            chunks_[kept >> kChunkBits][kept & (kChunk - 1)] = at(number); // kept <= number: never one still to be read
            ++kept;
        }
    }
    chunks_.resize((kept + kChunk - 1) / kChunk);
    repeatedBits_.assign((kept + 63) / 64, ~quint64(0));
    if (kept & 63)
        repeatedBits_.back() = (quint64(1) << (kept & 63)) - 1;
    size_ = kept;
}

void MeetingIds::rebuild(std::size_t wanted)
{
    const std::size_t size = std::max(kLeastSlots, wanted + wanted / 3 + 2); // wanted at most three quarters
    // The old table goes first: the ids are all there is to make it from.
    slots_.reset();
    slotCount_ = 0;
    slots_.reset(static_cast<quint64*>(std::calloc(size, sizeof(quint64))));
    if (!slots_)
        throw std::bad_alloc();
    slotCount_ = size;
    quint64* const table = slots_.get();
    // The hashes a few ahead, in a ring: each id's is worked out once.
    quint64 ahead[kAhead];
    for (std::size_t number = 0; number < std::min(size_, kAhead); ++number) {
        ahead[number] = hashOf(at(number));
        __builtin_prefetch(&table[home(ahead[number])]);
    }
    for (std::size_t number = 0; number < size_; ++number) {
        const quint64 hash = ahead[number % kAhead];
        if (number + kAhead < size_) {
            const quint64 later = hashOf(at(number + kAhead));
            ahead[number % kAhead] = later;
            __builtin_prefetch(&table[home(later)]);
        }
        std::size_t place = home(hash);
        while (table[place] != 0)
            place = next(place);
        table[place] = tagOf(hash) | (number + 1);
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
    return std::exchange(*ids_, MeetingIds());
}

bool Tally::merge(Tally&& later)
{
    settle();
    later.settle();
    foldIds();
    later.foldIds();
    if (ids_->meetsAny(*later.ids_))
        return false;
    seen_ += later.seen_;
    twice_ += later.twice_;
    for (const auto& [index, sums] : later.byPeriod_)
        byPeriod_[index].add(sums);
    total_.add(later.total_);
    // Put after these only when needed: after the last file, only for the
    // ids met more than once. Their tables go till then.
    ids_->releaseTable();
    later.ids_->releaseTable();
    appendedIds_.push_back(std::move(*later.ids_));
    // Counted here now, and not there.
    later.byPeriod_.clear();
    later.last_ = later.byPeriod_.end();
    later.total_ = Sums();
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

QString groupedYen(qint64 yen)
{
    return groupedNumber(yen) + QStringLiteral("円");
}

QString hoursMinutesText(qint64 seconds, qint64 divisor)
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
                           groupedYen(totals.costYen),
                           groupedYen(totals.averageCostYen()),
                           hoursMinutesText(totals.seconds),
                           hoursMinutesText(totals.seconds, qMax<qint64>(totals.meetings, 1)),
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
            plain ? QString::number(m.costYen) : groupedYen(m.costYen),
            m.plannedCostYen ? (plain ? QString::number(*m.plannedCostYen) : groupedYen(*m.plannedCostYen))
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
        .arg(groupedNumber(total.planned), groupedYen(total.plannedCostYen), groupedYen(total.actualOfPlannedYen),
             over < 0 ? QStringLiteral("-") : QStringLiteral("+"), groupedYen(over < 0 ? -over : over),
             hoursMinutesText(total.secondsPastTarget));
}

QByteArray csvText(const QString& text)
{
    return record::csvField(record::neutralised(text.toUtf8()));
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
