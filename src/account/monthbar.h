#pragma once

#include "format/month.h"
#include "store/monthhistory.h"

#include <QDate>
#include <QList>

namespace account {

// One bar of the month chart.
struct MonthBar
{
    format::Month month{};
    double dm = 0.0;
    bool current = false; // the month still running

    friend bool operator==(const MonthBar &, const MonthBar &) = default;
};

// The chart's bars, oldest first: the latest twelve months of the history before today's
// month, then today's month with monatgeb. A month found twice counts with its later row; months
// without a row (the program was not used) have no bar.
QList<MonthBar> chartMonths(const QList<store::MonthTotal> &history, double monatgeb, QDate today);

} // namespace account
