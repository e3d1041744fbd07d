#pragma once

// The ids of the meetings the report has met, so that a meeting met again
// (the same id) is told from its first time.

#include <QStringView>
#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace report {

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
    std::size_t home(quint64 hash) const;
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
    std::vector<quint64> repeatedBits_;                // a bit an id: met again
    std::unique_ptr<quint64[], Free> slots_;           // 0: empty; else the id's number + 1 and its hash's top bits
    std::size_t slotCount_ = 0;                        // 0 while the table is to be made
    std::size_t size_ = 0;
};

} // namespace report
