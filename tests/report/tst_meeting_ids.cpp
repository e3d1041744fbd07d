// The meetings' ids as the report keeps them: each id's 128 bits, and the
// tables of many ids, grown, put together and kept only where met again.

#include "known_meetings.h"
#include "report/meeting_ids.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

class TestMeetingIds : public QObject {
    Q_OBJECT

private slots:
    void idKeys_data();
    void idKeys();
    void idTables();
};

void TestMeetingIds::idKeys_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("isUuid");

    QTest::newRow("lower case") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10"_s << true;
    QTest::newRow("capitals") << u"0F8C1A52-5D0E-4B8E-9A57-3C2D7E1F9A10"_s << true;
    QTest::newRow("all zeros") << u"00000000-0000-0000-0000-000000000000"_s << true;
    QTest::newRow("a hyphen out of place") << u"0f8c1a5-25d0e-4b8e-9a57-3c2d7e1f9a10"_s << false;
    QTest::newRow("no hyphens") << u"0f8c1a525d0e4b8e9a573c2d7e1f9a10abcd"_s << false;
    QTest::newRow("a letter past f") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1g"_s << false;
    QTest::newRow("a g in the first half") << u"gf8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10"_s << false;
    QTest::newRow("a full-width digit") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1０"_s << false;
    QTest::newRow("a digit past 127 alike in its low bits") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1\u0130"_s << false;
    QTest::newRow("too short") << u"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1"_s << false;
    QTest::newRow("braces") << u"{0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a1}"_s << false;
}

void TestMeetingIds::idKeys()
{
    // An id's key is its 128 bits, each hex digit in its place; a digit
    // changed anywhere gives another key.
    QFETCH(QString, id);
    QFETCH(bool, isUuid);
    const std::optional<report::MeetingId> key = report::MeetingIds::key(id);
    QCOMPARE(key.has_value(), isUuid);
    if (!key)
        return;
    QString digits = id;
    digits.remove(u'-');
    QCOMPARE(key->high, digits.left(16).toULongLong(nullptr, 16));
    QCOMPARE(key->low, digits.mid(16).toULongLong(nullptr, 16));
    for (qsizetype at = 0; at < id.size(); ++at) {
        if (id[at] == u'-')
            continue;
        QString changed = id;
        changed[at] = id[at] == u'7' ? u'8' : u'7';
        QVERIFY2(report::MeetingIds::key(changed) != key, qPrintable(changed));
    }
}

void TestMeetingIds::idTables()
{
    // Two tables of many ids each, made anew as they grow: the ids met
    // again are found in each, and in neither from the other until one of
    // the first's goes into the second; the second's kept after the first's
    // are found with their numbers, and met again.
    const auto id = [](quint64 n) { return *report::MeetingIds::key(known::numberedId(n)); };
    const std::size_t count = 7 * 15000; // the second's ids met again are its own
    report::MeetingIds first;
    report::MeetingIds second;
    std::vector<report::MeetingId> batch;
    for (std::size_t n = 0; n < 2 * count; ++n)
        batch.push_back(id(n % 7 == 6 ? n - 3 : n));
    std::unique_ptr<bool[]> isFirst(new bool[count]);
    first.firstTimes(batch.data(), count, isFirst.get());
    for (std::size_t n = 0; n < count; ++n)
        QCOMPARE(isFirst[n], n % 7 != 6);
    for (std::size_t n = count; n < 2 * count; ++n)
        QCOMPARE(second.firstTime(known::numberedId(n % 7 == 6 ? n - 3 : n)), n % 7 != 6);
    QCOMPARE(first.size(), count - count / 7);
    QVERIFY(!first.meetsAny(second));
    QVERIFY(!second.meetsAny(first));
    report::MeetingIds third;
    QVERIFY(third.firstTime(known::numberedId(count + 5)));
    QVERIFY(third.firstTime(known::numberedId(count - 2)));
    QVERIFY(first.meetsAny(third));
    QVERIFY(second.meetsAny(third));

    const std::size_t firstSize = first.size();
    first.append(std::move(second));
    QCOMPARE(second.size(), std::size_t(0));
    QCOMPARE(first.size(), 2 * (count - count / 7));
    QCOMPARE(first.find(id(0)), std::optional<std::size_t>(0));
    QCOMPARE(first.find(id(count)), std::optional<std::size_t>(firstSize));
    QVERIFY(!first.find(id(6)));
    QCOMPARE(first.repeated().size(), 2 * (count / 7));
    QVERIFY(first.repeated().front() == id(3));
    QVERIFY(first.repeated().back() == id(2 * count - 4));
    // The ids of both met again, and one more.
    std::unique_ptr<bool[]> again(new bool[batch.size()]);
    first.firstTimes(batch.data(), batch.size(), again.get());
    QVERIFY(std::none_of(again.get(), again.get() + batch.size(), [](bool b) { return b; }));
    QVERIFY(!first.firstTime(known::numberedId(2 * count - 2)));
    QVERIFY(first.firstTime(known::numberedId(2 * count)));
    QCOMPARE(first.find(id(2 * count)), std::optional<std::size_t>(2 * (count - count / 7)));

    // Of many ids, every third met again: those alone kept, numbered anew.
    // Room made for them all at first, the table is made once.
    report::MeetingIds some;
    some.reserve(3 * count);
    for (quint64 n = 0; n < 3 * count; ++n)
        some.firstTime(known::numberedId(n));
    for (quint64 n = 0; n < 3 * count; n += 3)
        QVERIFY(!some.firstTime(known::numberedId(n)));
    some.keepOnlyRepeated();
    QCOMPARE(some.size(), count);
    QCOMPARE(some.repeated().size(), count);
    for (quint64 n = 0; n < 3 * count; ++n)
        QCOMPARE(some.find(id(n)), n % 3 == 0 ? std::optional<std::size_t>(n / 3) : std::nullopt);
}

QTEST_GUILESS_MAIN(TestMeetingIds)
#include "tst_meeting_ids.moc"
