#include "tariff/unitlength.h"
#include "tariffprint.h"

#include <QTest>

using tariff::Tarifzeit;

class UnitLengthTest : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void atMoments_data();
    void atMoments();
};

void UnitLengthTest::table_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<Tarifzeit>("period");
    QTest::addColumn<int>("seconds");

    const Tarifzeit periods[] = {
        Tarifzeit::normal,     Tarifzeit::nacht,     Tarifzeit::spaetnacht, Tarifzeit::vormittag,
        Tarifzeit::nachmittag, Tarifzeit::tagsueber, Tarifzeit::ruhenormal, Tarifzeit::ruhenacht};
    // One line per zone, in the order of `periods`; 0 where the zone has no such period.
    const int expected[4][8] = {
        {150, 240, 0, 0, 0, 90, 150, 240}, // City
        {45, 60, 120, 26, 30, 0, 45, 60},  // Region 50
        {22, 30, 120, 12, 14, 0, 22, 30},  // Region 200: 21.5 and 13.5 rounded to even
        {20, 25, 120, 12, 12, 0, 20, 25},  // Fern: 11.5 and 12.5 rounded to even
    };
    for (int zone = 1; zone <= 4; ++zone) {
        for (int i = 0; i < 8; ++i) {
            QTest::addRow("zone %d, %s", zone, tariff::periodName(periods[i]))
                << zone << periods[i] << expected[zone - 1][i];
        }
    }
    QTest::newRow("abroad is not in the table") << 5 << Tarifzeit::normal << 0;
    QTest::newRow("zone 0 is not in the table") << 0 << Tarifzeit::normal << 0;
}

void UnitLengthTest::table()
{
    QFETCH(int, zone);
    QFETCH(Tarifzeit, period);
    QFETCH(int, seconds);
    QCOMPARE(tariff::einheit(zone, period), seconds);
}

void UnitLengthTest::atMoments_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("sek");

    // 5 March 1996 is a Tuesday, 10 March a Sunday, 25 December 1996 a Wednesday.
    QTest::newRow("Tuesday 10:00, City") << at("1996-03-05 10:00:00") << 1 << 90;
    QTest::newRow("weekday 07:00, Region 200") << at("1996-03-05 07:00:00") << 3 << 22;
    QTest::newRow("weekday 13:00, Region 200") << at("1996-03-05 13:00:00") << 3 << 14;
    QTest::newRow("weekday 10:00, Fern") << at("1996-03-05 10:00:00") << 4 << 12;
    QTest::newRow("weekday 15:00, Fern") << at("1996-03-05 15:00:00") << 4 << 12;
    QTest::newRow("weekday 03:00, City") << at("1996-03-05 03:00:00") << 1 << 240;
    QTest::newRow("weekday 03:00, Region 50") << at("1996-03-05 03:00:00") << 2 << 120;
    QTest::newRow("Sunday 03:00, City") << at("1996-03-10 03:00:00") << 1 << 240;
    QTest::newRow("Sunday 03:00, Region 50") << at("1996-03-10 03:00:00") << 2 << 60;
    QTest::newRow("Sunday 03:00, Region 200") << at("1996-03-10 03:00:00") << 3 << 30;
    QTest::newRow("Sunday 03:00, Fern") << at("1996-03-10 03:00:00") << 4 << 25;
    QTest::newRow("25 December 10:00, Region 50") << at("1996-12-25 10:00:00") << 2 << 45;
    QTest::newRow("weekday 17:59:59, Region 50") << at("1996-03-05 17:59:59") << 2 << 30;
    QTest::newRow("weekday 18:00:00, Region 50") << at("1996-03-05 18:00:00") << 2 << 45;
    QTest::newRow("weekday 17:59:59, City") << at("1996-03-05 17:59:59") << 1 << 90;
    QTest::newRow("weekday 18:00:00, City") << at("1996-03-05 18:00:00") << 1 << 150;
    QTest::newRow("weekday 05:00:00, City") << at("1996-03-05 05:00:00") << 1 << 150;
    QTest::newRow("weekday 09:00:00, City") << at("1996-03-05 09:00:00") << 1 << 90;
}

void UnitLengthTest::atMoments()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, zone);
    QFETCH(int, sek);
    QCOMPARE(tariff::sekFuer(moment, zone), sek);
}

QTEST_GUILESS_MAIN(UnitLengthTest)
#include "tst_unitlength.moc"
