#include "format/amountcache.h"

#include "format/regional.h"

#include <cstring>

namespace format {

bool AmountCache::update(double dm, const QLocale &locale)
{
    const QString decimalPoint = locale.decimalPoint();
    // Compared as bits: a NaN stays the same amount, and 0.0 and -0.0 are told apart as the text
    // would be.
    if (dm_ && std::memcmp(&*dm_, &dm, sizeof dm) == 0 && decimalPoint == decimalPoint_)
        return false;
    dm_ = dm;
    decimalPoint_ = decimalPoint;
    text_ = amountText(dm, locale);
    return true;
}

} // namespace format
