/*
 * Feeds the call meter with made-up clock readings in milliseconds, so a call of many minutes is
 * checked without waiting for real time. A test starts a meter at base, ticks it with the unit
 * length in seconds that holds at that moment, and compares the units each tick returns with
 * zaehler(), the seconds counted in the unit still running. The remaining tests check what is
 * derived from that count: the countdown text, the width of the bar and the sums charged. Tables
 * of rows come from the methods ending in _data, and the method of the same name runs once for
 * each row.
 */
#include "tariff/meter.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// 0.12 has no exact binary form, so adding it seven times can round differently from adding seven
// times its value; chargeAddsUnitByUnit needs such a price.
constexpr double preis = 0.12;
// An arbitrary monotonic reading, not on a whole second.
constexpr qint64 base = 7'000'130;

// A tick a little after second `n` of a call started at `base`.
constexpr qint64 atSecond(qint64 n)
{
    // Seconds count from the start of the call, not from whole seconds of the clock: second 1 is
    // read at 7001150, which is 1020 ms after base.
    return base + n * 1000 + 20;
}

// Ticks once per second from second `from` to second `to`, both included; the units completed.
int tickSeconds(tariff::Meter &meter, qint64 from, qint64 to, int sek)
{
    // With from greater than to nothing is ticked and the result is 0; the stall row with 0
    // seconds before it relies on this.
    int units = 0;
    for (qint64 n = from; n <= to; ++n)
        units += meter.tick(atSecond(n), sek);
    return units;
}

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared, so a new
// test must be declared here as well.
class MeterTest : public QObject
{
    Q_OBJECT

private slots:
    void unitsCompleteEverySekSeconds_data();
    void unitsCompleteEverySekSeconds();
    void ticksWithinOneSecondCountOnce();
    void stalls_data();
    void stalls();
    void lengthChanges_data();
    void lengthChanges();
    void backwardsTimeCountsNothing();
    void eachCallStartsAfresh();
    void ticksOutsideACallCountNothing();
    void noLengthCountsNothing();
    void display_data();
    void display();
    void twelveSecondBarGrowsBy160();
    void textNeverShowsZero_data();
    void textNeverShowsZero();
    void chargeAddsUnitByUnit();
};

void MeterTest::unitsCompleteEverySekSeconds_data()
{
    // QFETCH finds a column by this name and needs the same type; the values of a row are streamed
    // in the order of the columns.
    QTest::addColumn<int>("sek");
    QTest::addColumn<int>("seconds");

    for (const int sek : {90, 12, 2}) {
        QTest::addRow("%d s units, call of 0 s", sek) << sek << 0;
        QTest::addRow("%d s units, call of 1 s", sek) << sek << 1;
        QTest::addRow("%d s units, call one second short of a unit", sek) << sek << sek - 1;
        QTest::addRow("%d s units, call of exactly one unit", sek) << sek << sek;
        QTest::addRow("%d s units, call of one unit and a second", sek) << sek << sek + 1;
        // The 3 extra seconds leave a remainder: 123 s at 12 s are 10 units and a count of 3,
        // while 23 s at 2 s are 11 units and a count of 1.
        QTest::addRow("%d s units, call of many units", sek) << sek << 10 * sek + 3;
    }
}

void MeterTest::unitsCompleteEverySekSeconds()
{
    QFETCH(int, sek);
    QFETCH(int, seconds);

    tariff::Meter meter;
    meter.start(base);
    int completed = 0;
    // The 50 ms timer, up to half a second past the last counted second.
    for (qint64 t = base + 50; t <= base + seconds * 1000 + 500; t += 50) {
        completed += meter.tick(t, sek);
        // Integer division drops the started second, so 1950 ms count as 1. Comparing at every
        // tick, not just at the end, shows a unit that completes too early or too late.
        const int counted = static_cast<int>((t - base) / 1000);
        QCOMPARE(meter.zaehler(), counted % sek);
        QCOMPARE(completed, counted / sek);
    }
    QCOMPARE(completed, seconds / sek);
}

void MeterTest::ticksWithinOneSecondCountOnce()
{
    tariff::Meter meter;
    meter.start(base);
    // These ticks end at 950 ms, just before the first second is full.
    for (int i = 1; i < 20; ++i) {
        QCOMPARE(meter.tick(base + i * 50, 12), 0);
        QVERIFY(!meter.countedSecond());
        QCOMPARE(meter.zaehler(), 0);
    }
    // Twenty ticks from 1000 to 1950 ms all lie in second 1: the first one counts it, and the
    // others must clear countedSecond() again.
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(meter.tick(base + 1000 + i * 50, 12), 0);
        QCOMPARE(meter.countedSecond(), i == 0);
        QCOMPARE(meter.zaehler(), 1);
    }
}

void MeterTest::stalls_data()
{
    QTest::addColumn<int>("sek");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("stall");
    QTest::addColumn<int>("unitsOnWaking");
    QTest::addColumn<int>("zaehlerAfter");

    // A late tick makes up for all the seconds missed. With 5 s counted and a stall of 61 s, 66 s
    // are five units of 12 s and a remainder of 6.
    QTest::newRow("3 s stall within a 90 s unit") << 90 << 10 << 3 << 0 << 13;
    QTest::newRow("3 s stall across a unit of 12 s") << 12 << 10 << 3 << 1 << 1;
    QTest::newRow("3 s stall over two units of 2 s") << 2 << 1 << 3 << 2 << 0;
    QTest::newRow("61 s stall within a 90 s unit") << 90 << 20 << 61 << 0 << 81;
    QTest::newRow("61 s stall across a unit of 90 s") << 90 << 40 << 61 << 1 << 11;
    QTest::newRow("61 s stall over five units of 12 s") << 12 << 5 << 61 << 5 << 6;
    QTest::newRow("61 s stall over thirty units of 2 s") << 2 << 0 << 61 << 30 << 1;
}

void MeterTest::stalls()
{
    QFETCH(int, sek);
    QFETCH(int, before);
    QFETCH(int, stall);
    QFETCH(int, unitsOnWaking);
    QFETCH(int, zaehlerAfter);

    tariff::Meter meter;
    meter.start(base);
    const int unitsBefore = tickSeconds(meter, 1, before, sek);

    QCOMPARE(meter.tick(atSecond(before + stall), sek), unitsOnWaking);
    QVERIFY(meter.countedSecond());
    QCOMPARE(meter.zaehler(), zaehlerAfter);
    // Checks the row against plain division: a stall must give the same total as a call ticked
    // every second.
    QCOMPARE(unitsBefore + unitsOnWaking, (before + stall) / sek);

    // The timer catches up with its usual ticks: nothing completes a second time.
    QCOMPARE(meter.tick(base + (before + stall) * 1000 + 70, sek), 0);
    QCOMPARE(meter.zaehler(), zaehlerAfter);
}

void MeterTest::lengthChanges_data()
{
    QTest::addColumn<int>("oldSek");
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("newSek");
    QTest::addColumn<bool>("withNewSecond");
    QTest::addColumn<int>("unitsAtChange");
    QTest::addColumn<int>("zaehlerAfter");

    QTest::newRow("raised 90 to 150 at 80 s: the unit runs on")
        << 90 << 80 << 150 << false << 0 << 80;
    QTest::newRow("raised 90 to 150 at 89 s, with a new second: no charge at 90")
        << 90 << 89 << 150 << true << 0 << 90;
    QTest::newRow("lowered 150 to 90 at 120 s: the unit is complete")
        << 150 << 120 << 90 << false << 1 << 0;
    QTest::newRow("lowered 150 to 90 at 120 s, with a new second: complete, then counted")
        << 150 << 120 << 90 << true << 1 << 1;
    QTest::newRow("lowered 150 to 90 at exactly 90 s: complete")
        << 150 << 90 << 90 << false << 1 << 0;
    // Dividing 200 by the new length would charge 100 units. A shortened unit is charged once, and
    // the seconds beyond its new length are dropped, so the count restarts at 0.
    QTest::newRow("lowered 240 to 2 at 200 s: one unit, not a hundred")
        << 240 << 200 << 2 << false << 1 << 0;
    QTest::newRow("lowered 150 to 90 at 50 s: the unit runs on")
        << 150 << 50 << 90 << false << 0 << 50;
}

void MeterTest::lengthChanges()
{
    QFETCH(int, oldSek);
    QFETCH(int, counted);
    QFETCH(int, newSek);
    QFETCH(bool, withNewSecond);
    QFETCH(int, unitsAtChange);
    QFETCH(int, zaehlerAfter);

    tariff::Meter meter;
    meter.start(base);
    // Every row changes the length before the old unit is full, so nothing has been charged yet.
    QCOMPARE(tickSeconds(meter, 1, counted, oldSek), 0);

    // Without a new second the tick falls 480 ms after the last one, in a second already counted,
    // so a unit can complete through the change of length alone.
    const qint64 second = withNewSecond ? counted + 1 : counted;
    QCOMPARE(meter.tick(base + second * 1000 + 500, newSek), unitsAtChange);
    QCOMPARE(meter.zaehler(), zaehlerAfter);
    QCOMPARE(meter.tick(base + second * 1000 + 550, newSek), 0);
    QCOMPARE(meter.zaehler(), zaehlerAfter);
    QVERIFY(meter.zaehler() < newSek);

    // From here on every full unit of the new length completes exactly one unit.
    QCOMPARE(tickSeconds(meter, second + 1, second + newSek, newSek), 1);
    // A whole unit leads back to the same count: from 50 with a length of 90, the unit completes
    // after 40 s and the next one has reached 50 after the other 50 s.
    QCOMPARE(meter.zaehler(), zaehlerAfter);
}

void MeterTest::backwardsTimeCountsNothing()
{
    tariff::Meter meter;
    meter.start(base);
    meter.tick(atSecond(5), 12);
    QCOMPARE(meter.zaehler(), 5);

    QCOMPARE(meter.tick(atSecond(2), 12), 0);
    QVERIFY(!meter.countedSecond());
    // This reading even lies before the start of the call. Seconds already counted must stay
    // counted, or the return to second 5 would count some of them twice.
    QCOMPARE(meter.tick(base - 60'000, 12), 0);
    QCOMPARE(meter.tick(atSecond(5), 12), 0);
    QCOMPARE(meter.zaehler(), 5);

    QCOMPARE(meter.tick(atSecond(6), 12), 0);
    QVERIFY(meter.countedSecond());
    QCOMPARE(meter.zaehler(), 6);
}

void MeterTest::eachCallStartsAfresh()
{
    tariff::Meter meter;
    meter.start(base);
    // 31 s are two units of 12 s and 7 s of a third, a remainder the next call must not inherit.
    QCOMPARE(tickSeconds(meter, 1, 31, 12), 2);
    QCOMPARE(meter.zaehler(), 7);
    meter.stop();
    QCOMPARE(meter.zaehler(), 0);

    // The next call, started in the middle of a later second.
    const qint64 next = base + 100'000 + 730;
    meter.start(next);
    QCOMPARE(meter.tick(next + 50, 12), 0);
    QVERIFY(!meter.countedSecond());
    QCOMPARE(meter.zaehler(), 0);
    QCOMPARE(meter.tick(next + 1000, 12), 0);
    QCOMPARE(meter.zaehler(), 1);

    // A start without a stop in between also begins afresh.
    meter.start(next + 5000);
    QCOMPARE(meter.zaehler(), 0);
    // Only 900 ms after this start, but 5900 ms after the one before: a meter that kept the old
    // start would count here.
    QCOMPARE(meter.tick(next + 5900, 12), 0);
    QCOMPARE(meter.zaehler(), 0);
}

void MeterTest::ticksOutsideACallCountNothing()
{
    tariff::Meter meter;
    QCOMPARE(meter.tick(base, 12), 0);
    QCOMPARE(meter.zaehler(), 0);
    QVERIFY(!meter.countedSecond());

    meter.start(base);
    meter.tick(base + 5000, 12);
    meter.stop();
    // A meter still running would have reached 60 s and returned 5 units.
    QCOMPARE(meter.tick(base + 60'000, 12), 0);
    QCOMPARE(meter.zaehler(), 0);
}

void MeterTest::noLengthCountsNothing()
{
    tariff::Meter meter;
    meter.start(base);
    // Zero and negative lengths must neither be divided by nor use up seconds: the same reading is
    // ticked again below with a real length and yields all 3.
    for (const int sek : {0, -5}) {
        QCOMPARE(meter.tick(atSecond(3), sek), 0);
        QCOMPARE(meter.zaehler(), 0);
        QCOMPARE(tariff::barWidthTwips(sek, 0), 0.0);
    }
    // The seconds waited for a length and are counted once there is one.
    QCOMPARE(meter.tick(atSecond(3), 12), 0);
    QCOMPARE(meter.zaehler(), 3);
}

void MeterTest::display_data()
{
    QTest::addColumn<int>("sek");
    QTest::addColumn<int>("zaehler");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");

    // The full bar is 1920 twips wide, so one second of 90 takes 1920 / 90 = 64 / 3.
    QTest::newRow("90 s unit, first second")
        << 90 << 1 << QStringLiteral("noch: 89 Sekunden") << 64.0 / 3.0;
    QTest::newRow("90 s unit, just charged")
        << 90 << 0 << QStringLiteral("noch: 90 Sekunden") << 0.0;
    QTest::newRow("90 s unit, last second")
        << 90 << 89 << QStringLiteral("noch: 1 Sekunde") << 1920.0 - 64.0 / 3.0;
    QTest::newRow("90 s unit, two seconds left")
        << 90 << 88 << QStringLiteral("noch: 2 Sekunden") << 1920.0 - 128.0 / 3.0;
    // A unit shortened below the count by a change of tariff shows a negative count.
    QTest::newRow("count one past the unit")
        << 4 << 5 << QStringLiteral("noch: -1 Sekunden") << 2400.0;
    // Half of 12 s gives half of 1920 twips. The row above is not capped at the full width: 1920 *
    // 5 / 4 = 2400.
    QTest::newRow("12 s unit, half way") << 12 << 6 << QStringLiteral("noch: 6 Sekunden") << 960.0;
    QTest::newRow("240 s unit, three quarters")
        << 240 << 180 << QStringLiteral("noch: 60 Sekunden") << 1440.0;
}

void MeterTest::display()
{
    QFETCH(int, sek);
    QFETCH(int, zaehler);
    QFETCH(QString, text);
    QFETCH(double, width);
    QCOMPARE(tariff::countdownText(sek, zaehler), text);
    // QCOMPARE allows doubles a tiny relative difference, which the widths in thirds of a twip may
    // need.
    QCOMPARE(tariff::barWidthTwips(sek, zaehler), width);
}

void MeterTest::twelveSecondBarGrowsBy160()
{
    tariff::Meter meter;
    meter.start(base);
    for (int n = 1; n <= 25; ++n) {
        meter.tick(atSecond(n), 12);
        // One second of 12 adds 1920 / 12 = 160 twips. At n = 12 the count is back at 0, so the
        // bar empties instead of reaching its full width.
        QCOMPARE(tariff::barWidthTwips(12, meter.zaehler()), 160.0 * (n % 12));
    }
}

void MeterTest::textNeverShowsZero_data()
{
    QTest::addColumn<int>("sek");
    QTest::newRow("2 s units") << 2;
    QTest::newRow("12 s units") << 12;
    QTest::newRow("90 s units") << 90;
}

void MeterTest::textNeverShowsZero()
{
    QFETCH(int, sek);

    tariff::Meter meter;
    meter.start(base);
    QSet<QString> shown;
    // Three whole units, so the step from the last second of a unit to the first text of the next
    // is passed several times.
    for (qint64 t = base + 50; t <= base + 3 * sek * 1000; t += 50) {
        meter.tick(t, sek);
        shown.insert(tariff::countdownText(sek, meter.zaehler()));
    }
    QSet<QString> expected;
    for (int left = 2; left <= sek; ++left)
        expected.insert(u"noch: %1 Sekunden"_s.arg(left));
    expected.insert(u"noch: 1 Sekunde"_s);
    // Comparing whole sets fails on a missing text as well as on an extra one; a completed unit
    // shows the full length again, never 0.
    QCOMPARE(shown, expected);
    QVERIFY(shown.contains(u"noch: %1 Sekunden"_s.arg(sek)));
    QVERIFY(shown.contains(u"noch: 1 Sekunde"_s));
    QVERIFY(!shown.contains(u"noch: 0 Sekunden"_s));
}

void MeterTest::chargeAddsUnitByUnit()
{
    double kosten = 0.12;
    double monatgeb = 17.4;
    double kostenByUnit = kosten;
    double monatgebByUnit = monatgeb;
    // Adds in the same order as single charges during a call would, so both sums collect the same
    // rounding.
    for (int i = 0; i < 7; ++i) {
        kostenByUnit += preis;
        monatgebByUnit += preis;
    }
    tariff::charge(kosten, monatgeb, preis, 7);
    // Exactly equal, not merely close: the month total must not drift from its history.
    QVERIFY(kosten == kostenByUnit);
    QVERIFY(monatgeb == monatgebByUnit);

    // No units, or a negative number of them, must leave both sums untouched.
    tariff::charge(kosten, monatgeb, preis, 0);
    tariff::charge(kosten, monatgeb, preis, -3);
    QVERIFY(kosten == kostenByUnit);
    QVERIFY(monatgeb == monatgebByUnit);
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include below belongs to
// it, because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(MeterTest)
#include "tst_meter.moc"
