/*
 * Checks how calls abroad get their prefix and unit length. Button 5 selects zone 5 but leaves
 * unit and prefix as they were; a click on a country row sets both at once, using the time of the
 * click. After that the two ticks differ: clockTick does not touch the unit in zone 5, while
 * meterTick charges by whatever unit is set at that moment.
 */
#include "support/window.h"

#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QListWidget>

// Calls abroad through the window: "Ausland", the country list and zone 5.
class CountryWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void countryListAfterStartUp();
    void auslandKeepsUnitAndPrefixUntilACountryIsClicked();
    void clickingARowSetsPrefixAndUnit();
    void clockTickLeavesTheCountrysUnit();
    void countryClickedInADomesticZone();
    void callAbroadIsChargedByTheCountrysUnit();
};

static void clickCountry(Telgeb &w, int row)
{
    QListWidgetItem *item = w.ui().ausl->item(row);
    QVERIFY(item);
    // Scrolling must come before the click: visualItemRect is relative to the viewport, and the
    // rectangle of a row out of view lies outside the visible part.
    w.ui().ausl->scrollToItem(item);
    QTest::mouseClick(w.ui().ausl->viewport(), Qt::LeftButton, {},
                      w.ui().ausl->visualItemRect(item).center());
}

void CountryWindowTest::countryListAfterStartUp()
{
    Window w;
    QCOMPARE(w->ui().ausl->count(), 230);
    QCOMPARE(w->ui().ausl->item(0)->text(), QStringLiteral("Ägypten"));
    QCOMPARE(w->ui().ausl->item(149)->text(), QStringLiteral("Österreich"));
    QCOMPARE(w->ui().ausl->item(219)->text(), QStringLiteral("Zypern"));
    // The last ten rows have no text but can still be clicked.
    for (int row = 220; row < 230; ++row)
        QCOMPARE(w->ui().ausl->item(row)->text(), QString());
    QVERIFY(w->ui().ausl->isHidden());
}

void CountryWindowTest::auslandKeepsUnitAndPrefixUntilACountryIsClicked()
{
    Window w;
    press(*w.w, 2);
    w->clockTick();
    QCOMPARE(w->session().sek(), 26);
    w->ui().n2->setText(QStringLiteral("0711 1234"));
    press(*w.w, 5);
    w->clockTick();
    QCOMPARE(w->session().zone(), 5);
    // The 26 seconds of Region 50 stay in force, even after a clock tick, until a country is
    // chosen.
    QCOMPARE(w->session().sek(), 26);
    QCOMPARE(w->ui().n2->text(), QStringLiteral("0711 1234"));
    QCOMPARE(ui::twipsHeight(w->ui().liste1), 3345);
}

void CountryWindowTest::clickingARowSetsPrefixAndUnit()
{
    Window w;
    press(*w.w, 5);
    clickCountry(*w.w, 215); // Vereinigte Staaten
    QCOMPARE(w->ui().n2->text(), QStringLiteral("001"));
    QCOMPARE(w->session().sek(), 5);
    clickCountry(*w.w, 52); // Frankreich, Wednesday 10:00
    QCOMPARE(w->ui().n2->text(), QStringLiteral("0033"));
    QCOMPARE(w->session().sek(), 7);
    // One of the rows without text: it clears the prefix and still sets a unit, 2 seconds.
    clickCountry(*w.w, 225);
    QCOMPARE(w->ui().n2->text(), QString());
    QCOMPARE(w->session().sek(), 2);
}

void CountryWindowTest::clockTickLeavesTheCountrysUnit()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(17, 59, 59));
    press(*w.w, 5);
    clickCountry(*w.w, 52);
    QCOMPARE(w->session().sek(), 7);
    w.clock.advance(2000); // past 18:00, the cheap period: only a new click sees it
    w->clockTick();
    QCOMPARE(w->session().sek(), 7);
    clickCountry(*w.w, 52);
    QCOMPARE(w->session().sek(), 9);
}

void CountryWindowTest::countryClickedInADomesticZone()
{
    Window w;
    press(*w.w, 5);
    press(*w.w, 1);
    clickCountry(*w.w, 0);
    QCOMPARE(w->ui().n2->text(), QStringLiteral("0020"));
    QCOMPARE(w->session().sek(), 6);
    // The click gave the country's 6 seconds but left the zone at City, so the next clock tick
    // returns to City's 90.
    w->clockTick();
    QCOMPARE(w->session().sek(), 90);
}

void CountryWindowTest::callAbroadIsChargedByTheCountrysUnit()
{
    Window w;
    press(*w.w, 5);
    clickCountry(*w.w, 83); // Japan: 3 s
    QCOMPARE(w->session().sek(), 3);
    press(*w.w, 8);
    for (int s = 0; s < 10; ++s) {
        w.clock.advance(1000);
        w->meterTick();
        w->clockTick();
    }
    // 10 seconds at 3 a unit: 1 + 10 / 3 = 4 units, with one second counted in the fourth.
    QCOMPARE(w->session().kosten(), 0.12 * 4);
    QCOMPARE(w->ui().n3->text(), QStringLiteral("0,48 DM"));
    // "Ausland" during the call, then another country: the next tick uses its unit.
    press(*w.w, 5);
    clickCountry(*w.w, 36); // China: 2 s
    w.clock.advance(1000);
    w->meterTick();
    // The second already counted carries over: 1 + 1 reaches China's 2, which charges the fifth
    // unit and sets zaehler to 0.
    QCOMPARE(w->session().meter().zaehler(), 0);
    QCOMPARE(w->session().kosten(), 0.12 * 5);
}

QTEST_MAIN(CountryWindowTest)
#include "tst_countrywindow.moc"
