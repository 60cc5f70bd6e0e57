#pragma once

#include "planner/week.h"

#include <QDateTime>

namespace planner {

// What a call would cost: its units, their price, and the length of the last unit.
struct Preview
{
    int units = 0;
    double dm = 0.0;
    int lastSek = 0;
};

// A call of the given whole seconds from start, metered as the main window meters it: the first
// unit at the start, then the meter fed with the unit length the clock tick sets at each moment
// (for a country, the length its selection at the start gave), the seconds of a span of one
// length in one tick, as after a stalled tick. Time runs on as the wall clock does, over a
// change to or from summer time too.
Preview preview(const Tariff &tariff, const QDateTime &start, int seconds);

} // namespace planner
