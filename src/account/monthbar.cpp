/*
 * Turns the month history and the running total into chart bars: an ordered map sorts the closed
 * months and lets later rows replace earlier ones, and the current month goes last.
 */
#include "account/monthbar.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace account {

namespace {

constexpr int chartedClosedMonths = 12;

} // namespace

QList<MonthBar> chartMonths(const QList<store::MonthTotal> &history, double monatgeb, QDate today)
{
    const format::Month current = format::Month::of(today);
    std::map<format::Month, double> closed;
    for (const store::MonthTotal &total : history) {
        if (total.month < current)
            closed[total.month] = total.dm;
    }
    QList<MonthBar> bars;
    auto from = closed.cbegin();
    // With 15 closed months this skips the oldest 3; with 12 or fewer it skips none.
    std::advance(from, std::max<qsizetype>(0, qsizetype(closed.size()) - chartedClosedMonths));
    for (auto it = from; it != closed.cend(); ++it)
        bars.append({it->first, it->second, false});
    bars.append({current, monatgeb, true});
    return bars;
}

} // namespace account
