#include "tariff/unitlength.h"

namespace tariff {

namespace {

// Columns in the order of Tarifzeit; 0 where the zone has no such period. The half seconds of
// the tariff (21.5, 13.5, 11.5, 12.5) are held rounded half to even, as sek has whole seconds.
constexpr int kTable[4][8] = {
    // normal nacht spaetnacht vormittag nachmittag tagsueber ruhenormal ruhenacht
    {150, 240, 0, 0, 0, 90, 150, 240}, // City
    {45, 60, 120, 26, 30, 0, 45, 60},  // Region 50
    {22, 30, 120, 12, 14, 0, 22, 30},  // Region 200
    {20, 25, 120, 12, 12, 0, 20, 25},  // Fern
};

static_assert(static_cast<int>(Tarifzeit::ruhenacht) == 7, "one column per Tarifzeit");

} // namespace

int einheit(int zone, Tarifzeit period)
{
    const int column = static_cast<int>(period);
    if (zone < 1 || zone > 4 || column < 0 || column > 7)
        return 0;
    return kTable[zone - 1][column];
}

int sekFuer(const QDateTime &moment, int zone)
{
    return einheit(zone, tarifzeit(moment, zone));
}

} // namespace tariff
