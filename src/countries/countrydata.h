#pragma once

#include <QString>

#include <span>

namespace countries {

// One line of the built-in list: the row number is the country list's row + 1 and is binding.
struct CountryRow
{
    int row;
    QString name;
    QString vorwahl;
    int sek;
};

// Rows 1 to 230 in row order; 221 to 230 are empty.
std::span<const CountryRow> countryRows();

} // namespace countries
