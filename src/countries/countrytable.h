#pragma once

#include "countries/countrydata.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace countries {

// The built-in table of countries: rows 1 to 230, of which 1 to 220 are filled.
class CountryTable
{
public:
    static constexpr int rowCount = 230;

    // Row r from 1 to 230; an empty Land outside the filled rows.
    const Land &row(int r) const;

    // The names of rows 1 to 230 in row order, as the country list shows them.
    QStringList names() const;

private:
    std::span<const Land> rows_ = countryRows();
};

// The cheap period of the 7-second countries: from 18:00:00 up to, not including, 08:00:00, and
// all day on a Saturday, Sunday or holiday date.
bool cheapPeriod(const QDateTime &moment);

// The unit length a click on a country sets: class 0 and empty rows give 2, class 7 gives 9 in
// the cheap period, the others their value.
int selectedSek(const Land &land, const QDateTime &moment);

} // namespace countries
