#include "support/window.h"

#include "ui/accessibility.h"

#include <QAccessible>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

// What a screen reader finds in the main window: names, values and states. The events are
// checked on the real accessibility bus.
class ScreenReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Installed once, before the first window is built, so that the queries below get the
    // program's own interfaces.
    void initTestCase() { ui::installAccessibility(); }
    void init() { QLocale::setDefault(german()); }

    void amountDisplays();
    void theChartTellsTheMonthClosed();
    void modeButtonsAreCheckedWithTheirLamp_data();
    void modeButtonsAreCheckedWithTheirLamp();
};

void ScreenReaderTest::amountDisplays()
{
    Window w;
    w->clockTick(); // settles the month
    w->clockTick();
    QAccessibleInterface *n3 = accessible(w->ui().n3);
    QAccessibleInterface *n4 = accessible(w->ui().n4);
    QCOMPARE(n3->text(QAccessible::Name), u"0,00 DM"_s);
    QCOMPARE(n4->text(QAccessible::Name), u"0,00 DM"_s);
    press(*w.w, 8);
    w.clock.advance(1000);
    w->meterTick();
    // The first unit of 0,12 DM is charged as the call starts, so one second is enough to see it
    // in both displays. The name carries the amount and the description says what it is.
    QCOMPARE(n3->text(QAccessible::Name), u"0,12 DM"_s);
    QCOMPARE(n3->text(QAccessible::Description), u"Gebühren aktuell"_s);
    QCOMPARE(n4->text(QAccessible::Name), u"0,12 DM"_s);
    // The months before it, after the month's total.
    QVERIFY2(n4->text(QAccessible::Description)
                 .startsWith(u"Gebühren je Monat: März 1996 (laufender Monat): 0,12 DM"_s),
             qPrintable(n4->text(QAccessible::Description)));
    // The line above the month's charges labels it: "Gebühren seit" and the date.
    QStringList labels;
    // relations() gives pairs of interface and relation. The label is made of two widgets, so two
    // texts are expected, with the spaces that end the first.
    for (const auto &[label, relation] : n4->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    QCOMPARE(labels, QStringList({u"Gebühren seit   "_s, u"1.3. 96"_s}));
    // The countdown gives the seconds when asked.
    QAccessibleInterface *countdown = accessible(w->ui().aseku);
    QCOMPARE(countdown->text(QAccessible::Name), w->ui().aseku->text());
    QCOMPARE(countdown->text(QAccessible::Description), u"Restzeit der Einheit"_s);
    QVERIFY(w->ui().aseku->text().startsWith(u"noch: "_s));
}

void ScreenReaderTest::theChartTellsTheMonthClosed()
{
    Window w;
    w->clockTick(); // settles the month
    // A call that still runs: no row of it tells the chart anything. The test ticks the meter.
    press(*w.w, 8);
    w->ui().zeit2->stop();
    w.clock.advance(1000);
    w->meterTick();
    QAccessibleInterface *n4 = accessible(w->ui().n4);
    w.clock.wall = QDateTime(QDate(1996, 4, 1), QTime(0, 0, 1));
    w->clockTick();
    // Once the archive has taken the month in, with no tick of the meter to change n4.
    QTRY_VERIFY2(n4->text(QAccessible::Description)
                     .startsWith(u"Gebühren je Monat: März 1996: 0,12 DM; "
                                 "April 1996 (laufender Monat): 0,00 DM"_s),
                 qPrintable(n4->text(QAccessible::Description)));
}

void ScreenReaderTest::modeButtonsAreCheckedWithTheirLamp_data()
{
    // The expected string has one letter for each of the buttons 1 to 7, L for checked and D for
    // not. Button 7 keeps its state beside the others: 7 and then 1 gives LDDDDDL, while 2 alone
    // turns 1 off and gives DLDDDDD.
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("checked");
    QTest::newRow("after start-up") << QList<int>{} << u"LDDDDDD"_s;
    QTest::newRow("Region 50") << QList<int>{2} << u"DLDDDDD"_s;
    QTest::newRow("Notizen then City") << QList<int>{7, 1} << u"LDDDDDL"_s;
    QTest::newRow("Telefonbuch") << QList<int>{6} << u"DDDDDLD"_s;
    QTest::newRow("Ausland") << QList<int>{5} << u"DDDDLDD"_s;
}

void ScreenReaderTest::modeButtonsAreCheckedWithTheirLamp()
{
    QFETCH(QList<int>, presses);
    QFETCH(QString, checked);
    Window w;
    for (int button : presses)
        press(*w.w, button);
    QString states;
    for (int n = 1; n <= 7; ++n) {
        const QAccessible::State state = accessible(w->ui().button(n))->state();
        QVERIFY(state.checkable);
        states += state.checked ? u'L' : u'D';
    }
    QCOMPARE(states, checked);
    // The states must also agree with the lamps on the screen, not just with the table.
    QCOMPARE(states, lamps(*w));
    // Buttons 8 to 10 act when pressed and have no state to report, so a reader must not call them
    // checkable.
    for (int n = 8; n <= 10; ++n)
        QVERIFY(!accessible(w->ui().button(n))->state().checkable);
}

QTEST_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
