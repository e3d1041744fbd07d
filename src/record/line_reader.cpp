// What the readings of both versions share: the header's names, the job
// titles met and the reasons' way of showing a value.

#include "record/line_reader.h"

#include "base/text.h"

namespace record {

// Decodes the bytes as UTF-8 before shortening them, so a reason can quote even a field that
// failed to decode.
QString shown(Bytes s) { return base::shortenedForMessage(QString::fromUtf8(s.data(), qsizetype(s.size()))); }

// Keeps each header name as UTF-8 bytes, so isHeader and startsLikeHeader can compare a field's
// bytes directly without decoding it.
Reader::Reader()
{
    const QStringList& names = columnNamesV1();
    for (int i = 0; i < kColumnsV1; ++i)
        headerFields_[std::size_t(i)] = names[i].toUtf8().toStdString();
    const QStringList& namesV2 = columnNamesV2();
    for (int i = 0; i < kColumnsV2; ++i)
        headerFieldsV2_[std::size_t(i)] = namesV2[i].toUtf8().toStdString();
}

const Reader::KnownTitle* Reader::otherTitle(KnownTitles& known, Bytes written,
                                             const std::optional<std::array<quint64, 2>>& words, bool neutralisedForm)
{
    // Looks at all eight slots, including the one readTitle may already have tried. A match
    // becomes the last one met, so the next record tries it first.
    for (std::size_t i = 0; i < known.titles.size(); ++i) {
        if (isWrittenSo(known.titles[i], written, words)) {
            known.last = i;
            return &known.titles[i];
        }
    }
    // The slot keeps the bytes as they are written, but the title is decoded from the
    // unneutralised form. Bytes that are not UTF-8 return nothing and leave every slot untouched.
    const QByteArray unwritten = neutralisedForm ? unneutralised(written)
                                                 : QByteArray(written.data(), qsizetype(written.size()));
    if (!base::isUtf8(std::string_view(unwritten.data(), std::size_t(unwritten.size()))))
        return nullptr;
    // Slots are given up in turn. After eight new titles, next is back at 0 and the oldest one
    // made is replaced.
    KnownTitle& made = known.titles[known.next];
    made.met = true;
    made.written.assign(written);
    // The zero-padded local copy lets tailWords read its full 16 bytes inside this buffer,
    // whatever lies before written.
    if (written.size() <= 16) {
        char padded[16] = {};
        std::memcpy(padded + 16 - written.size(), written.data(), written.size());
        made.tail = tailWords(Bytes(padded + 16 - written.size(), written.size()));
    }
    made.title = QString::fromUtf8(unwritten);
    known.last = known.next;
    known.next = (known.next + 1) % known.titles.size();
    return &made;
}

} // namespace record
