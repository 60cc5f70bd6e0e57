#include "windowfixture.h"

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
    QListWidgetItem *item = w.ausl()->item(row);
    QVERIFY(item);
    w.ausl()->scrollToItem(item);
    QTest::mouseClick(w.ausl()->viewport(), Qt::LeftButton, {},
                      w.ausl()->visualItemRect(item).center());
}

void CountryWindowTest::countryListAfterStartUp()
{
    Window w;
    QCOMPARE(w->ausl()->count(), 230);
    QCOMPARE(w->ausl()->item(0)->text(), QStringLiteral("Ägypten"));
    QCOMPARE(w->ausl()->item(149)->text(), QStringLiteral("Österreich"));
    QCOMPARE(w->ausl()->item(219)->text(), QStringLiteral("Zypern"));
    for (int row = 220; row < 230; ++row)
        QCOMPARE(w->ausl()->item(row)->text(), QString());
    QVERIFY(w->ausl()->isHidden());
}

void CountryWindowTest::auslandKeepsUnitAndPrefixUntilACountryIsClicked()
{
    Window w;
    press(*w.w, 2);
    w->clockTick();
    QCOMPARE(w->sek(), 26);
    w->n2()->setText(QStringLiteral("0711 1234"));
    press(*w.w, 5);
    w->clockTick();
    QCOMPARE(w->zone(), 5);
    QCOMPARE(w->sek(), 26);
    QCOMPARE(w->n2()->text(), QStringLiteral("0711 1234"));
    QCOMPARE(ui::twipsHeight(w->liste1()), 3345);
}

void CountryWindowTest::clickingARowSetsPrefixAndUnit()
{
    Window w;
    press(*w.w, 5);
    clickCountry(*w.w, 215); // Vereinigte Staaten
    QCOMPARE(w->n2()->text(), QStringLiteral("001"));
    QCOMPARE(w->sek(), 5);
    clickCountry(*w.w, 52); // Frankreich, Wednesday 10:00
    QCOMPARE(w->n2()->text(), QStringLiteral("0033"));
    QCOMPARE(w->sek(), 7);
    clickCountry(*w.w, 225);
    QCOMPARE(w->n2()->text(), QString());
    QCOMPARE(w->sek(), 2);
}

void CountryWindowTest::clockTickLeavesTheCountrysUnit()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(17, 59, 59));
    press(*w.w, 5);
    clickCountry(*w.w, 52);
    QCOMPARE(w->sek(), 7);
    w.clock.advance(2000); // past 18:00, the cheap period: only a new click sees it
    w->clockTick();
    QCOMPARE(w->sek(), 7);
    clickCountry(*w.w, 52);
    QCOMPARE(w->sek(), 9);
}

void CountryWindowTest::countryClickedInADomesticZone()
{
    Window w;
    press(*w.w, 5);
    press(*w.w, 1);
    clickCountry(*w.w, 0);
    QCOMPARE(w->n2()->text(), QStringLiteral("0020"));
    QCOMPARE(w->sek(), 6);
    w->clockTick();
    QCOMPARE(w->sek(), 90);
}

void CountryWindowTest::callAbroadIsChargedByTheCountrysUnit()
{
    Window w;
    press(*w.w, 5);
    clickCountry(*w.w, 83); // Japan: 3 s
    QCOMPARE(w->sek(), 3);
    press(*w.w, 8);
    for (int s = 0; s < 10; ++s) {
        w.clock.advance(1000);
        w->meterTick();
        w->clockTick();
    }
    QCOMPARE(w->kosten(), 0.12 * 4);
    QCOMPARE(w->n3()->text(), QStringLiteral("0,48 DM"));
    // "Ausland" during the call, then another country: the next tick uses its unit.
    press(*w.w, 5);
    clickCountry(*w.w, 36); // China: 2 s
    w.clock.advance(1000);
    w->meterTick();
    QCOMPARE(w->zaehler(), 0);
    QCOMPARE(w->kosten(), 0.12 * 5);
}

QTEST_MAIN(CountryWindowTest)
#include "tst_countrywindow.moc"
