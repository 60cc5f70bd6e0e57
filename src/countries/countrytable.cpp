#include "countries/countrytable.h"

#include "tariff/calendar.h"

using namespace Qt::StringLiterals;

namespace countries {

const Land &CountryTable::row(int r) const
{
    static const Land empty;
    if (r < 1 || r > int(rows_.size()))
        return empty;
    return rows_[r - 1];
}

QStringList CountryTable::names() const
{
    QStringList list;
    list.reserve(qsizetype(rows_.size()));
    for (const Land &land : rows_)
        list.append(land.name);
    return list;
}

bool cheapPeriod(const QDateTime &moment)
{
    // Evenings and nights: the window runs across midnight, so either bound test suffices.
    const QString zeit = tariff::zeittext(moment.time());
    if (tariff::lowerTest(zeit, u"18:00:00"_s) || tariff::upperTest(zeit, u"08:00:00"_s))
        return true;
    return tariff::tagart(moment.date()) == tariff::Tagart::ruhetag;
}

int selectedSek(const Land &land, const QDateTime &moment)
{
    // Units of 2.31 seconds are metered as 2 whole seconds.
    if (land.sek == 0)
        return 2;
    if (land.sek == 7 && cheapPeriod(moment))
        return 9;
    return land.sek;
}

} // namespace countries
