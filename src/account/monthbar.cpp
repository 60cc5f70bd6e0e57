/*
 * Reduces the stored month totals to chart bars, with a map keyed by year and month that sorts
 * them and keeps one total a month.
 */
#include "account/monthbar.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace account {

namespace {

constexpr int chartedClosedMonths = 12;

} // namespace

QList<MonthBar> chartMonths(const QList<store::MonthTotal> &history, double monatgeb, QDate today)
{
    const std::pair current(today.year(), today.month());
    std::map<std::pair<int, int>, double> closed;
    for (const store::MonthTotal &total : history) {
        const std::pair key(total.year, total.month);
        if (key < current)
            closed[key] = total.gebuehrenDm;
    }
    QList<MonthBar> bars;
    auto from = closed.cbegin();
    // With 15 closed months the start moves on by 3; with 5 the difference is negative and the
    // start stays at the first.
    std::advance(from, std::max<qsizetype>(0, qsizetype(closed.size()) - chartedClosedMonths));
    for (auto it = from; it != closed.cend(); ++it)
        bars.append({it->first.first, it->first.second, it->second, false});
    bars.append({current.first, current.second, monatgeb, true});
    return bars;
}

} // namespace account
