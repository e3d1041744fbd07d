// A cost per minute as typed in the editor, and as it is stored.
#include <QtTest>

#include "costtable/cost_text.h"

using base::ErrorKind;
using costtable::CostText;
using Verdict = std::optional<ErrorKind>;
// Verdict needs a metatype to serve as a data column. An empty optional means the text is
// accepted.
Q_DECLARE_METATYPE(Verdict)

class TestCostText : public QObject {
    Q_OBJECT
private slots:
    // The rule's rejection and an error are separate. "99999", "-5", " 5" and "９" are accepted but
    // flagged, storing 0, while "1a" is refused outright.
    void costs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("rejectedByRule"); // the box falls back to "0"
        QTest::addColumn<Verdict>("problem");
        QTest::addColumn<int>("stored");
        const Verdict ok;
        const Verdict nan = ErrorKind::BadCost;
        const Verdict large = ErrorKind::CostOutOfRange;
        QTest::newRow("empty") << "" << true << ok << 0;
        QTest::newRow("9999") << "9999" << false << ok << 9999;
        QTest::newRow("99999") << "99999" << true << ok << 0;
        QTest::newRow("100000") << "100000" << false << ok << 100000;
        QTest::newRow("minus") << "-5" << true << ok << 0;
        QTest::newRow("blank first") << " 5" << true << ok << 0;
        QTest::newRow("full-width") << QString::fromUtf8("９") << true << ok << 0;
        // Exact halves round to even: 12.5 gives 12 and 13.5 gives 14. Anything past the half,
        // even 12.5000001, rounds up.
        QTest::newRow("12.5 to even") << "12.5" << false << ok << 12;
        QTest::newRow("13.5 to even") << "13.5" << false << ok << 14;
        QTest::newRow("just above a half") << "12.5000001" << false << ok << 13;
        QTest::newRow("below a half") << "12.4999" << false << ok << 12;
        QTest::newRow("leading zeros") << "0012" << false << ok << 12;
        QTest::newRow("largest") << "2147483647" << false << ok << 2147483647;
        // The result must fit a 32-bit int after rounding. 2147483647.4 stays at the maximum,
        // while 2147483647.5 would round to 2147483648 and is out of range.
        QTest::newRow("largest, a fraction below") << "2147483647.4" << false << ok << 2147483647;
        QTest::newRow("rounds beyond 32 bits") << "2147483647.5" << false << large << 0;
        QTest::newRow("beyond 32 bits") << "3000000000" << false << large << 0;
        QTest::newRow("many digits") << "123456789012345678901234567890" << false << large << 0;
        QTest::newRow("letter") << "1a" << false << nan << 0;
        // A trailing blank is BadCost, unlike a leading one, which the rule rejects. A separator,
        // an exponent or a point without digits after it are also BadCost.
        QTest::newRow("blank after") << "5 " << false << nan << 0;
        QTest::newRow("separator") << "1,000" << false << nan << 0;
        QTest::newRow("exponent") << "1e3" << false << nan << 0;
        QTest::newRow("point without digits") << "12." << false << nan << 0;
    }
    void costs()
    {
        QFETCH(QString, typed);
        QFETCH(bool, rejectedByRule);
        QFETCH(Verdict, problem);
        QFETCH(int, stored);
        const base::Result<CostText> cost = costtable::costFromText(typed.toStdU16String());
        // An accepted text maps to an empty Verdict, so an ok row expects success.
        QCOMPARE(cost.ok() ? Verdict() : Verdict(cost.problem().kind), problem);
        if (!cost.ok()) {
            QVERIFY(!rejectedByRule && stored == 0); // the row says what a refused text would store
            return;
        }
        // A text the rule rejects is still parsed, and each such row here expects 0 stored.
        QCOMPARE(cost.value().rejectedByRule, rejectedByRule);
        QCOMPARE(cost.value().value, stored);
    }
};

QTEST_APPLESS_MAIN(TestCostText)
#include "tst_cost_text.moc"
