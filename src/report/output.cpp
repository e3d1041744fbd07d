/*
 * Writes the report through a checked stdio stream and keeps count of skipped lines and repeated
 * meetings for standard error. Output keeps the errno of the first failure and drops every later
 * write, so finish, called after the last write, tells whether all the output reached the stream.
 * SkippedLines and RepeatedMeetings pass each of the first shownMost items to tell, say once that
 * the rest will only be counted, and give their summaries through closing.
 */
#include "report/output.h"

#include "report/tables.h"

#include "base/text.h"

#include <QDir>

#include <algorithm>
#include <cerrno>

namespace report {

void Output::write(QByteArrayView bytes)
{
    // Once a write has failed nothing more is written, so error_ stays that of the first failure.
    if (failed_ || bytes.isEmpty())
        return;
    // errno is cleared so that fail records 0 when fwrite sets none; finish then gives the message
    // without a reason.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stream_) != std::size_t(bytes.size()))
        fail(errno);
}

QString Output::finish()
{
    if (!failed_) {
        errno = 0;
        // ferror also catches a buffered write that failed earlier without fwrite showing it.
        if (std::fflush(stream_) != 0 || std::ferror(stream_))
            fail(errno);
    }
    if (!failed_)
        return QString();
    return error_ != 0 ? QStringLiteral("書き込みに失敗しました（%1）").arg(base::systemError(error_))
                       : QStringLiteral("書き込みに失敗しました");
}

void Output::fail(int error)
{
    failed_ = true;
    error_ = error;
}

SkippedLines::SkippedLines(std::function<void(const QString&)> tell, qint64 shownMost)
    : tell_(std::move(tell)), shownMost_(shownMost)
{
}

void SkippedLines::add(const QString& file, const record::LineError& error)
{
    ++count_;
    if (count_ <= shownMost_)
        tell_(QStringLiteral("「%1」の %2 行目を飛ばします: %3")
                  .arg(QDir::toNativeSeparators(file), QString::number(error.line), error.reason));
    else if (count_ == shownMost_ + 1)
        tellFromHereOnCounted();
}

void SkippedLines::addUntold(qint64 count)
{
    if (count <= 0)
        return;
    // Once add has passed shownMost_ it has already given the notice, so the notice is given here
    // only while count_ is still within it.
    if (count_ <= shownMost_)
        tellFromHereOnCounted();
    count_ += count;
}

void SkippedLines::tellFromHereOnCounted()
{
    tell_(QStringLiteral("飛ばす行が %1 行を超えました。この後の行は数だけを最後に出します")
              .arg(groupedNumber(shownMost_)));
}

QString SkippedLines::closing() const
{
    if (count_ <= shownMost_)
        return QString();
    // For example, 130 skipped with shownMost 100 gives 30 others and 130 in all.
    return QStringLiteral("ほかに %1 行を飛ばしました（飛ばした行は合わせて %2 行です）")
        .arg(groupedNumber(count_ - shownMost_), groupedNumber(count_));
}

RepeatedMeetings::RepeatedMeetings(std::function<void(const QString&)> tell, qint64 shownMost)
    : tell_(std::move(tell)), shownMost_(shownMost)
{
}

void RepeatedMeetings::addConflict(const QString& id, const QString& countedFile, qsizetype countedLine,
                                   const QString& passedOverFile, qsizetype passedOverLine)
{
    ++conflicts_;
    if (conflicts_ <= shownMost_)
        tell_(QStringLiteral("「%1」の %2 行目と「%3」の %4 行目は同じ会議ID（%5）の会議ですが、中身が違います。"
                             "先にある「%1」の %2 行目の方を数えました")
                  .arg(QDir::toNativeSeparators(countedFile), QString::number(countedLine),
                       QDir::toNativeSeparators(passedOverFile), QString::number(passedOverLine), id));
    else if (conflicts_ == shownMost_ + 1)
        tell_(QStringLiteral("同じ会議ID で中身の違う会議が %1 件を超えました。この後は数だけを最後に出します")
                  .arg(groupedNumber(shownMost_)));
}

QStringList RepeatedMeetings::closing() const
{
    QStringList messages;
    if (conflicts_ > shownMost_)
        messages << QStringLiteral("ほかに %1 件、同じ会議ID で中身の違う会議がありました（合わせて %2 件です）。"
                                   "どれも先にある方を数えました")
                        .arg(groupedNumber(conflicts_ - shownMost_), groupedNumber(conflicts_));
    if (same_ > 0)
        messages
            << QStringLiteral("同じ会議ID の会議が %1 件、重ねてありました。それぞれ一度だけ数えました。").arg(same_);
    return messages;
}

} // namespace report
