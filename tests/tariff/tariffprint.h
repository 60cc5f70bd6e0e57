#pragma once

#include "tariff/calendar.h"

#include <QDateTime>
#include <QTest>

// Readable names in failure messages, and moments written as in a diary.
namespace tariff {

inline const char *periodName(Tarifzeit period)
{
    static const char *const names[] = {"normal",     "nacht",     "spaetnacht", "vormittag",
                                        "nachmittag", "tagsueber", "ruhenormal", "ruhenacht"};
    return names[static_cast<int>(period)];
}

inline char *toString(Tarifzeit period)
{
    return qstrdup(periodName(period));
}

inline char *toString(Tagart tagart)
{
    return qstrdup(tagart == Tagart::werktag ? "werktag" : "ruhetag");
}

} // namespace tariff

// "1996-03-06 02:30:00", local time.
inline QDateTime at(const char *text)
{
    return QDateTime::fromString(QLatin1StringView(text), u"yyyy-MM-dd hh:mm:ss");
}
