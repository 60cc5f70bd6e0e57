/*
 * Checks how a moment becomes a tariff period, from the parts to the whole: the time as text, a
 * time within a window, the type of a day, and last the period for a moment and a zone. Each check
 * is a pair of slots: the _data slot fills a table, and Qt Test runs the slot of the same name
 * once per row, fetching the columns by name. The tables lean on the bounds, since an error there
 * shifts a charge by a whole period.
 */
#include "tariff/calendar.h"
#include "tariff/tariffprint.h"

#include <QLocale>
#include <QTest>

using tariff::Tagart;
using tariff::Tarifzeit;

class CalendarTest : public QObject
{
    Q_OBJECT

private slots:
    void zeittextHasLeadingZeros_data();
    void zeittextHasLeadingZeros();
    void windows_data();
    void windows();
    void dayTypes_data();
    void dayTypes();
    void periods_data();
    void periods();
};

void CalendarTest::zeittextHasLeadingZeros_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("midnight") << QTime(0, 0, 0) << QStringLiteral("00:00:00");
    QTest::newRow("one digit each") << QTime(5, 4, 3) << QStringLiteral("05:04:03");
    QTest::newRow("last second of the day") << QTime(23, 59, 59) << QStringLiteral("23:59:59");
    // The time is cut, not rounded: 999 ms after nine must not read as 09:00:01.
    QTest::newRow("milliseconds are dropped") << QTime(9, 0, 0, 999) << QStringLiteral("09:00:00");
}

void CalendarTest::zeittextHasLeadingZeros()
{
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    QCOMPARE(tariff::zeittext(time), expected);
}

// Windows are half open: the first bound belongs to them, the second does not. That way
// neighbouring windows share a bound without a gap or an overlap, and 18:00:00 lies outside
// 09:00:00 to 18:00:00.
void CalendarTest::windows_data()
{
    QTest::addColumn<QString>("zeittext");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("inside");

    // Bounds and times are passed as text in the form zeittext gives, two digits for each part.
    const QString h09 = QStringLiteral("09:00:00");
    const QString h18 = QStringLiteral("18:00:00");
    const QString h21 = QStringLiteral("21:00:00");
    const QString h05 = QStringLiteral("05:00:00");

    QTest::newRow("day window includes its first bound") << h09 << h09 << h18 << true;
    QTest::newRow("day window excludes its second bound") << h18 << h09 << h18 << false;
    QTest::newRow("day window, last second inside")
        << QStringLiteral("17:59:59") << h09 << h18 << true;
    QTest::newRow("day window, second before it")
        << QStringLiteral("08:59:59") << h09 << h18 << false;
    // Here the first bound is later than the second, so the window runs over midnight: 23:59:59
    // and 00:00:00 are both inside, while noon is after its end and before its start.
    QTest::newRow("night window includes its first bound") << h21 << h21 << h05 << true;
    QTest::newRow("night window excludes its second bound") << h05 << h21 << h05 << false;
    QTest::newRow("night window holds midnight")
        << QStringLiteral("00:00:00") << h21 << h05 << true;
    QTest::newRow("night window, last second before midnight")
        << QStringLiteral("23:59:59") << h21 << h05 << true;
    QTest::newRow("night window, last second inside")
        << QStringLiteral("04:59:59") << h21 << h05 << true;
    QTest::newRow("night window, noon outside")
        << QStringLiteral("12:00:00") << h21 << h05 << false;
}

void CalendarTest::windows()
{
    QFETCH(QString, zeittext);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, inside);
    QCOMPARE(tariff::inWindow(zeittext, from, to), inside);
}

// A day is a ruhetag when it is a Saturday, a Sunday or one of the listed holidays; the rows try
// each of these reasons, and then days close to a holiday that must stay ordinary.
void CalendarTest::dayTypes_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<Tagart>("expected");

    // 4 to 10 March 1996 is Monday to Sunday.
    QTest::newRow("Monday") << QDate(1996, 3, 4) << Tagart::werktag;
    QTest::newRow("Tuesday") << QDate(1996, 3, 5) << Tagart::werktag;
    QTest::newRow("Wednesday") << QDate(1996, 3, 6) << Tagart::werktag;
    QTest::newRow("Thursday") << QDate(1996, 3, 7) << Tagart::werktag;
    QTest::newRow("Friday") << QDate(1996, 3, 8) << Tagart::werktag;
    QTest::newRow("Saturday") << QDate(1996, 3, 9) << Tagart::ruhetag;
    QTest::newRow("Sunday") << QDate(1996, 3, 10) << Tagart::ruhetag;
    QTest::newRow("Saturday in another year") << QDate(2025, 6, 14) << Tagart::ruhetag;
    QTest::newRow("Sunday in another year") << QDate(2025, 6, 15) << Tagart::ruhetag;
    QTest::newRow("leap day on a Thursday") << QDate(1996, 2, 29) << Tagart::werktag;

    // Every holiday on whatever weekday it falls, in years where each lands on a weekday.
    const QDate holidays1996[] = {
        QDate(1996, 1, 1),   QDate(1996, 4, 5),   QDate(1996, 4, 8), QDate(1996, 5, 1),
        QDate(1996, 5, 16),  QDate(1996, 5, 27),  QDate(1996, 6, 6), QDate(1996, 10, 3),
        QDate(1996, 12, 25), QDate(1996, 12, 26),
    };
    // 1996 and 2024 have all ten dates on weekdays and 1997 has nine, so the loops add 29 rows.
    for (const int year : {1996, 1997, 2024}) {
        for (const QDate &in1996 : holidays1996) {
            // Only day and month are carried over. Feasts that move with Easter therefore keep
            // their 1996 dates: 16 May 1997 is expected to be a ruhetag although Ascension Day
            // fell on another date that year.
            const QDate date(year, in1996.month(), in1996.day());
            // At a weekend the day would be a ruhetag anyway, and the row would prove nothing
            // about the holiday. This drops 5 April 1997, a Saturday, which has a row of its own
            // below.
            if (date.dayOfWeek() > 5)
                continue;
            QTest::addRow("holiday %s, a %s", qPrintable(date.toString(u"dd.MM.yyyy")),
                          qPrintable(QLocale::c().dayName(date.dayOfWeek())))
                << date << Tagart::ruhetag;
        }
    }
    QTest::newRow("3 October on a Wednesday") << QDate(2018, 10, 3) << Tagart::ruhetag;
    QTest::newRow("25 December on a Wednesday") << QDate(1996, 12, 25) << Tagart::ruhetag;
    QTest::newRow("holiday on a Saturday") << QDate(1997, 4, 5) << Tagart::ruhetag;

    // Christmas Eve is not among the holidays and counts as an ordinary weekday.
    QTest::newRow("24 December on a Wednesday") << QDate(1997, 12, 24) << Tagart::werktag;
    QTest::newRow("24 December on a Tuesday") << QDate(1996, 12, 24) << Tagart::werktag;
    // The neighbours of a holiday must not be drawn in with it.
    QTest::newRow("day after New Year") << QDate(1996, 1, 2) << Tagart::werktag;
    QTest::newRow("day after 3 October") << QDate(1996, 10, 4) << Tagart::werktag;
    QTest::newRow("27 December, a Friday") << QDate(1996, 12, 27) << Tagart::werktag;
    QTest::newRow("10 January, not 01.10") << QDate(1996, 1, 10) << Tagart::werktag;
    QTest::newRow("5 January, not 05.04") << QDate(1996, 1, 5) << Tagart::werktag;
}

void CalendarTest::dayTypes()
{
    QFETCH(QDate, date);
    QFETCH(Tagart, expected);
    QCOMPARE(tariff::tagart(date), expected);
}

// Builds the table from three lists of times, crossed with the zones they hold for, and adds
// single moments for the turns from one day type to another. The period depends on the time, the
// type of day and, on weekdays, the zone.
void CalendarTest::periods_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("zone");
    QTest::addColumn<Tarifzeit>("expected");

    // Wednesday 6 March 1996, a weekday; Sunday 10 March 1996.
    const auto weekday = [](const char *time) {
        // The text has to be a valid hh:mm:ss: anything else gives an invalid time, and the row
        // would no longer test the moment its name states.
        return QDateTime(QDate(1996, 3, 6), QTime::fromString(QLatin1StringView(time)));
    };
    const auto sunday = [](const char *time) {
        return QDateTime(QDate(1996, 3, 10), QTime::fromString(QLatin1StringView(time)));
    };

    // One time of day and the period expected then; date and zone come from the loops that use the
    // list.
    struct Row
    {
        const char *time;
        Tarifzeit period;
    };

    // Each bound and the second before it.
    const Row city[] = {
        {"00:00:00", Tarifzeit::nacht},     {"01:59:59", Tarifzeit::nacht},
        {"02:00:00", Tarifzeit::nacht},     {"04:59:59", Tarifzeit::nacht},
        {"05:00:00", Tarifzeit::normal},    {"08:59:59", Tarifzeit::normal},
        {"09:00:00", Tarifzeit::tagsueber}, {"11:59:59", Tarifzeit::tagsueber},
        {"12:00:00", Tarifzeit::tagsueber}, {"17:59:59", Tarifzeit::tagsueber},
        {"18:00:00", Tarifzeit::normal},    {"20:59:59", Tarifzeit::normal},
        {"21:00:00", Tarifzeit::nacht},     {"23:59:59", Tarifzeit::nacht},
    };
    // Zones 2 to 4 on a weekday. They differ from zone 1 in two places: 02:00 to 05:00 is
    // spaetnacht instead of nacht, and tagsueber is split at 12:00 into vormittag and nachmittag.
    const Row distant[] = {
        {"00:00:00", Tarifzeit::nacht},      {"01:59:59", Tarifzeit::nacht},
        {"02:00:00", Tarifzeit::spaetnacht}, {"04:59:59", Tarifzeit::spaetnacht},
        {"05:00:00", Tarifzeit::normal},     {"08:59:59", Tarifzeit::normal},
        {"09:00:00", Tarifzeit::vormittag},  {"11:59:59", Tarifzeit::vormittag},
        {"12:00:00", Tarifzeit::nachmittag}, {"17:59:59", Tarifzeit::nachmittag},
        {"18:00:00", Tarifzeit::normal},     {"20:59:59", Tarifzeit::normal},
        {"21:00:00", Tarifzeit::nacht},      {"23:59:59", Tarifzeit::nacht},
    };
    // A rest day knows two periods, changing at 05:00 and 21:00. The times at which a weekday
    // changes are listed as well, to show that nothing happens there.
    const Row restDay[] = {
        {"00:00:00", Tarifzeit::ruhenacht},  {"01:59:59", Tarifzeit::ruhenacht},
        {"02:00:00", Tarifzeit::ruhenacht},  {"04:59:59", Tarifzeit::ruhenacht},
        {"05:00:00", Tarifzeit::ruhenormal}, {"08:59:59", Tarifzeit::ruhenormal},
        {"09:00:00", Tarifzeit::ruhenormal}, {"12:00:00", Tarifzeit::ruhenormal},
        {"18:00:00", Tarifzeit::ruhenormal}, {"20:59:59", Tarifzeit::ruhenormal},
        {"21:00:00", Tarifzeit::ruhenacht},  {"23:59:59", Tarifzeit::ruhenacht},
    };

    for (const Row &row : city)
        QTest::addRow("weekday %s, zone 1", row.time) << weekday(row.time) << 1 << row.period;
    for (const int zone : {2, 3, 4}) {
        for (const Row &row : distant)
            QTest::addRow("weekday %s, zone %d", row.time, zone)
                << weekday(row.time) << zone << row.period;
    }
    // The zone makes no difference on a rest day, so all four share one list.
    for (const int zone : {1, 2, 3, 4}) {
        for (const Row &row : restDay)
            QTest::addRow("Sunday %s, zone %d", row.time, zone)
                << sunday(row.time) << zone << row.period;
    }

    // The same moment in two zones gives two periods, as only the distant zones have a late night.
    QTest::newRow("weekday 02:30, City") << at("1996-03-06 02:30:00") << 1 << Tarifzeit::nacht;
    QTest::newRow("weekday 02:30, Fern") << at("1996-03-06 02:30:00") << 4 << Tarifzeit::spaetnacht;
    QTest::newRow("weekday 07:15, City") << at("1996-03-06 07:15:00") << 1 << Tarifzeit::normal;
    QTest::newRow("weekday 19:45, Region 200")
        << at("1996-03-06 19:45:00") << 3 << Tarifzeit::normal;
    // The day type follows the date of the moment, not the evening on which the night began.
    // Between Friday 23:30 and Saturday 00:30 nacht therefore turns into ruhenacht, and the Monday
    // rows below show the way back.
    QTest::newRow("Friday 23:30 is a weekday night")
        << at("1996-03-08 23:30:00") << 2 << Tarifzeit::nacht;
    QTest::newRow("Saturday 00:30 is a rest-day night")
        << at("1996-03-09 00:30:00") << 2 << Tarifzeit::ruhenacht;
    QTest::newRow("Saturday 10:00, City")
        << at("1996-03-09 10:00:00") << 1 << Tarifzeit::ruhenormal;
    QTest::newRow("Monday 00:30 is a weekday night again")
        << at("1996-03-11 00:30:00") << 2 << Tarifzeit::nacht;
    QTest::newRow("Monday 00:30, City") << at("1996-03-11 00:30:00") << 1 << Tarifzeit::nacht;
    QTest::newRow("3 October on a Wednesday, 10:00")
        << at("2018-10-03 10:00:00") << 2 << Tarifzeit::ruhenormal;
    // On a weekday 02:30 in zone 4 would be spaetnacht; the holiday takes precedence.
    QTest::newRow("holiday 02:30 has no late night")
        << at("1996-12-25 02:30:00") << 4 << Tarifzeit::ruhenacht;
    QTest::newRow("24 December 10:00 is a weekday morning")
        << at("1997-12-24 10:00:00") << 2 << Tarifzeit::vormittag;
}

void CalendarTest::periods()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, zone);
    QFETCH(Tarifzeit, expected);
    QCOMPARE(tariff::tarifzeit(moment, zone), expected);
}

QTEST_GUILESS_MAIN(CalendarTest)
#include "tst_calendar.moc"
