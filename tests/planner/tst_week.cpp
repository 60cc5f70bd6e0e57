/*
 * Checks the planner's week against hand-typed tables: how a day is cut into blocks of one unit
 * length, which days are marked as holidays, when the next cheaper period begins and how this
 * reads in German. The tables of spans are crossed with a set of weeks, and a string of seven
 * letters picks the weekday or the rest-day spans for each day. Blocks are compared as text and
 * then walked bound by bound. The German default locale is set before each row, because the
 * expected sentences carry decimal commas.
 */
#include "planner/week.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;
using planner::Tariff;

// A day's spans as text, "0-5:240 5-9:150", bounds to the second where they are not whole hours.
static QString spans(const QList<planner::Block> &blocks)
{
    QStringList parts;
    for (const planner::Block &b : blocks)
        parts << planner::hourText(b.from) + u'-' + planner::hourText(b.to) + u':' +
                     QString::number(b.sek);
    return parts.join(u' ');
}

// The week of a zone or a country as the tariff sheet gives it: each day's spans typed from the
// windows of the periods and the table of unit lengths (weekday windows 21-5 and 9-18 for City,
// 21-2, 2-5, 9-12 and 12-18 for the others; rest days 21-5; 7-second countries cheap from 18 to
// 8 and all day on a rest day).
class WeekTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void weeks_data();
    void weeks();
    void holidaysAndYears_data();
    void holidaysAndYears();
    void nextCheaper_data();
    void nextCheaper();
    void sentences();
};

namespace {

// The spans of a weekday and of a rest day (Saturday, Sunday, holiday) per tariff.
struct Days
{
    const char *werktag;
    const char *ruhetag;
};

const Days city{"0-5:240 5-9:150 9-18:90 18-21:150 21-24:240", "0-5:240 5-21:150 21-24:240"};
// The span from 2 to 5 exists on weekdays only; a rest day's night stays at 60 s, so in those
// hours a holiday call uses units twice as fast.
const Days region50{"0-2:60 2-5:120 5-9:45 9-12:26 12-18:30 18-21:45 21-24:60",
                    "0-5:60 5-21:45 21-24:60"};
const Days region200{"0-2:30 2-5:120 5-9:22 9-12:12 12-18:14 18-21:22 21-24:30",
                     "0-5:30 5-21:22 21-24:30"};
// 11.5 and 12.5 seconds both become 12: one span from 9 to 18.
const Days fern{"0-2:25 2-5:120 5-9:20 9-18:12 18-21:20 21-24:25", "0-5:25 5-21:20 21-24:25"};
const Days frankreich{"0-8:9 8-18:7 18-24:9", "0-24:9"};
// Neighbouring hours of the same unit length are expected as one block, not split at 8 or 18.
const Days ungarn{"0-24:6", "0-24:6"};
const Days china{"0-24:2", "0-24:2"};
const Days usa{"0-24:5", "0-24:5"};
const Days japan{"0-24:3", "0-24:3"};

} // namespace

void WeekTest::weeks_data()
{
    QTest::addColumn<Tariff>("tariff");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("kinds"); // Monday to Sunday: W weekday, R rest day
    QTest::addColumn<QString>("werktag");
    QTest::addColumn<QString>("ruhetag");

    const struct
    {
        const char *name;
        Tariff tariff;
        Days days;
    } tariffs[] = {
        {"City", Tariff::domestic(1), city},
        {"Region 50", Tariff::domestic(2), region50},
        {"Region 200", Tariff::domestic(3), region200},
        {"Fern", Tariff::domestic(4), fern},
        {"Frankreich", Tariff::country(53), frankreich},
        {"Ungarn", Tariff::country(209), ungarn},
        {"China", Tariff::country(37), china},
        {"Vereinigte Staaten", Tariff::country(216), usa},
        {"Japan", Tariff::country(84), japan},
    };
    // The day need not be a Monday: 14 April 1996 is a Sunday and must lead back to Monday the
    // 8th, whose R opens the string.
    const struct
    {
        const char *name;
        QDate day;
        const char *kinds;
    } weeks[] = {
        {"4-10 March 1996, no holiday", QDate(1996, 3, 6), "WWWWWRR"},
        {"Good Friday 5 April 1996", QDate(1996, 4, 1), "WWWWRRR"},
        {"Easter Monday 8 April 1996, chosen by its Sunday", QDate(1996, 4, 14), "RWWWWRR"},
        {"Whit Monday 27 May 1996", QDate(1996, 5, 29), "RWWWWRR"},
        {"3 October 1996, a Thursday", QDate(1996, 10, 3), "WWWRWRR"},
        {"24 to 26 December 1996", QDate(1996, 12, 24), "WWRRWRR"},
        {"1 January 1997 in the week from 30 December", QDate(1997, 1, 1), "WWRWWRR"},
        {"16 May 1997, a Friday", QDate(1997, 5, 12), "WWWWRRR"},
    };
    // Nine tariffs times eight weeks make 72 rows. The tariffs share the string of kinds, since a
    // holiday gives the whole day its rest-day spans under each of them.
    for (const auto &t : tariffs)
        for (const auto &w : weeks)
            QTest::addRow("%s, %s", t.name, w.name)
                << t.tariff << w.day << QString::fromLatin1(w.kinds)
                << QString::fromLatin1(t.days.werktag) << QString::fromLatin1(t.days.ruhetag);
}

void WeekTest::weeks()
{
    QFETCH(Tariff, tariff);
    QFETCH(QDate, day);
    QFETCH(QString, kinds);
    QFETCH(QString, werktag);
    QFETCH(QString, ruhetag);

    const planner::Week week = planner::weekOf(tariff, day);
    QCOMPARE(week.monday.dayOfWeek(), 1);
    QVERIFY(week.monday <= day && day < week.monday.addDays(7));
    for (int d = 0; d < 7; ++d) {
        const planner::Day &shown = week.days[std::size_t(d)];
        QCOMPARE(shown.date, week.monday.addDays(d));
        QCOMPARE(spans(shown.blocks), kinds.at(d) == u'W' ? werktag : ruhetag);
        // Every second of the day in exactly one span, the spans in order.
        int from = 0;
        // Each block must start where the previous one ended and have some length, so gaps,
        // overlaps and empty blocks fail here.
        for (const planner::Block &b : shown.blocks) {
            QCOMPARE(b.date, shown.date);
            QCOMPARE(b.from, from);
            QVERIFY(b.to > b.from);
            from = b.to;
        }
        QCOMPARE(from, planner::secondsPerDay);
    }
}

void WeekTest::holidaysAndYears_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("marked"); // Monday to Sunday: F for a listed holiday
    QTest::addColumn<bool>("outside");

    QTest::newRow("March 1996") << QDate(1996, 3, 6) << u"-------"_s << false;
    QTest::newRow("Easter 1996") << QDate(1996, 4, 7) << u"----F--"_s << false;
    QTest::newRow("Easter Monday 1996") << QDate(1996, 4, 8) << u"F------"_s << false;
    QTest::newRow("1 May 1996, Wednesday") << QDate(1996, 5, 1) << u"--F----"_s << false;
    QTest::newRow("Ascension and Whit Monday 1996 apart")
        << QDate(1996, 5, 16) << u"---F---"_s << false;
    QTest::newRow("6 June 1996") << QDate(1996, 6, 6) << u"---F---"_s << false;
    QTest::newRow("Christmas 1996") << QDate(1996, 12, 23) << u"--FF---"_s << false;
    QTest::newRow("1 May 1999 on a Saturday is still marked")
        << QDate(1999, 5, 1) << u"-----F-"_s << true;
    // The week runs from 30 December 1996 to 5 January 1997, and its days in 1997 are enough to
    // set the flag; the week ending on 22 December lies wholly in 1996 and leaves it off.
    QTest::newRow("turn of the year 1996/97") << QDate(1996, 12, 31) << u"--F----"_s << true;
    QTest::newRow("turn of the year 1995/96") << QDate(1995, 12, 31) << u"FF-----"_s << true;
    QTest::newRow("last full week of 1996") << QDate(1996, 12, 22) << u"-------"_s << false;
    QTest::newRow("a week of 2027") << QDate(2027, 1, 1) << u"----F--"_s << true;
}

void WeekTest::holidaysAndYears()
{
    QFETCH(QDate, day);
    QFETCH(QString, marked);
    QFETCH(bool, outside);

    const planner::Week week = planner::weekOf(Tariff::domestic(1), day);
    QString shown;
    // The mark stands for the holiday list alone: a plain Saturday or Sunday gives a dash although
    // its spans are those of a rest day.
    for (const planner::Day &d : week.days)
        shown += d.feiertag ? u'F' : u'-';
    QCOMPARE(shown, marked);
    QCOMPARE(week.outsideHolidayYears, outside);
    QVERIFY(planner::outsideHolidayYearsText().contains(u"1996"));
}

void WeekTest::nextCheaper_data()
{
    QTest::addColumn<Tariff>("tariff");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");

    const auto at = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    };
    // The saving follows from the unit lengths: 1 - 90/150 is 40 %. The prices fit 0,12 DM a unit:
    // 150 s make 0,048 DM a minute, shown as 0,05.
    QTest::newRow("City, Wednesday 10:00")
        << Tariff::domestic(1) << at(1996, 3, 6, 10, 0)
        << u"ab 18:00 Uhr: 150 Sekunden je Einheit, 0,05 DM je Minute, 40 % günstiger"_s;
    // The last second before 18:00 still belongs to the 90 s span; one second later, in the next
    // row, the call is already at 150 s, so a span excludes its end.
    QTest::newRow("City, Wednesday 17:59:59")
        << Tariff::domestic(1) << QDateTime(QDate(1996, 3, 6), QTime(17, 59, 59))
        << u"ab 18:00 Uhr: 150 Sekunden je Einheit, 0,05 DM je Minute, 40 % günstiger"_s;
    QTest::newRow("City, Wednesday 18:00, the next step")
        << Tariff::domestic(1) << at(1996, 3, 6, 18, 0)
        << u"ab 21:00 Uhr: 240 Sekunden je Einheit, 0,03 DM je Minute, 38 % günstiger"_s;
    QTest::newRow("City, Wednesday 22:00, nothing cheaper")
        << Tariff::domestic(1) << at(1996, 3, 6, 22, 0)
        << u"Günstiger wird es in den nächsten sieben Tagen nicht: 240 Sekunden je Einheit, "
           "0,03 DM je Minute."_s;
    // The nearest cheaper span is wanted, not the cheapest: 30 s from 12:00 is the answer although
    // 60 s begin at 21:00.
    QTest::newRow("Region 50, Wednesday 10:00, the afternoon")
        << Tariff::domestic(2) << at(1996, 3, 6, 10, 0)
        << u"ab 12:00 Uhr: 30 Sekunden je Einheit, 0,24 DM je Minute, 13 % günstiger"_s;
    // The unit to beat is 60 s. Good Friday to Easter Monday offer only 45 and 60 s, so the first
    // longer one is the 120 s of Tuesday at 02:00, and the sentence then names the day.
    QTest::newRow("Region 50, Thursday before Easter 23:00: the holidays have no late night")
        << Tariff::domestic(2) << at(1996, 4, 4, 23, 0)
        << u"ab Dienstag 02:00 Uhr: 120 Sekunden je Einheit, 0,06 DM je Minute, 50 % günstiger"_s;
    QTest::newRow("Fern, Friday 19:00 before a weekend")
        << Tariff::domestic(4) << at(1996, 3, 8, 19, 0)
        << u"ab 21:00 Uhr: 25 Sekunden je Einheit, 0,29 DM je Minute, 20 % günstiger"_s;
    // Saturday and Sunday reach 25 s at most and Monday begins with 25 s, which is equal and so
    // not cheaper. The search must cross three midnights; 1 - 25/120 gives the 79 %.
    QTest::newRow("Fern, Friday 22:00, Monday's late night")
        << Tariff::domestic(4) << at(1996, 3, 8, 22, 0)
        << u"ab Montag 02:00 Uhr: 120 Sekunden je Einheit, 0,06 DM je Minute, 79 % günstiger"_s;
    QTest::newRow("Frankreich, Wednesday 12:00")
        << Tariff::country(53) << at(1996, 3, 6, 12, 0)
        << u"ab 18:00 Uhr: 9 Sekunden je Einheit, 0,80 DM je Minute, 22 % günstiger"_s;
    // The 9 s from 18:00 run on through the holiday of 3 October; the answer is the start of that
    // stretch, not midnight.
    QTest::newRow("Frankreich, Wednesday 2 October 12:00, the day before a holiday")
        << Tariff::country(53) << at(1996, 10, 2, 12, 0)
        << u"ab 18:00 Uhr: 9 Sekunden je Einheit, 0,80 DM je Minute, 22 % günstiger"_s;
    QTest::newRow("Ungarn, the same at every hour")
        << Tariff::country(209) << at(1996, 3, 6, 12, 0)
        << u"Günstiger wird es in den nächsten sieben Tagen nicht: 6 Sekunden je Einheit, "
           "1,20 DM je Minute."_s;
}

void WeekTest::nextCheaper()
{
    QFETCH(Tariff, tariff);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(planner::cheaperText(tariff, now, QLocale()), expected);
}

void WeekTest::sentences()
{
    const planner::Week week = planner::weekOf(Tariff::domestic(2), QDate(1996, 4, 8));
    const planner::Day &monday = week.days[0];
    // Block 1 of Easter Monday is 5 to 21, the middle one of a rest day's three; the holiday flag
    // passed beside it brings the bracket after the day's name.
    QCOMPARE(
        planner::blockText(Tariff::domestic(2), monday.blocks.at(1), monday.feiertag, QLocale()),
        u"Montag (Feiertag) 5 bis 21 Uhr, Region 50, 45 Sekunden je Einheit, 0,16 DM je "
        "Minute"_s);
    const planner::Day &tuesday = week.days[1];
    QCOMPARE(
        planner::blockText(Tariff::domestic(2), tuesday.blocks.at(5), tuesday.feiertag, QLocale()),
        u"Dienstag 18 bis 21 Uhr, Region 50, 45 Sekunden je Einheit, 0,16 DM je Minute"_s);
    // Minutes appear only when the time is not a whole hour, and seconds only when there are some:
    // 66600 s give 18:30, 64801 s give 18:00:01.
    QCOMPARE(planner::hourText(18 * 3600 + 30 * 60), u"18:30"_s);
    QCOMPARE(planner::hourText(18 * 3600 + 1), u"18:00:01"_s);
    QCOMPARE(planner::tariffName(Tariff::country(150)), u"Österreich"_s);
}

QTEST_GUILESS_MAIN(WeekTest)
#include "tst_week.moc"
