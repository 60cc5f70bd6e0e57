#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

// A week of the tariff as spans of equal unit length, for a domestic zone or a country.
namespace planner {

// What the unit length is asked for: a domestic zone 1 to 4, or zone 5 with a country's row.
struct Tariff
{
    int zone = 1;
    int land = 0; // row 1 to 230 of the country table, for zone 5

    static Tariff domestic(int zone) { return {zone, 0}; }
    static Tariff country(int row) { return {5, row}; }
    bool operator==(const Tariff &) const = default;
};

// "City", "Region 50", …, or the country's name.
QString tariffName(const Tariff &tariff);

// The seconds of one unit at a wall-clock moment, as the meter has them: the clock tick's rule for
// a domestic zone, the country selection's rule for a country chosen at that moment.
int sekAt(const Tariff &tariff, const QDateTime &moment);

// DM per minute at a unit length: 0,12 DM × 60 / seconds.
double dmPerMinute(int sek);

constexpr int secondsPerDay = 24 * 60 * 60;

// A span of a day with one unit length, from and to in seconds since midnight (to exclusive,
// 86400 for the end of the day).
struct Block
{
    QDate date;
    int from = 0;
    int to = 0;
    int sek = 0;
    bool operator==(const Block &) const = default;
};

struct Day
{
    QDate date;
    bool feiertag = false; // one of the holiday dates
    QList<Block> blocks;
};

struct Week
{
    QDate monday;
    std::array<Day, 7> days; // Monday to Sunday
    // Some day of the week lies outside the years the holiday list was made for.
    bool outsideHolidayYears = false;
};

// The year whose movable feasts the holiday list holds (Good Friday 5 April, Easter Monday
// 8 April, Ascension 16 May, Whit Monday 27 May, Corpus Christi 6 June).
constexpr int holidayListYear = 1996;
// What the planner says for a week outside that year.
QString outsideHolidayYearsText();

// The day's spans in wall-clock time, adjacent spans of equal length merged.
QList<Block> dayBlocks(const Tariff &tariff, QDate date);
// The week from the Monday on or before anyDay.
Week weekOf(const Tariff &tariff, QDate anyDay);

// The first moment after now from which a unit lasts longer than now, within the rest of this
// day and the six days after it.
struct Cheaper
{
    QDateTime from;
    int sek = 0;
    int nowSek = 0;
    int percent = 0; // how much cheaper a minute is, rounded
};
std::optional<Cheaper> nextCheaper(const Tariff &tariff, const QDateTime &now);

// "ab 18:00 Uhr: 150 Sekunden je Einheit, 0,05 DM je Minute, 40 % günstiger"; another day is
// named by its weekday. Without a cheaper time, says that now is as cheap as it gets.
QString cheaperText(const Tariff &tariff, const QDateTime &now, const QLocale &locale);

// "Montag 18 bis 21 Uhr, Region 50, 45 Sekunden je Einheit, 0,16 DM je Minute"
QString blockText(const Tariff &tariff, const Block &block, bool feiertag, const QLocale &locale);
// "45 Sekunden je Einheit, 0,16 DM je Minute"
QString priceText(int sek, const QLocale &locale);
// "18", "18:30", "24"
QString hourText(int secondsOfDay);
// "Montag"
QString weekdayName(QDate date);

} // namespace planner
