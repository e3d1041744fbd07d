#include "report/summary.h"

namespace report {

qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) { // towards minus infinity, so that the remainder is 0 or more
        --quotient;
        remainder += denominator;
    }
    return remainder >= denominator - remainder ? quotient + 1 : quotient;
}

qint64 Totals::averageCostYen() const { return meetings > 0 ? roundedQuotient(costYen, meetings) : 0; }

qint64 Totals::averageSeconds() const { return meetings > 0 ? roundedQuotient(seconds, meetings) : 0; }

} // namespace report
