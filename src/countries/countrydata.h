#pragma once

#include <QString>

#include <span>

namespace countries {

// One row of the built-in country table.
struct Land
{
    QString name;
    QString vorwahl; // digits as text, leading zeros kept
    int sek = 0;     // 7, 6, 5, 3, or 0 for the 2.31-second class
};

// Rows 1 to 230 in row order (index 0 is row 1); 221 to 230 are empty. The position is binding:
// a row of the country list is the country's row - 1.
std::span<const Land> countryRows();

} // namespace countries
