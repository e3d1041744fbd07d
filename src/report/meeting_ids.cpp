#include "report/meeting_ids.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>

namespace report {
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

inline std::size_t MeetingIds::home(quint64 hash) const
{
    __extension__ typedef unsigned __int128 Wide;
    return std::size_t((Wide(hash) * slotCount_) >> 64);
}

MeetingIds::MeetingIds() = default;
MeetingIds::~MeetingIds() = default;
MeetingIds::MeetingIds(MeetingIds&& other) noexcept
    : chunks_(std::move(other.chunks_)), repeatedBits_(std::move(other.repeatedBits_)), slots_(std::move(other.slots_)),
      slotCount_(std::exchange(other.slotCount_, 0)), size_(std::exchange(other.size_, 0))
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
inline quint64 fourHexDigits(const char16_t* chars, quint64& bad)
{
    constexpr quint64 kLanes = 0x0001000100010001ULL; // 1 in each 16-bit lane
    const quint64 word = quint64(chars[0]) | quint64(chars[1]) << 16 | quint64(chars[2]) << 32
                         | quint64(chars[3]) << 48;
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
    const MeetingId key{fourHexDigits(c, bad) << 48 | fourHexDigits(c + 4, bad) << 32 | fourHexDigits(c + 9, bad) << 16
                            | fourHexDigits(c + 14, bad),
                        fourHexDigits(c + 19, bad) << 48 | fourHexDigits(c + 24, bad) << 32
                            | fourHexDigits(c + 28, bad) << 16 | fourHexDigits(c + 32, bad)};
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
        const std::size_t run = std::min(
            {kChunk - (size_ & (kChunk - 1)), kChunk - (from & (kChunk - 1)), other.size_ - from});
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

} // namespace report
