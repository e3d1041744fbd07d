// Reading a record of the second version: each column's check with the
// reason it gives, word for word, the first wrong value being the one told;
// and values at their edges read, each given back as written.

#include "support.h"

using namespace Qt::StringLiterals;

namespace {

// Indexes into the sample's second-version line once it is split on commas; kMinutes1 works out to
// 13 + 32 + 3 = 48.
enum Column {
    kId = 0,
    kEdition = 1,
    kStarted = 2,
    kEnded = 3,
    kOffset = 4,
    kElapsedSeconds = 5,
    kElapsedText = 6,
    kCost = 7,
    kPlannedCost = 8,
    kTarget = 9,
    kPastTarget = 10,
    kCapped = 11,
    kInterrupted = 12,
    kTitle9 = 13,
    kCostPerMinute9 = 14,
    kLargest9 = 15,
    kMinutes1 = 13 + 4 * 8 + 3,
};

// The sample meeting's line with the fields given changed.
QByteArray changed(const QList<QPair<int, QByteArray>>& changes)
{
    // chopped(2) drops the trailing "\r\n" so the last field splits cleanly; the column numbers
    // hold only while no field of the sample has a comma of its own.
    QList<QByteArray> fields = record::formatRecordV2(support::sampleMeetingV2()).chopped(2).split(',');
    // A value replaces the field's bytes as they stand, so any quoting is the caller's, as with
    // "\"1,000\"" below.
    for (const auto& [column, value] : changes)
        fields[column] = value;
    // The line end is put back so each row hands the reader a whole line.
    return fields.join(',') + "\r\n";
}

} // namespace

class TestReadV2 : public QObject {
    Q_OBJECT

private slots:
    void wrongValues_data();
    void wrongValues();
    void valuesAtTheirEdges_data();
    void valuesAtTheirEdges();
};

void TestReadV2::wrongValues_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason");

    // Each row is the sample line with its changes, and the one reason the reader must give for
    // it.
    const auto row = [](const char* name, const QList<QPair<int, QByteArray>>& changes, const QString& reason) {
        QTest::newRow(name) << changed(changes) << reason;
    };
    row("an id in capitals", {{kId, "0F8C1A52-5D0E-4B8E-9A57-3C2D7E1F9A10"}},
        u"会議ID「0F8C1A52-5D0E-4B8E-9A57-3C2D7E1F9A10」が UUID ではありません"_s);
    row("no id", {{kId, ""}}, u"会議ID「」が UUID ではありません"_s);
    row("an edition in capitals", {{kEdition, "Full"}}, u"エディション「Full」が full でも mini でもありません"_s);
    // An edition's name is never written neutralised: a ' before it is its own.
    row("an edition neutralised", {{kEdition, "'full"}}, u"エディション「'full」が full でも mini でもありません"_s);
    row("a T in the start", {{kStarted, "2026-01-05T10:00:00"}},
        u"開始日時「2026-01-05T10:00:00」（UTCオフセット「UTC+09:00」）が日時として読めません"_s);
    // A bad offset is told against the start, because the start is read together with its offset.
    row("an offset without UTC", {{kOffset, "+09:00"}},
        u"開始日時「2026-01-05 10:00:00」（UTCオフセット「+09:00」）が日時として読めません"_s);
    row("an end that is no date", {{kEnded, "2026-01-05 25:00:00"}},
        u"終了日時「2026-01-05 25:00:00」（UTCオフセット「UTC+09:00」）が日時として読めません"_s);
    // One second before the start is refused, while an end equal to the start reads, as a row
    // further down shows.
    row("an end before the start", {{kEnded, "2026-01-05 09:59:59"}}, u"終了日時が開始日時より前です"_s);
    row("negative seconds", {{kElapsedSeconds, "-1"}}, u"経過秒数「-1」が 0 以上の整数ではありません"_s);
    // The text must match the seconds as the writer writes them: here 1:05:30 passes but 01:05:30
    // does not, and 1:05:31 fails on its seconds.
    row("a duration with two-digit hours", {{kElapsedText, "01:05:30"}},
        u"経過時間「01:05:30」が経過秒数と合いません"_s);
    row("a duration of other seconds", {{kElapsedText, "1:05:31"}}, u"経過時間「1:05:31」が経過秒数と合いません"_s);
    // The quotes belong to the CSV, so the reason shows 1,000 without them.
    row("a cost with a separator", {{kCost, "\"1,000\""}}, u"費用（円）「1,000」が整数ではありません"_s);
    row("a planned cost in words", {{kPlannedCost, "x"}}, u"予定コスト（円）「x」が整数ではありません"_s);
    // Only the target is emptied, so the sample's past flag is told; the next row empties the flag
    // too, and the planned cost is told instead.
    row("a past flag without a target", {{kTarget, ""}}, u"目標時間（分）がないのに目標超過があります"_s);
    row("a planned cost without a target", {{kTarget, ""}, {kPastTarget, ""}},
        u"目標時間（分）がないのに予定コスト（円）があります"_s);
    row("a fractional target", {{kTarget, "60.5"}}, u"目標時間（分）「60.5」が 0 以上の整数ではありません"_s);
    row("a past flag in English", {{kPastTarget, "yes"}}, u"目標超過「yes」が「はい」でも「いいえ」でもありません"_s);
    row("no capped flag", {{kCapped, ""}}, u"上限で停止「」が「はい」でも「いいえ」でもありません"_s);
    row("an interrupted flag with a blank", {{kInterrupted, "いいえ "}},
        u"中断「いいえ 」が「はい」でも「いいえ」でもありません"_s);
    row("a title not in UTF-8", {{kTitle9, "a\xFF"}}, u"等級9 役職名 に UTF-8 として読めないバイトがあります"_s);
    row("a cost per minute with an exponent", {{kCostPerMinute9, "1e3"}},
        u"等級9 1分当たりの人件費（円）「1e3」が数ではありません"_s);
    row("a negative count", {{kLargest9, "-1"}}, u"等級9 最大人数「-1」が0 以上の数ではありません"_s);
    row("attendee-minutes in words", {{kMinutes1, "x"}}, u"等級1 延べ人分「x」が0 以上の数ではありません"_s);
    // The cost is changed first, yet the id is told: the first wrong value is found in column
    // order, not in the order the changes are given.
    row("two wrong values: the first told", {{kCost, "x"}, {kId, "x"}}, u"会議ID「x」が UUID ではありません"_s);
}

void TestReadV2::wrongValues()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    const support::Reading read = support::readRecords(record::recordHeaderV2() + line);
    // A line with a wrong value gives no record at all, only its error.
    QCOMPARE(read.records.size(), 0);
    QCOMPARE(read.errors, (QList<record::LineError>{{2, reason}}));
}

void TestReadV2::valuesAtTheirEdges_data()
{
    QTest::addColumn<QByteArray>("line");

    const auto row = [](const char* name, const QList<QPair<int, QByteArray>>& changes) {
        QTest::newRow(name) << changed(changes);
    };
    row("the sample", {});
    row("a cost below zero", {{kCost, "-500"}});
    row("a cost per minute below zero", {{kCostPerMinute9, "-45.5"}});
    row("no planned cost with a target", {{kPlannedCost, ""}});
    row("no target, no flag, no planned cost", {{kTarget, ""}, {kPastTarget, ""}, {kPlannedCost, ""}});
    row("an end at the start", {{kEnded, "2026-01-05 10:00:00"}});
    // 360000 seconds is 100 hours, so the text carries three hour digits rather than wrapping at a
    // day.
    row("hours past a day", {{kElapsedSeconds, "360000"}, {kElapsedText, "100:00:00"}});
    // The leading ' is part of the title itself and is written back as it was read.
    row("a title like a formula", {{kTitle9, "'=1+1"}});
    // A quoted title that runs over two lines still makes one record.
    row("a title quoted over two lines", {{kTitle9, "\"a\r\nb\""}});
    row("west of UTC", {{kOffset, "UTC-05:30"}});
    row("every flag yes", {{kCapped, "はい"}, {kInterrupted, "はい"}});
}

void TestReadV2::valuesAtTheirEdges()
{
    QFETCH(QByteArray, line);
    const support::Reading read = support::readRecords(record::recordHeaderV2() + line);
    // Errors are checked before the count, so a line that fails to read fails on its reason first.
    QCOMPARE(read.errors, QList<record::LineError>());
    QCOMPARE(read.records.size(), 1);
    QCOMPARE(read.records.first().version, 2);
    // Writing the record that was read must give back the very bytes of the line, so reading drops
    // or reshapes nothing.
    QCOMPARE(record::formatRecordV2(read.records.first()), line);
}

// Runs the test slots without a GUI application.
QTEST_GUILESS_MAIN(TestReadV2)
#include "tst_read_v2.moc"
