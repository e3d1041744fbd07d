#include "report/output.h"

#include "report/summary.h"

#include "base/text.h"

#include <QDir>

#include <algorithm>
#include <cerrno>

namespace report {

void Output::write(QByteArrayView bytes)
{
    if (failed_ || bytes.isEmpty())
        return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stream_) != std::size_t(bytes.size()))
        fail(errno);
}

QString Output::finish()
{
    if (!failed_) {
        errno = 0;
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
                  .arg(QDir::toNativeSeparators(file))
                  .arg(error.line)
                  .arg(error.reason));
    else if (count_ == shownMost_ + 1)
        tellFromHereOnCounted();
}

void SkippedLines::addUntold(qint64 count)
{
    if (count <= 0)
        return;
    if (count_ <= shownMost_)
        tellFromHereOnCounted();
    count_ += count;
}

void SkippedLines::tellFromHereOnCounted()
{
    tell_(QStringLiteral("飛ばす行が %1 行を超えました。この後の行は数だけを最後に出します").arg(groupedNumber(shownMost_)));
}

QString SkippedLines::closing() const
{
    if (count_ <= shownMost_)
        return QString();
    return QStringLiteral("ほかに %1 行を飛ばしました（飛ばした行は合わせて %2 行です）")
        .arg(groupedNumber(count_ - shownMost_), groupedNumber(count_));
}

} // namespace report
