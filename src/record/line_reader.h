#pragma once

// Within the record library: a record's fields read into a MeetingRecord,
// by the first version's columns or the second's, every value checked, and
// the header line told apart from a record.

#include "record/fields.h"
#include "record/meeting_record.h"
#include "record/values.h"

#include <QString>

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace record {

// A value as shown inside 「」 in a reason: shortened so that a long one does
// not swamp the message.
QString shown(Bytes s);

// The edition's name into edition, one string shared by all records; false
// for neither.
inline bool readEdition(Bytes name, QString& edition)
{
    static const QString full = QStringLiteral("full");
    static const QString mini = QStringLiteral("mini");
    const QString* named = name == "full" ? &full : name == "mini" ? &mini : nullptr;
    if (!named)
        return false;
    // A record read into again mostly holds it already. (The names are
    // literals, which isSharedWith does not tell.)
    if (edition.constData() != named->constData())
        edition = *named;
    return true;
}

// Reads records one after another, keeping what they are likely to share
// (job titles, counts, a cost table's costs) to save reading it again. A
// cost below zero is read as written: a cost table may hold negative costs
// per minute, and the meter then records a negative cost.
class Reader {
public:
    Reader();

    // Fills record from a line of the first version's 35 fields; returns
    // the reason when a value is wrong.
    QString readV1(const Fields& fields, MeetingRecord& record);

    // Fills record from a line of the second version's 49 fields.
    QString readV2(const Fields& fields, MeetingRecord& record);

    // Either version's record, by its number of fields.
    QString read(const Fields& fields, int count, MeetingRecord& record)
    {
        return count == kColumnsV2 ? readV2(fields, record) : readV1(fields, record);
    }

    bool isHeader(const Fields& fields, int count)
    {
        const bool second = count == kColumnsV2;
        for (int i = 0; i < count; ++i)
            if (value(fields, i) != (second ? headerFieldsV2_[std::size_t(i)] : headerFields_[std::size_t(i)]))
                return false;
        return true;
    }

    // Whether the first field names the first column of either version.
    bool startsLikeHeader(const Fields& fields)
    {
        const Bytes first = value(fields, 0);
        return first == headerFields_[0] || first == headerFieldsV2_[0];
    }

    // Where the bytes that the fields to be read lie in begin: what is
    // before a field in them may be read with it, for speed.
    void readingFrom(Bytes data) { readableFrom_ = data.data(); }

private:
    // Whether the count bytes that end where a field's raw bytes end lie in
    // the data being read.
    bool readableBefore(Bytes raw, std::size_t count) const
    {
        return std::size_t(raw.data() + raw.size() - readableFrom_) >= count;
    }

    // The number in column: parseDecimal's, after a minus sign withSign (a
    // cost per minute, as tidyDecimalText writes it). A short one that has
    // eight bytes to read up to its end is read with no branch a digit.
    //
    // With remember, the numbers read are kept by their bytes and not read
    // again: for the columns that hold a few values over and over (the
    // counts, a cost table's costs), not for those that seldom repeat.
    Q_ALWAYS_INLINE bool decimalAt(const Fields& fields, int column, bool withSign, bool remember, double* value)
    {
        Bytes s = this->value(fields, column);
        const bool negative = withSign && !s.empty() && s.front() == '-';
        if (negative)
            s.remove_prefix(1);
        bool read;
        if (fields[std::size_t(column)].doubledQuotes || s.size() - 1 >= 8 || !readableBefore(s, 8)) [[unlikely]] {
            read = parseDecimal(s, value);
        } else if (const ShortWord word = shortWord(s); remember) {
            RememberedNumber& known = remembered_[std::size_t((word.bytes * 0x9E3779B97F4A7C15ULL) >> 58)];
            if (known.bytes != word.bytes || known.before != word.before) [[unlikely]] {
                known.read = parseShortDecimal(word, &known.value);
                known.bytes = word.bytes;
                known.before = word.before;
            }
            read = known.read;
            *value = known.value;
        } else {
            read = parseShortDecimal(word, value);
        }
        if (negative)
            *value = -*value;
        return read;
    }

    // A short number read, by its bytes.
    struct RememberedNumber {
        quint64 bytes = 0;
        unsigned before = 64; // none: no short number has that many bits before it
        double value = 0;
        bool read = false;
    };
    std::array<RememberedNumber, 64> remembered_;

    // A field's value: the raw bytes, or with "" made " again.
    Q_ALWAYS_INLINE Bytes value(const Fields& fields, int column)
    {
        const Field& field = fields[std::size_t(column)];
        if (!field.doubledQuotes) [[likely]]
            return field.raw;
        return unquoted(field, column);
    }

    Bytes unquoted(const Field& field, int column)
    {
        std::string& scratch = scratch_[std::size_t(column)];
        scratch.clear();
        for (std::size_t i = 0; i < field.raw.size(); ++i) {
            scratch += field.raw[i];
            if (field.raw[i] == '"')
                ++i;
        }
        return scratch;
    }

    std::array<std::string, kColumnsV1> headerFields_;
    std::array<std::string, kColumnsV2> headerFieldsV2_;
    std::array<std::string, kColumnsV2> scratch_;
    const char* readableFrom_ = nullptr;
    // The titles met, grade 9 first: the last few of each grade as written
    // and as read, the one met last first. Most records repeat the titles
    // of the last, and sharing the string saves decoding and memory; records
    // that bring several offices' tables together change them often, among
    // a few.
    struct KnownTitle {
        bool met = false;
        std::string written;
        QString title;
        // A written form of up to 16 bytes as two little-endian words that
        // end where it ends, zeros before it (tailWords's).
        std::array<quint64, 2> tail{};
    };

    // The 16 bytes that end where raw ends, as two words with the bytes
    // before raw made zero: for raw of up to 16 bytes with 16 bytes to read
    // up to its end.
    static std::array<quint64, 2> tailWords(Bytes raw)
    {
        std::array<quint64, 2> words;
        std::memcpy(words.data(), raw.data() + raw.size() - 16, 16);
        const auto highest = [](std::size_t count) { // the highest count bytes of a word
            return count >= 8 ? ~quint64(0) : count == 0 ? 0 : ~quint64(0) << (8 * (8 - count));
        };
        words[0] &= highest(raw.size() > 8 ? raw.size() - 8 : 0);
        words[1] &= highest(raw.size());
        return words;
    }

    // Whether known is written so; words are written's tailWords, or
    // nothing when it has none.
    static bool isWrittenSo(const KnownTitle& known, Bytes written, const std::optional<std::array<quint64, 2>>& words)
    {
        if (!known.met || known.written.size() != written.size())
            return false;
        return words ? *words == known.tail : known.written == written;
    }

    struct KnownTitles {
        std::array<KnownTitle, 8> titles;
        std::size_t last = 0; // the one met last
        std::size_t next = 0; // the one to give up for a new title
    };
    std::array<KnownTitles, kGrades> knownTitlesV1_;
    std::array<KnownTitles, kGrades> knownTitlesV2_; // written neutralised

    // The title in column into title: one of those known, or read anew (the
    // second version's written neutralised), the string shared; false when
    // its bytes are no UTF-8.
    //
    // The title met last is looked at here; the others, and a new one, out
    // of the way of the reading.
    Q_ALWAYS_INLINE bool readTitle(KnownTitles& known, const Fields& fields, int column, bool neutralisedForm,
                                   QString& title)
    {
        const Field& field = fields[std::size_t(column)];
        std::optional<std::array<quint64, 2>> words;
        if (!field.doubledQuotes && field.raw.size() <= 16 && readableBefore(field.raw, 16)) [[likely]] {
            words = tailWords(field.raw);
            const KnownTitle& last = known.titles[known.last];
            if (isWrittenSo(last, field.raw, words)) [[likely]] {
                if (!title.isSharedWith(last.title)) // a record read into again mostly holds it already
                    title = last.title;
                return true;
            }
        }
        const KnownTitle* found = otherTitle(known, value(fields, column), words, neutralisedForm);
        if (!found)
            return false;
        if (!title.isSharedWith(found->title))
            title = found->title;
        return true;
    }

    // The other titles known, and a new one, out of the way of the reading.
    Q_NEVER_INLINE const KnownTitle* otherTitle(KnownTitles& known, Bytes written,
                                                const std::optional<std::array<quint64, 2>>& words,
                                                bool neutralisedForm);
};

} // namespace record
