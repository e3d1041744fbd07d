/*
 * Holds the two editions' button captions, status lines and switches as constant data that the
 * shared Meter reads. costText picks between the amount with a yen sign and the bare grouped
 * amount.
 */
#include "meter/edition.h"

#include "meter/texts.h"

namespace meter {

std::u16string Edition::costText(double yen) const { return costHasYenSign ? yenText(yen) : amountText(yen); }

const Edition fullEdition{
    .name = u"full",
    .startCaptionRunning = u"休憩/終了",
    .startCaptionResume = u"再開",
    .startCaptionAfterReset = u"開始",
    .accumulating = {u"　積　算　中", u" （出席/退席者が出た場合、その都度人数を変更して下さい。）"},
    .capped = {u"　積　算　終　了", u" （申し訳ありません。これ以上の積算はできません。）"},
    .nobodyLeft = {u"出席者がいなくなりました。", u" （再開する場合は出席者数を入力し「再開」を押して下さい。）"},
    .paused = {u"　休憩中/終了。", u" （再開される場合は「再開」を押して下さい。）"},
    .resetWritesStatus = true,
    .afterReset = {u"出席者数を入力し「開始」を押して下さい。", u""},
    .costHasYenSign = true,
    .hasTarget = true,
};

// The mini edition reuses the capped line for nobodyLeft. Its afterReset stays empty because
// resetWritesStatus is false, so Reset never shows it.
const Edition miniEdition{
    .name = u"mini",
    .startCaptionRunning = u"休憩/終了",
    .startCaptionResume = u"再　　開",
    .startCaptionAfterReset = u"開　　始",
    .accumulating = {u"　積　算　中", u""},
    .capped = {u"　積　算　終　了", u""},
    .nobodyLeft = {u"　積　算　終　了", u""},
    .paused = {u"　休憩中/終了。", u""},
    .resetWritesStatus = false,
    .afterReset = {},
    .costHasYenSign = false,
    .hasTarget = false,
};

} // namespace meter
