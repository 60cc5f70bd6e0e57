#include "support/window.h"

#include "format/regional.h"
#include "ui/twips.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

constexpr double preis = 0.12;

// Presses a zone button at a moment and lets the clock tick set its unit length.
void choose(Window &w, int zone, const QDateTime &moment)
{
    w.clock.wall = moment;
    press(*w.w, zone);
    w->clockTick();
}

// "Telefonieren" between two whole seconds, as a user presses it.
void startCall(Window &w)
{
    w.clock.advance(130);
    press(*w.w, 8);
}

// Units charged so far in the running call, as its cost shows them.
int units(const Window &w)
{
    return qRound(w->session().kosten() / preis);
}

QString amount(double dm)
{
    return format::amountText(dm, german());
}

QString countdown(int left)
{
    return left == 1 ? u"noch: 1 Sekunde"_s : u"noch: %1 Sekunden"_s.arg(left);
}

// The bar after `counted` seconds of a unit of `sek`, in pixels.
int bar(int sek, int counted)
{
    return ui::tw(1920.0 * counted / sek);
}

} // namespace

// Metering through the window: its timers' handlers, its state and what it shows.
class MeterWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void eachUnitIsChargedAsItBegins_data();
    void eachUnitIsChargedAsItBegins();
    void stallChargesEveryUnitItSpans_data();
    void stallChargesEveryUnitItSpans();
    void periodChangeDuringACall_data();
    void periodChangeDuringACall();
    void unitLoweredUnderTheCountEndsAtTheNextTick();
    void displaysKeepTheLastTickBetweenCalls();
    void countdownTakesTheWidthOfEachText();
};

void MeterWindowTest::eachUnitIsChargedAsItBegins_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("sek");
    const QDate wednesday(1996, 3, 6);
    QTest::newRow("Fern, weekday morning") << 4 << QDateTime(wednesday, QTime(10, 0)) << 12;
    QTest::newRow("Region 50, weekday morning") << 2 << QDateTime(wednesday, QTime(10, 0)) << 26;
    QTest::newRow("Region 200, weekday afternoon") << 3 << QDateTime(wednesday, QTime(13, 0)) << 14;
}

void MeterWindowTest::eachUnitIsChargedAsItBegins()
{
    QFETCH(int, zone);
    QFETCH(QDateTime, moment);
    QFETCH(int, sek);

    Window w;
    choose(w, zone, moment);
    QCOMPARE(w->session().sek(), sek);
    const double month = w->session().monatgeb();
    startCall(w);
    QCOMPARE(w->session().kosten(), preis);
    QCOMPARE(w->session().monatgeb(), month + preis);

    // The 50 ms timer through three whole units and a little of the fourth.
    QList<int> chargedAt;
    int charged = 1;
    for (int ms = 50; ms <= 3 * sek * 1000 + 500; ms += 50) {
        w.clock.advance(50);
        w->meterTick();
        const int counted = ms / 1000;
        if (units(w) != charged) {
            chargedAt << ms;
            charged = units(w);
        }
        QCOMPARE(w->ui().n3->text(), amount(charged * preis));
        QCOMPARE(w->session().monatgeb(), month + charged * preis);
        QCOMPARE(w->ui().n4->text(), amount(month + charged * preis));
        if (counted > 0) {
            QCOMPARE(w->ui().aseku->text(), countdown(sek - counted % sek));
            QCOMPARE(w->ui().balken->width(), bar(sek, counted % sek));
        }
    }
    // Each at the first tick of its unit: not a tick early, not a second late.
    QCOMPARE(chargedAt, (QList<int>{sek * 1000, 2 * sek * 1000, 3 * sek * 1000}));
}

void MeterWindowTest::stallChargesEveryUnitItSpans_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("stall");
    QTest::addColumn<int>("charged");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("barTwips");

    // Units of 12 s: the bar grows by 160 twips a second.
    QTest::newRow("5 s inside a unit") << 3 << 5 << 1 << 4 << 1280;
    QTest::newRow("5 s across the end of a unit") << 10 << 5 << 2 << 9 << 480;
    QTest::newRow("30 s across the ends of two units") << 10 << 30 << 4 << 8 << 640;
    QTest::newRow("19 s ending exactly where a unit begins") << 5 << 19 << 3 << 12 << 0;
}

void MeterWindowTest::stallChargesEveryUnitItSpans()
{
    QFETCH(int, before);
    QFETCH(int, stall);
    QFETCH(int, charged);
    QFETCH(int, left);
    QFETCH(int, barTwips);

    Window w;
    choose(w, 4, QDateTime(QDate(1996, 3, 6), QTime(10, 0))); // Fern: 12 s
    const double month = w->session().monatgeb();
    startCall(w);
    for (int s = 0; s < before; ++s) {
        w.clock.advance(1000);
        w->meterTick();
    }

    // The computer was busy: no tick for a while, then one.
    w.clock.advance(stall * 1000);
    w->meterTick();
    QCOMPARE(units(w), charged);
    QCOMPARE(w->ui().n3->text(), amount(charged * preis));
    QCOMPARE(w->session().monatgeb(), month + charged * preis);
    QCOMPARE(w->ui().n4->text(), amount(month + charged * preis));
    QCOMPARE(w->ui().aseku->text(), countdown(left));
    QCOMPARE(w->ui().balken->width(), ui::tw(barTwips));

    // The ticks that follow within the same second charge nothing again.
    for (int i = 0; i < 19; ++i) {
        w.clock.advance(50);
        w->meterTick();
    }
    QCOMPARE(units(w), charged);
    QCOMPARE(w->ui().aseku->text(), countdown(left));
}

void MeterWindowTest::periodChangeDuringACall_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QList<int>>("chargedAt");
    QTest::addColumn<int>("sekAfter");
    QTest::addColumn<int>("countedAfter");

    // City on a weekday: 240 s until 05:00, 150 s until 09:00, 90 s until 18:00, then 150 s.
    QTest::newRow("raised at 18:00, 60 s into the unit: it runs on to 150")
        << QTime(17, 59) << 200 << QList<int>{150} << 150 << 50;
    QTest::newRow("lowered at 09:00, 60 s into the unit: it ends at 90")
        << QTime(8, 59) << 200 << QList<int>{90, 180} << 90 << 20;
    QTest::newRow("lowered at 09:00, 120 s into the unit: it ends at once")
        << QTime(8, 58) << 250 << QList<int>{121, 210} << 90 << 40;
    QTest::newRow("lowered at 05:00, 200 s into the unit: it ends at once")
        << QTime(4, 56, 40) << 400 << QList<int>{201, 350} << 150 << 50;
}

void MeterWindowTest::periodChangeDuringACall()
{
    QFETCH(QTime, start);
    QFETCH(int, seconds);
    QFETCH(QList<int>, chargedAt);
    QFETCH(int, sekAfter);
    QFETCH(int, countedAfter);

    Window w;
    choose(w, 1, QDateTime(QDate(1996, 3, 6), start));
    startCall(w);
    QList<int> charges;
    for (int s = 1; s <= seconds; ++s) {
        w.clock.advance(1000);
        w->meterTick();
        w->clockTick();
        if (units(w) != 1 + charges.size())
            charges << s;
    }
    QCOMPARE(charges, chargedAt);
    QCOMPARE(w->session().sek(), sekAfter);
    QCOMPARE(w->ui().n3->text(), amount((1 + chargedAt.size()) * preis));
    QCOMPARE(w->ui().aseku->text(), countdown(sekAfter - countedAfter));
    QCOMPARE(w->ui().balken->width(), bar(sekAfter, countedAfter));
}

void MeterWindowTest::unitLoweredUnderTheCountEndsAtTheNextTick()
{
    Window w;
    choose(w, 1, QDateTime(QDate(1996, 3, 6), QTime(8, 58))); // City: 150 s, from 09:00 90 s
    startCall(w);
    for (int s = 0; s < 120; ++s) {
        w.clock.advance(1000);
        w->meterTick();
    }
    QCOMPARE(w->ui().aseku->text(), countdown(30));
    w->clockTick();
    QCOMPARE(w->session().sek(), 90);

    // Still within the same second: the unit is over, and the display shows the new one.
    w.clock.advance(50);
    w->meterTick();
    QCOMPARE(units(w), 2);
    QCOMPARE(w->ui().n3->text(), amount(2 * preis));
    QCOMPARE(w->ui().aseku->text(), countdown(90));
    QCOMPARE(w->ui().balken->width(), 0);

    for (int s = 1; s < 90; ++s) {
        w.clock.advance(1000);
        w->meterTick();
    }
    QCOMPARE(units(w), 2);
    QCOMPARE(w->ui().aseku->text(), countdown(1));
    w.clock.advance(1000);
    w->meterTick();
    QCOMPARE(units(w), 3);
}

void MeterWindowTest::countdownTakesTheWidthOfEachText()
{
    Window w;
    choose(w, 4, QDateTime(QDate(1996, 3, 29), QTime(10, 0))); // Friday, Fern: 12 s
    startCall(w);
    QList<int> widths;
    // The second unit shows the same texts again, the third in a bold font.
    for (int s = 0; s < 36; ++s) {
        if (s == 24) {
            QFont bold = w->ui().aseku->font();
            bold.setBold(true);
            w->ui().aseku->setFont(bold);
        }
        w.clock.advance(1000);
        w->meterTick();
        QCOMPARE(w->ui().aseku->width(),
                 QFontMetrics(w->ui().aseku->font()).boundingRect(w->ui().aseku->text()).width());
        widths << w->ui().aseku->width();
    }
    // Two digits and one, "Sekunden" and "Sekunde": the texts are not all as wide.
    QVERIFY(QSet<int>(widths.begin(), widths.end()).size() > 1);
}

void MeterWindowTest::displaysKeepTheLastTickBetweenCalls()
{
    Window w;
    choose(w, 4, QDateTime(QDate(1996, 3, 29), QTime(10, 0))); // Friday, Fern: 12 s
    startCall(w);
    for (int s = 0; s < 30; ++s) {
        w.clock.advance(1000);
        w->meterTick();
    }
    press(*w.w, 8);
    const QString month = w->ui().n4->text();
    QCOMPARE(w->ui().n3->text(), amount(3 * preis));
    QCOMPARE(w->ui().aseku->text(), countdown(6));
    QCOMPARE(w->ui().balken->width(), ui::tw(960));

    // A new month clears the total, but only the next call's metering shows it.
    w.clock.wall = QDateTime(QDate(1996, 4, 1), QTime(10, 0));
    w->clockTick();
    QCOMPARE(w->session().monatgeb(), 0.0);
    QCOMPARE(w->ui().n4->text(), month);
    startCall(w);
    QCOMPARE(w->ui().n3->text(), amount(3 * preis));
    QCOMPARE(w->ui().n4->text(), month);

    // The first tick rewrites the amounts; the countdown and the bar wait for a counted second.
    w.clock.advance(50);
    w->meterTick();
    QCOMPARE(w->ui().n3->text(), amount(preis));
    QCOMPARE(w->ui().n4->text(), amount(preis));
    QCOMPARE(w->ui().aseku->text(), countdown(6));
    QCOMPARE(w->ui().balken->width(), ui::tw(960));
    w.clock.advance(950);
    w->meterTick();
    QCOMPARE(w->ui().aseku->text(), countdown(11));
    QCOMPARE(w->ui().balken->width(), ui::tw(160));
}

QTEST_MAIN(MeterWindowTest)
#include "tst_meterwindow.moc"
