/*
 * Sorts a moment into a day type and, from that, into a tariff period. tarifzeit asks tagart
 * first, because rest days ignore the zone, and then tests the time as text against one window
 * after another. The texts have fixed width and leading zeros, so comparing them as strings orders
 * them as times.
 */
#include "tariff/calendar.h"

namespace tariff {

namespace {

const QString bound02 = QStringLiteral("02:00:00");
const QString bound05 = QStringLiteral("05:00:00");
const QString bound09 = QStringLiteral("09:00:00");
const QString bound12 = QStringLiteral("12:00:00");
const QString bound18 = QStringLiteral("18:00:00");
const QString bound21 = QStringLiteral("21:00:00");

// 1 for Sunday up to 7 for Saturday.
int weekdayNumber(QDate date)
{
    // Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1
    // = 7.
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

const QStringList &feiertage()
{
    static const QStringList dates = {
        QStringLiteral("01.01"), QStringLiteral("05.04"), QStringLiteral("08.04"),
        QStringLiteral("01.05"), QStringLiteral("16.05"), QStringLiteral("27.05"),
        QStringLiteral("06.06"), QStringLiteral("03.10"), QStringLiteral("25.12"),
        QStringLiteral("26.12"),
    };
    return dates;
}

QString zeittext(QTime time)
{
    return time.toString(u"hh:mm:ss");
}

bool lowerTest(const QString &zeittext, const QString &bound)
{
    return zeittext >= bound;
}

bool upperTest(const QString &zeittext, const QString &bound)
{
    return zeittext < bound;
}

bool inWindow(const QString &zeittext, const QString &from, const QString &to)
{
    // Across midnight one test is enough: from 21:00:00 to 05:00:00, 23:30:00 passes the first and
    // 04:59:59 the second, while 05:00:00 fails both.
    if (from > to)
        return lowerTest(zeittext, from) || upperTest(zeittext, to);
    return lowerTest(zeittext, from) && upperTest(zeittext, to);
}

Tagart tagart(QDate date)
{
    const int weekday = weekdayNumber(date);
    if (weekday == 1 || weekday == 7)
        return Tagart::ruhetag;
    if (feiertage().contains(date.toString(u"dd.MM")))
        return Tagart::ruhetag;
    return Tagart::werktag;
}

Tarifzeit tarifzeit(const QDateTime &moment, int zone)
{
    const QString z = zeittext(moment.time());

    if (tagart(moment.date()) == Tagart::ruhetag)
        return inWindow(z, bound21, bound05) ? Tarifzeit::ruhenacht : Tarifzeit::ruhenormal;

    // Zone 1 must not get spaetnacht, vormittag or nachmittag: its row in the unit length table
    // holds 0 for them.
    if (zone == 1) {
        if (inWindow(z, bound21, bound05))
            return Tarifzeit::nacht;
        if (inWindow(z, bound09, bound18))
            return Tarifzeit::tagsueber;
        return Tarifzeit::normal;
    }

    if (inWindow(z, bound21, bound02))
        return Tarifzeit::nacht;
    if (inWindow(z, bound02, bound05))
        return Tarifzeit::spaetnacht;
    if (inWindow(z, bound09, bound12))
        return Tarifzeit::vormittag;
    if (inWindow(z, bound12, bound18))
        return Tarifzeit::nachmittag;
    // Left over are 05:00:00 to 08:59:59 and 18:00:00 to 20:59:59.
    return Tarifzeit::normal;
}

} // namespace tariff
