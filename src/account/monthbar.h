#pragma once

namespace account {

// One bar of the month chart.
struct MonthBar
{
    int year = 0;
    int month = 0;
    double dm = 0.0;
    bool current = false; // the month still running

    friend bool operator==(const MonthBar &, const MonthBar &) = default;
};

} // namespace account
