#pragma once

// What miltoa-report writes on its standard output and standard error: every
// write checked, so that a table cut short (a full disk, a closed or full
// output) is told and never taken for a whole one; the lines skipped, the
// first hundred each in full as they are met, the rest only counted; and
// the meetings met again, each told where it differs from the copy counted.

#include "record/meeting_record.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace report {

// A standard stream, checked.
class Output {
public:
    explicit Output(std::FILE* stream) : stream_(stream) {}

    // Writes the bytes (text as UTF-8); nothing more once a write failed.
    void write(QByteArrayView bytes);
    void write(const QByteArray& bytes) { write(QByteArrayView(bytes)); }
    void write(const QString& text) { write(QByteArrayView(text.toUtf8())); }

    // Flushes what is buffered. Returns why the output is not whole, in
    // Japanese ("ディスクがいっぱい…"); empty when every byte was written.
    QString finish();

    bool failed() const { return failed_; }

private:
    void fail(int error);

    std::FILE* stream_;
    bool failed_ = false;
    int error_ = 0; // errno of the first failure; 0 when there was none to tell
};

// The lines skipped while reading: each of the first shownMost told at once
// through tell, then only counted.
class SkippedLines {
public:
    explicit SkippedLines(std::function<void(const QString& message)> tell, qint64 shownMost = 100);

    void add(const QString& file, const record::LineError& error);
    // Lines skipped past those told: only counted.
    void addUntold(qint64 count);

    qint64 shownMost() const { return shownMost_; }
    qint64 count() const { return count_; }
    // What to say at the end when some were not told one by one ("ほかに
    // 12 行を飛ばしました…"); empty when all were.
    QString closing() const;

private:
    void tellFromHereOnCounted();

    std::function<void(const QString&)> tell_;
    qint64 shownMost_;
    qint64 count_ = 0;
};

// The meetings met again (the same id) after the copy counted: the first
// shownMost of those whose fields differ from it (a conflict) told at once
// through tell, naming both places and the one counted, the rest only
// counted; those that are the same only counted, and told of at the end.
class RepeatedMeetings {
public:
    explicit RepeatedMeetings(std::function<void(const QString& message)> tell, qint64 shownMost = 100);

    // A copy the same as the one counted.
    void addSame() { ++same_; }
    // A copy at passedOverLine of passedOverFile whose fields differ from
    // those of the one counted, at countedLine of countedFile.
    void addConflict(const QString& id, const QString& countedFile, qsizetype countedLine,
                     const QString& passedOverFile, qsizetype passedOverLine);

    qint64 same() const { return same_; }
    qint64 conflicts() const { return conflicts_; }
    // What to say at the end, a message a line: how many conflicts were not
    // told one by one, and how many copies were the same ones.
    QStringList closing() const;

private:
    std::function<void(const QString&)> tell_;
    qint64 shownMost_;
    qint64 same_ = 0;
    qint64 conflicts_ = 0;
};

} // namespace report
