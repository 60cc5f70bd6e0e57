/*
 * Compares the seconds one charge unit lasts with figures written out by hand. tariffExamples asks
 * sekFuer for a moment and a zone, as a caller with a clock would, while the rounding and
 * missing-period tests ask einheit for a zone and a period and so leave the calendar out. The two
 * tests on bounds need no figures: they compare sekFuer with itself at neighbouring moments. Each
 * _data function fills the rows that the test of the same name fetches by column name.
 */
#include "tariff/tariffprint.h"
#include "tariff/unitlength.h"

#include <QTest>

using namespace Qt::StringLiterals;
using tariff::Tarifzeit;

// Unit lengths checked against the tariff's own examples and rules; tst_tarifftables holds the
// table itself cell by cell.
class UnitLengthTest : public QObject
{
    Q_OBJECT

private slots:
    void tariffExamples_data();
    void tariffExamples();
    void halfSecondsRoundToEven_data();
    void halfSecondsRoundToEven();
    void periodsAZoneDoesNotHave_data();
    void periodsAZoneDoesNotHave();
    void boundSecondBelongsToTheWindowItOpens_data();
    void boundSecondBelongsToTheWindowItOpens();
    void everyMinuteHasALengthThatChangesOnlyAtABound_data();
    void everyMinuteHasALengthThatChangesOnlyAtABound();
};

// Zones are given by number: 1 City, 2 Region 50, 3 Region 200, 4 Fern. The values of a row must
// follow the order and the types of the columns added here, because Qt Test checks them as they
// are streamed in.
void UnitLengthTest::tariffExamples_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("sek");

    // 5 March 1996 is a Tuesday, 9 March a Saturday, 10 March a Sunday; 24 and 25 December 1996
    // are a Tuesday and a Wednesday.
    QTest::newRow("weekday morning, Region 50") << at("1996-03-05 10:00:00") << 2 << 26;
    QTest::newRow("Tuesday 10:00, City") << at("1996-03-05 10:00:00") << 1 << 90;
    QTest::newRow("weekday 07:00, Region 200") << at("1996-03-05 07:00:00") << 3 << 22;
    QTest::newRow("weekday 13:00, Region 200") << at("1996-03-05 13:00:00") << 3 << 14;
    QTest::newRow("weekday 10:00, Fern") << at("1996-03-05 10:00:00") << 4 << 12;
    QTest::newRow("weekday 15:00, Fern") << at("1996-03-05 15:00:00") << 4 << 12;
    // City's night runs through to 05:00, so 03:00 still counts 240 seconds there, while the other
    // zones have a late night period with 120.
    QTest::newRow("weekday 03:00, City") << at("1996-03-05 03:00:00") << 1 << 240;
    QTest::newRow("weekday 03:00, Region 50") << at("1996-03-05 03:00:00") << 2 << 120;
    QTest::newRow("Sunday 03:00, City") << at("1996-03-10 03:00:00") << 1 << 240;
    // The late night period exists on weekdays only. At the same hour on a Sunday Region 50 is in
    // its rest-day night, with 60 seconds instead of 120.
    QTest::newRow("Sunday 03:00, Region 50") << at("1996-03-10 03:00:00") << 2 << 60;
    QTest::newRow("Sunday 03:00, Region 200") << at("1996-03-10 03:00:00") << 3 << 30;
    QTest::newRow("Sunday 03:00, Fern") << at("1996-03-10 03:00:00") << 4 << 25;
    // The date is a Wednesday, so a lookup by weekday alone would give the morning's 26 seconds.
    // The expected 45 shows that the holiday counts as a rest day.
    QTest::newRow("25 December 10:00, Region 50") << at("1996-12-25 10:00:00") << 2 << 45;
    QTest::newRow("24 December 10:00 is a weekday, Region 50")
        << at("1996-12-24 10:00:00") << 2 << 26;
    QTest::newRow("Saturday 10:00, Region 50") << at("1996-03-09 10:00:00") << 2 << 45;

    // Past 18:00 a Region 50 call goes on at 45 seconds instead of 30; City rises from 90 to 150.
    QTest::newRow("weekday 17:59:59, Region 50") << at("1996-03-05 17:59:59") << 2 << 30;
    QTest::newRow("weekday 18:00:00, Region 50") << at("1996-03-05 18:00:00") << 2 << 45;
    QTest::newRow("weekday 17:59:59, City") << at("1996-03-05 17:59:59") << 1 << 90;
    QTest::newRow("weekday 18:00:00, City") << at("1996-03-05 18:00:00") << 1 << 150;
    // City is shorter from 05:00 and again from 09:00.
    QTest::newRow("weekday 04:59:59, City") << at("1996-03-05 04:59:59") << 1 << 240;
    QTest::newRow("weekday 05:00:00, City") << at("1996-03-05 05:00:00") << 1 << 150;
    QTest::newRow("weekday 08:59:59, City") << at("1996-03-05 08:59:59") << 1 << 150;
    QTest::newRow("weekday 09:00:00, City") << at("1996-03-05 09:00:00") << 1 << 90;

    // Bounds that belong to other zones or to weekdays only change nothing.
    QTest::newRow("weekday 02:00:00, City: still night") << at("1996-03-05 02:00:00") << 1 << 240;
    QTest::newRow("Sunday 02:00:00, Region 200: still night")
        << at("1996-03-10 02:00:00") << 3 << 30;
    // On a weekday these two moments open the morning with 12 seconds and the afternoon with 14.
    // On a Sunday the length stays at 22 through both.
    QTest::newRow("Sunday 09:00:00, Region 200") << at("1996-03-10 09:00:00") << 3 << 22;
    QTest::newRow("Sunday 12:00:00, Region 200") << at("1996-03-10 12:00:00") << 3 << 22;
    QTest::newRow("25 December 09:00:00, Region 50") << at("1996-12-25 09:00:00") << 2 << 45;
}

void UnitLengthTest::tariffExamples()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, zone);
    QFETCH(int, sek);
    QCOMPARE(tariff::sekFuer(moment, zone), sek);
}

// A half goes to the even neighbour: 21.5 to 22, 13.5 to 14, 11.5 to 12. Rounding half up would
// give the same in these rows.
void UnitLengthTest::halfSecondsRoundToEven_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<Tarifzeit>("period");
    QTest::addColumn<int>("seconds");
    QTest::newRow("Region 200 normal, 21.5") << 3 << Tarifzeit::normal << 22;
    QTest::newRow("Region 200 ruhenormal, 21.5") << 3 << Tarifzeit::ruhenormal << 22;
    QTest::newRow("Region 200 nachmittag, 13.5") << 3 << Tarifzeit::nachmittag << 14;
    QTest::newRow("Fern vormittag, 11.5") << 4 << Tarifzeit::vormittag << 12;
    // The one row that tells half to even from half up, since the even neighbour of 12.5 lies
    // below it.
    QTest::newRow("Fern nachmittag, 12.5 down to 12, not 13") << 4 << Tarifzeit::nachmittag << 12;
}

void UnitLengthTest::halfSecondsRoundToEven()
{
    QFETCH(int, zone);
    QFETCH(Tarifzeit, period);
    QFETCH(int, seconds);
    QCOMPARE(tariff::einheit(zone, period), seconds);
}

// einheit answers 0 where there is no length, both for a period the zone lacks and for a zone or
// period outside the table.
void UnitLengthTest::periodsAZoneDoesNotHave_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<Tarifzeit>("period");
    QTest::newRow("City has no spaetnacht") << 1 << Tarifzeit::spaetnacht;
    QTest::newRow("City has no vormittag") << 1 << Tarifzeit::vormittag;
    QTest::newRow("City has no nachmittag") << 1 << Tarifzeit::nachmittag;
    QTest::newRow("Region 50 has no tagsueber") << 2 << Tarifzeit::tagsueber;
    QTest::newRow("Region 200 has no tagsueber") << 3 << Tarifzeit::tagsueber;
    QTest::newRow("Fern has no tagsueber") << 4 << Tarifzeit::tagsueber;
    QTest::newRow("abroad is not in the table") << 5 << Tarifzeit::normal;
    QTest::newRow("zone 0 is not in the table") << 0 << Tarifzeit::normal;
    // The cast makes a value that names no period, which the type alone does not keep out.
    QTest::newRow("no such period") << 2 << Tarifzeit(8);
}

void UnitLengthTest::periodsAZoneDoesNotHave()
{
    QFETCH(int, zone);
    QFETCH(Tarifzeit, period);
    QCOMPARE(tariff::einheit(zone, period), 0);
}

void UnitLengthTest::boundSecondBelongsToTheWindowItOpens_data()
{
    QTest::addColumn<QDateTime>("bound");
    QTest::addColumn<int>("zone");

    const QDate tuesday(1996, 3, 5);
    const QDate sunday(1996, 3, 10);
    // Takes the time as text, so that the same string serves as the bound and as part of the row's
    // name.
    const auto on = [](QDate day, const char *time) {
        return QDateTime(day, QTime::fromString(QLatin1StringView(time)));
    };
    // Region 200 has a different length on each side of every weekday bound.
    for (const char *bound :
         {"02:00:00", "05:00:00", "09:00:00", "12:00:00", "18:00:00", "21:00:00"})
        QTest::addRow("weekday %s, Region 200", bound) << on(tuesday, bound) << 3;
    // City keeps its length at 02:00 and 12:00. Those bounds are left out because the test demands
    // different lengths on the two sides.
    for (const char *bound : {"05:00:00", "09:00:00", "18:00:00", "21:00:00"})
        QTest::addRow("weekday %s, City", bound) << on(tuesday, bound) << 1;
    // A rest day has only these two changes: Fern goes from 25 to 20 seconds at 05:00 and back to
    // 25 at 21:00.
    for (const char *bound : {"05:00:00", "21:00:00"})
        QTest::addRow("Sunday %s, Fern", bound) << on(sunday, bound) << 4;
}

void UnitLengthTest::boundSecondBelongsToTheWindowItOpens()
{
    QFETCH(QDateTime, bound);
    QFETCH(int, zone);

    // Half an hour either side lies well inside the window that ends and the one that opens.
    const int ending = tariff::sekFuer(bound.addSecs(-1800), zone);
    // For Region 200 at 18:00 on a weekday, 17:30 gives 14 and 18:30 gives 22. The second before
    // the bound must then still give 14 and the bound itself 22.
    const int opening = tariff::sekFuer(bound.addSecs(1800), zone);
    QVERIFY2(ending != opening, "the windows either side must differ, or the row shows nothing");
    QCOMPARE(tariff::sekFuer(bound.addSecs(-1), zone), ending);
    QCOMPARE(tariff::sekFuer(bound, zone), opening);
}

// Both weeks start on a Monday. The Christmas week adds holidays on a Wednesday and a Thursday, so
// the day type also changes in the middle of the week.
void UnitLengthTest::everyMinuteHasALengthThatChangesOnlyAtABound_data()
{
    QTest::addColumn<QDateTime>("monday");
    QTest::addColumn<int>("zone");
    for (int zone = 1; zone <= 4; ++zone) {
        QTest::addRow("a week in March, zone %d", zone) << at("1996-03-04 00:00:00") << zone;
        QTest::addRow("Christmas week, zone %d", zone) << at("1996-12-23 00:00:00") << zone;
    }
}

void UnitLengthTest::everyMinuteHasALengthThatChangesOnlyAtABound()
{
    QFETCH(QDateTime, monday);
    QFETCH(int, zone);

    // The day type changes at midnight, the period only at the six bounds of the windows.
    const QStringList bounds = {u"00:00"_s, u"02:00"_s, u"05:00"_s, u"09:00"_s,
                                u"12:00"_s, u"18:00"_s, u"21:00"_s};
    // Starts with Sunday 23:59, so that the step into Monday is compared like the others.
    int previous = tariff::sekFuer(monday.addSecs(-60), zone);
    for (int minute = 0; minute < 7 * 24 * 60; ++minute) {
        const QDateTime moment = monday.addSecs(minute * 60);
        const int sek = tariff::sekFuer(moment, zone);
        const QByteArray where = moment.toString(u"ddd dd.MM. hh:mm").toUtf8();
        QVERIFY2(sek > 0, where.constData());
        // A change is allowed only at a listed time but is not demanded there. At midnight, for
        // example, weekday night and rest-day night have equal lengths in each zone.
        if (sek != previous)
            QVERIFY2(bounds.contains(moment.toString(u"hh:mm")), where.constData());
        previous = sek;
    }
}

QTEST_GUILESS_MAIN(UnitLengthTest)
#include "tst_unitlength.moc"
