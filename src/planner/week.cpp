/*
 * Turns a tariff rule that answers for single moments into spans of time, and puts them into
 * German words. sekAt() asks the rule for zones and countries alike; dayBlocks() samples it over a
 * day and merges the answers into blocks, and weekOf() collects seven such days. nextCheaper()
 * walks the same blocks forward from a given moment until a unit lasts longer. The text functions
 * format these results and hold no state.
 */
#include "planner/week.h"

#include "countries/countrytable.h"
#include "format/regional.h"
#include "tariff/calendar.h"
#include "tariff/unitlength.h"

#include <QTime>

#include <algorithm>
#include <cmath>

namespace planner {

namespace {

// The price of one unit in DM. It is fixed, so a longer unit means a cheaper call. preview() has a
// constant of its own with this value, and the two have to agree for its costs to match the prices
// per minute.
constexpr double preis = 0.12;

// Where a unit length can change: midnight, the bounds of the periods, and 08:00 and 18:00 of
// the countries' cheap period. Each span between them is checked at its last second as well, and
// a change found there is searched to the second, so a bound off this list is still found.
constexpr int candidateHours[] = {0, 2, 5, 8, 9, 12, 18, 21};

// Built at the first call and then kept, because sekAt() is asked many times for each day.
const countries::CountryTable &table()
{
    static const countries::CountryTable laender;
    return laender;
}

// The wall-clock time of a day, with no summer-time gap: the tariff reads only date and time.
int sekAtSecond(const Tariff &tariff, QDate date, int second)
{
    return sekAt(tariff, QDateTime(date, QTime::fromMSecsSinceStartOfDay(second * 1000), Qt::UTC));
}

// Expects spans in order of time. Spans from 9 to 12 and 12 to 18 with one length become a single
// block from 9 to 18, so a candidate hour without a change leaves no bound behind.
void append(QList<Block> &blocks, QDate date, int from, int to, int sek)
{
    if (!blocks.isEmpty() && blocks.last().sek == sek && blocks.last().to == from)
        blocks.last().to = to;
    else
        blocks.append({date, from, to, sek});
}

// The spans of [from, to), given the unit length at from.
void fill(QList<Block> &blocks, const Tariff &tariff, QDate date, int from, int to, int sekFrom)
{
    while (from < to) {
        const int sekLast = sekAtSecond(tariff, date, to - 1);
        if (sekLast == sekFrom) {
            append(blocks, date, from, to, sekFrom);
            return;
        }
        // The first second with another length lies in (lo, hi].
        int lo = from;
        // Throughout the search the length at lo equals sekFrom and the length at hi differs, so
        // once they are neighbours hi is the first second of the new length. For a change at 19:30
        // between 18 and 21, hi ends at 70200, the exclusive end of one block and the start of the
        // next.
        int hi = to - 1;
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (sekAtSecond(tariff, date, mid) == sekFrom)
                lo = mid;
            else
                hi = mid;
        }
        append(blocks, date, from, hi, sekFrom);
        from = hi;
        // The rest of the span may hold another change, so it is checked again with the length at
        // its new start. As hi lies beyond the old start, the loop moves forward each time.
        sekFrom = sekAtSecond(tariff, date, hi);
    }
}

QString timeOfDay(int secondsOfDay)
{
    return QTime::fromMSecsSinceStartOfDay(secondsOfDay * 1000).toString(u"HH:mm");
}

} // namespace

QString tariffName(const Tariff &tariff)
{
    static const QString zones[] = {QStringLiteral("City"), QStringLiteral("Region 50"),
                                    QStringLiteral("Region 200"), QStringLiteral("Fern")};
    if (tariff.zone >= 1 && tariff.zone <= 4)
        return zones[tariff.zone - 1];
    const QString name = table().row(tariff.land).name;
    return name.isEmpty() ? QStringLiteral("Ausland") : name;
}

int sekAt(const Tariff &tariff, const QDateTime &moment)
{
    if (tariff.zone >= 1 && tariff.zone <= 4)
        return tariff::sekFuer(moment, tariff.zone);
    return countries::selectedSek(table().row(tariff.land), moment);
}

double dmPerMinute(int sek)
{
    // 45 seconds give 0.12 × 60 / 45 = 0.16 DM. A length of zero or less gives 0 instead of a
    // division by zero.
    return sek > 0 ? preis * 60.0 / sek : 0.0;
}

QString outsideHolidayYearsText()
{
    return QStringLiteral("Diese Woche liegt nicht in %1, dem Jahr der Feiertagsliste. Der "
                          "Zähler nimmt deren Daten (05.04., 08.04., 16.05., 27.05., 06.06.) in "
                          "jedem Jahr als Feiertage, auch wo Ostern, Himmelfahrt, Pfingsten und "
                          "Fronleichnam auf andere Tage fallen; so zeigt es auch diese Übersicht.")
        .arg(holidayListYear);
}

// The blocks cover the day from 0 to 86400 in order and without gaps.
QList<Block> dayBlocks(const Tariff &tariff, QDate date)
{
    QList<Block> blocks;
    int sek = sekAtSecond(tariff, date, 0);
    for (std::size_t i = 0; i < std::size(candidateHours); ++i) {
        const int from = candidateHours[i] * 3600;
        const int to =
            i + 1 < std::size(candidateHours) ? candidateHours[i + 1] * 3600 : secondsPerDay;
        // fill() changes only its own copy of the length, so it is read anew at each candidate
        // hour.
        if (i > 0)
            sek = sekAtSecond(tariff, date, from);
        fill(blocks, tariff, date, from, to, sek);
    }
    return blocks;
}

Week weekOf(const Tariff &tariff, QDate anyDay)
{
    Week week;
    week.monday = anyDay.addDays(1 - anyDay.dayOfWeek());
    for (int i = 0; i < 7; ++i) {
        Day &day = week.days[std::size_t(i)];
        day.date = week.monday.addDays(i);
        // The list is searched by day and month alone, so a date counts as a holiday in whatever
        // year it falls.
        day.feiertag = tariff::feiertage().contains(day.date.toString(u"dd.MM"));
        day.blocks = dayBlocks(tariff, day.date);
        // One day is enough: the week from Monday 30 December 1996 reaches into 1997 and sets the
        // flag.
        if (day.date.year() != holidayListYear)
            week.outsideHolidayYears = true;
    }
    return week;
}

// Returns the first cheaper block, not the cheapest one of the seven days.
std::optional<Cheaper> nextCheaper(const Tariff &tariff, const QDateTime &now)
{
    const int nowSek = sekAt(tariff, now);
    const int nowSecond = now.time().msecsSinceStartOfDay() / 1000;
    for (int d = 0; d < 7; ++d) {
        const QDate date = now.date().addDays(d);
        for (const Block &block : dayBlocks(tariff, date)) {
            // Today's blocks that have already begun are passed over, including the one that holds
            // now.
            if (d == 0 && block.from <= nowSecond)
                continue;
            if (block.sek > nowSek) {
                Cheaper cheaper;
                cheaper.from = QDateTime(date, QTime::fromMSecsSinceStartOfDay(block.from * 1000));
                cheaper.sek = block.sek;
                cheaper.nowSek = nowSek;
                // From 90 to 150 seconds a minute gets 1 − 90 / 150 = 40 percent cheaper.
                cheaper.percent = int(std::lround(100.0 * (1.0 - double(nowSek) / block.sek)));
                return cheaper;
            }
        }
    }
    return std::nullopt;
}

QString priceText(int sek, const QLocale &locale)
{
    return QString::number(sek) + QStringLiteral(" Sekunden je Einheit, ") +
           format::amountText(dmPerMinute(sek), locale) + QStringLiteral(" je Minute");
}

QString cheaperText(const Tariff &tariff, const QDateTime &now, const QLocale &locale)
{
    const std::optional<Cheaper> cheaper = nextCheaper(tariff, now);
    if (!cheaper)
        return QStringLiteral("Günstiger wird es in den nächsten sieben Tagen nicht: ") +
               priceText(sekAt(tariff, now), locale) + u'.';
    // The search ends six days ahead, so a weekday's name cannot be mistaken for today.
    const QString when = cheaper->from.date() == now.date()
                             ? timeOfDay(cheaper->from.time().msecsSinceStartOfDay() / 1000)
                             : weekdayName(cheaper->from.date()) + u' ' +
                                   timeOfDay(cheaper->from.time().msecsSinceStartOfDay() / 1000);
    return QStringLiteral("ab ") + when + QStringLiteral(" Uhr: ") +
           priceText(cheaper->sek, locale) + QStringLiteral(", ") +
           QString::number(cheaper->percent) + QStringLiteral(" % günstiger");
}

// Computed by hand because the end of the day, 86400, has to read "24", which QTime cannot hold.
// 66600 gives 18 hours and 1110 % 60 = 30 minutes, so "18:30".
QString hourText(int secondsOfDay)
{
    if (secondsOfDay % 3600 == 0)
        return QString::number(secondsOfDay / 3600);
    if (secondsOfDay % 60 == 0)
        return QString::number(secondsOfDay / 3600) + u':' +
               format::twoDigits(secondsOfDay / 60 % 60);
    return QString::number(secondsOfDay / 3600) + u':' + format::twoDigits(secondsOfDay / 60 % 60) +
           u':' + format::twoDigits(secondsOfDay % 60);
}

QString weekdayName(QDate date)
{
    static const QString names[] = {QStringLiteral("Montag"),   QStringLiteral("Dienstag"),
                                    QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
                                    QStringLiteral("Freitag"),  QStringLiteral("Samstag"),
                                    QStringLiteral("Sonntag")};
    // For an invalid date dayOfWeek() is 0, which would index before the first name.
    return date.isValid() ? names[date.dayOfWeek() - 1] : QString();
}

// The holiday flag is passed in because it belongs to the Day, not to the Block.
QString blockText(const Tariff &tariff, const Block &block, bool feiertag, const QLocale &locale)
{
    return weekdayName(block.date) + (feiertag ? QStringLiteral(" (Feiertag)") : QString()) + u' ' +
           hourText(block.from) + QStringLiteral(" bis ") + hourText(block.to) +
           QStringLiteral(" Uhr, ") + tariffName(tariff) + QStringLiteral(", ") +
           priceText(block.sek, locale);
}

} // namespace planner
