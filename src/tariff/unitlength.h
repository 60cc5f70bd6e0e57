#pragma once

#include "tariff/calendar.h"

#include <QDateTime>

namespace tariff {

// Seconds one charge unit lasts in a domestic zone (1 to 4) and period; 0 for a period the
// zone does not have.
int einheit(int zone, Tarifzeit period);

// The unit length the clock tick sets for a domestic zone at a moment.
int sekFuer(const QDateTime &moment, int zone);

} // namespace tariff
