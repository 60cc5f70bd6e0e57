#include "tariff/calendar.h"
#include "tariff/unitlength.h"
#include "tariffprint.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;
using tariff::Tagart;
using tariff::Tarifzeit;

// The tariff's tables, typed here cell by cell as the tariff sheet prints them, so that a figure
// mistyped in the program fails a row that names its cell.
namespace {

constexpr int none = 0; // a period the zone does not have

const char *const zoneNames[] = {"", "City", "Region 50", "Region 200", "Fern"};

const Tarifzeit columns[] = {Tarifzeit::normal,     Tarifzeit::nacht,      Tarifzeit::spaetnacht,
                             Tarifzeit::vormittag,  Tarifzeit::nachmittag, Tarifzeit::tagsueber,
                             Tarifzeit::ruhenormal, Tarifzeit::ruhenacht};

// Seconds per unit; columns normal, nacht, spaetnacht, vormittag, nachmittag, tagsueber,
// ruhenormal, ruhenacht. The half seconds 21.5, 13.5, 11.5 and 12.5 stand rounded half to even.
const int unitLengths[5][8] = {
    {},
    {150, 240, none, none, none, 90, 150, 240}, // 1 City
    {45, 60, 120, 26, 30, none, 45, 60},        // 2 Region 50
    {22, 30, 120, 12, 14, none, 22, 30},        // 3 Region 200
    {20, 25, 120, 12, 12, none, 20, 25},        // 4 Fern
};

// A moment inside each period: Wednesday 6 March 1996 is a weekday, Sunday 10 March a rest day.
QDateTime momentOf(Tarifzeit period)
{
    switch (period) {
    case Tarifzeit::normal:
        return at("1996-03-06 07:00:00");
    case Tarifzeit::nacht:
        return at("1996-03-06 23:00:00");
    case Tarifzeit::spaetnacht:
        return at("1996-03-06 03:00:00");
    case Tarifzeit::vormittag:
    case Tarifzeit::tagsueber:
        return at("1996-03-06 10:00:00");
    case Tarifzeit::nachmittag:
        return at("1996-03-06 15:00:00");
    case Tarifzeit::ruhenormal:
        return at("1996-03-10 10:00:00");
    case Tarifzeit::ruhenacht:
        return at("1996-03-10 23:00:00");
    }
    return {};
}

// The windows of the periods, in the order they are tried; a window whose first bound lies
// after its second runs across midnight.
struct Window
{
    Tarifzeit period;
    Tagart tagart;
    const char *from;
    const char *to;
    QList<int> zones;
};

const QList<Window> &windows()
{
    static const QList<Window> rows = {
        {Tarifzeit::nacht, Tagart::werktag, "21:00:00", "05:00:00", {1}},
        {Tarifzeit::tagsueber, Tagart::werktag, "09:00:00", "18:00:00", {1}},
        {Tarifzeit::nacht, Tagart::werktag, "21:00:00", "02:00:00", {2, 3, 4}},
        {Tarifzeit::spaetnacht, Tagart::werktag, "02:00:00", "05:00:00", {2, 3, 4}},
        {Tarifzeit::vormittag, Tagart::werktag, "09:00:00", "12:00:00", {2, 3, 4}},
        {Tarifzeit::nachmittag, Tagart::werktag, "12:00:00", "18:00:00", {2, 3, 4}},
        {Tarifzeit::ruhenacht, Tagart::ruhetag, "21:00:00", "05:00:00", {1, 2, 3, 4}},
    };
    return rows;
}

// Outside every window: normal on a weekday, ruhenormal on a rest day.
Tarifzeit otherwise(Tagart tagart)
{
    return tagart == Tagart::werktag ? Tarifzeit::normal : Tarifzeit::ruhenormal;
}

QTime clock(const char *text)
{
    return QTime::fromString(QLatin1StringView(text), u"hh:mm:ss");
}

// A window holds its first second and not its last bound, across midnight as well.
bool holds(const Window &window, QTime time)
{
    const QTime from = clock(window.from);
    const QTime to = clock(window.to);
    if (from > to)
        return time >= from || time < to;
    return time >= from && time < to;
}

Tarifzeit expectedPeriod(Tagart tagart, int zone, QTime time)
{
    for (const Window &window : windows()) {
        if (window.tagart == tagart && window.zones.contains(zone) && holds(window, time))
            return window.period;
    }
    return otherwise(tagart);
}

const QStringList holidays = {u"01.01"_s, u"05.04"_s, u"08.04"_s, u"01.05"_s, u"16.05"_s,
                              u"27.05"_s, u"06.06"_s, u"03.10"_s, u"25.12"_s, u"26.12"_s};

// A weekday, a Saturday, a Sunday and a holiday on a weekday, each for a whole day.
struct Day
{
    const char *label;
    QDate date;
    Tagart tagart;
};

const Day days[] = {
    {"Wednesday", QDate(1996, 3, 6), Tagart::werktag},
    {"Saturday", QDate(1996, 3, 9), Tagart::ruhetag},
    {"Sunday", QDate(1996, 3, 10), Tagart::ruhetag},
    {"3 October, a Thursday", QDate(1996, 10, 3), Tagart::ruhetag},
};

} // namespace

class TariffTablesTest : public QObject
{
    Q_OBJECT

private slots:
    void unitLengthCell_data();
    void unitLengthCell();
    void unitLengthCellAtAMomentOfItsPeriod_data();
    void unitLengthCellAtAMomentOfItsPeriod();
    void windowBounds_data();
    void windowBounds();
    void aWholeDay_data();
    void aWholeDay();
    void holidayDate_data();
    void holidayDate();
    void holidayListHasTheTenDates();
    void everyDayOfAYear_data();
    void everyDayOfAYear();
};

void TariffTablesTest::unitLengthCell_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<Tarifzeit>("period");
    QTest::addColumn<int>("seconds");
    for (int zone = 1; zone <= 4; ++zone) {
        for (int column = 0; column < 8; ++column) {
            QTest::addRow("%d %s, %s", zone, zoneNames[zone], tariff::periodName(columns[column]))
                << zone << columns[column] << unitLengths[zone][column];
        }
    }
}

void TariffTablesTest::unitLengthCell()
{
    QFETCH(int, zone);
    QFETCH(Tarifzeit, period);
    QFETCH(int, seconds);
    QCOMPARE(tariff::einheit(zone, period), seconds);
}

void TariffTablesTest::unitLengthCellAtAMomentOfItsPeriod_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<Tarifzeit>("period");
    QTest::addColumn<int>("seconds");
    for (int zone = 1; zone <= 4; ++zone) {
        for (int column = 0; column < 8; ++column) {
            if (unitLengths[zone][column] == none)
                continue;
            const Tarifzeit period = columns[column];
            const QDateTime moment = momentOf(period);
            QTest::addRow("%d %s, %s (%s)", zone, zoneNames[zone], tariff::periodName(period),
                          qPrintable(moment.toString(u"ddd hh:mm")))
                << zone << moment << period << unitLengths[zone][column];
        }
    }
}

void TariffTablesTest::unitLengthCellAtAMomentOfItsPeriod()
{
    QFETCH(int, zone);
    QFETCH(QDateTime, moment);
    QFETCH(Tarifzeit, period);
    QFETCH(int, seconds);
    QCOMPARE(tariff::tarifzeit(moment, zone), period);
    QCOMPARE(tariff::sekFuer(moment, zone), seconds);
}

void TariffTablesTest::windowBounds_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<int>("zone");
    QTest::addColumn<Tarifzeit>("period");
    for (const Window &window : windows()) {
        const QDate date =
            window.tagart == Tagart::werktag ? QDate(1996, 3, 6) : QDate(1996, 3, 10);
        for (const int zone : window.zones) {
            QTest::addRow("%s %s to %s, zone %d", tariff::periodName(window.period), window.from,
                          window.to, zone)
                << QDateTime(date, clock(window.from)) << QDateTime(date, clock(window.to)) << zone
                << window.period;
        }
    }
}

void TariffTablesTest::windowBounds()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(int, zone);
    QFETCH(Tarifzeit, period);
    // The first bound opens the window, its last second is the one before the second bound.
    QCOMPARE(tariff::tarifzeit(from, zone), period);
    QVERIFY(tariff::tarifzeit(from.addSecs(-1), zone) != period);
    QCOMPARE(tariff::tarifzeit(to.addSecs(-1), zone), period);
    QVERIFY(tariff::tarifzeit(to, zone) != period);
}

void TariffTablesTest::aWholeDay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<Tagart>("tagart");
    QTest::addColumn<int>("zone");
    for (const Day &day : days) {
        for (int zone = 1; zone <= 4; ++zone)
            QTest::addRow("%s, zone %d", day.label, zone) << day.date << day.tagart << zone;
    }
}

void TariffTablesTest::aWholeDay()
{
    QFETCH(QDate, date);
    QFETCH(Tagart, tagart);
    QFETCH(int, zone);
    // Each minute at its first, second, middle and last second: a bound moved by a second or a
    // minute shows, at a fifteenth of the cost of every second.
    for (int second = 0; second < 24 * 60 * 60; ++second) {
        if (const int s = second % 60; s != 0 && s != 1 && s != 30 && s != 59)
            continue;
        const QTime time = QTime(0, 0).addSecs(second);
        const Tarifzeit expected = expectedPeriod(tagart, zone, time);
        const Tarifzeit actual = tariff::tarifzeit(QDateTime(date, time), zone);
        if (actual != expected) {
            const QByteArray where = time.toString(u"hh:mm:ss").toLatin1() + ": " +
                                     tariff::periodName(actual) + ", expected " +
                                     tariff::periodName(expected);
            QVERIFY2(actual == expected, where.constData());
        }
    }
}

void TariffTablesTest::holidayDate_data()
{
    QTest::addColumn<QString>("ddmm");
    for (const QString &date : holidays)
        QTest::addRow("%s", qPrintable(date)) << date;
}

void TariffTablesTest::holidayDate()
{
    QFETCH(QString, ddmm);
    QVERIFY(tariff::feiertage().contains(ddmm));
    // In every year, on whatever weekday it falls; and the days either side are not holidays.
    const int day = ddmm.left(2).toInt();
    const int month = ddmm.mid(3, 2).toInt();
    for (int year = 1996; year <= 2003; ++year) {
        const QDate date(year, month, day);
        QVERIFY(date.isValid());
        QVERIFY2(tariff::tagart(date) == Tagart::ruhetag,
                 qPrintable(date.toString(u"ddd dd.MM.yyyy")));
        for (const QDate beside : {date.addDays(-1), date.addDays(1)}) {
            if (beside.dayOfWeek() <= 5 && !holidays.contains(beside.toString(u"dd.MM")))
                QVERIFY2(tariff::tagart(beside) == Tagart::werktag,
                         qPrintable(beside.toString(u"ddd dd.MM.yyyy")));
        }
    }
}

void TariffTablesTest::holidayListHasTheTenDates()
{
    QStringList listed = tariff::feiertage();
    listed.sort();
    QStringList expected = holidays;
    expected.sort();
    QCOMPARE(listed, expected);
}

void TariffTablesTest::everyDayOfAYear_data()
{
    QTest::addColumn<int>("year");
    for (const int year : {1996, 1997, 1998, 2000, 2025})
        QTest::addRow("%d", year) << year;
}

void TariffTablesTest::everyDayOfAYear()
{
    QFETCH(int, year);
    for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1)) {
        const bool weekend = date.dayOfWeek() >= 6;
        const Tagart expected = weekend || holidays.contains(date.toString(u"dd.MM"))
                                    ? Tagart::ruhetag
                                    : Tagart::werktag;
        QVERIFY2(tariff::tagart(date) == expected, qPrintable(date.toString(u"ddd dd.MM.yyyy")));
    }
}

QTEST_GUILESS_MAIN(TariffTablesTest)
#include "tst_tarifftables.moc"
