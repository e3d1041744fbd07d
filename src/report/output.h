#pragma once

// What miltoa-report writes on its standard output and standard error: every
// write checked, so that a table cut short (a full disk, a closed or full
// output) is told and never taken for a whole one; the lines skipped, the
// first hundred each in full as they are met, the rest only counted.

#include "record/meeting_record.h"

#include <QByteArrayView>
#include <QString>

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

} // namespace report
