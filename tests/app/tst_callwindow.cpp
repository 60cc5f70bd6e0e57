/*
 * Drives single calls through the window and checks metering, displays and notebook lines after
 * each step. Button 8 starts and ends the call. In between, meterTick turns the clock's elapsed
 * time into whole seconds, counts them in zaehler up to the unit length sek, and charges 0,12 DM
 * each time that is reached. clockTick is separate: it follows the wall clock and sets the unit
 * length for the zone and time, so tests call it after changing either.
 */
#include "support/window.h"

#include "format/regional.h"
#include "tariff/unitlength.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

// A whole call through the window: the button, the metering ticks, the displays and the log.
class CallWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void callWithinOneSecondCostsOneUnit();
    void logLines_data();
    void logLines();
    void typedTextStaysAndTheStartLineFollowsIt();
    void callButtonBringsTheNotebook_data();
    void callButtonBringsTheNotebook();
    void meteringShowsCountdownBarAndAmounts();
    void secondCallStartsAfresh();
    void stalledTicksLoseNoSecond();
    void suspendIsCharged();
    void systemClockRunsOnDuringSuspend();
    void wallClockChangeChangesNothing();
    void periodBoundDuringACall();
};

// Joins the last lines with "|". Text that ends in a newline has an empty last line, so each
// trailing newline shows up as one "|" at the end.
static QString lastLines(const Telgeb &w, int count)
{
    const QStringList lines = w.ui().notiz0->toPlainText().split(u'\n');
    return lines.mid(lines.size() - count).join(u'|');
}

void CallWindowTest::callWithinOneSecondCostsOneUnit()
{
    Window w;
    const double before = w->session().monatgeb();
    press(*w.w, 8);
    QCOMPARE(w->ui().button(8)->caption(), QStringLiteral("Auflegen"));
    QVERIFY(w->session().gespraech());
    QVERIFY(w->ui().zeit2->isActive());
    QVERIFY(!w->ui().rahm->isHidden());
    // Two steps of 400 ms stay below one second, so zaehler remains 0 and only the unit charged at
    // the start is due.
    w.clock.advance(400);
    w->meterTick();
    QCOMPARE(w->ui().n3->text(), QStringLiteral("0,12 DM"));
    w.clock.advance(400);
    press(*w.w, 8);
    QCOMPARE(w->ui().button(8)->caption(), QStringLiteral("Telefonieren"));
    QVERIFY(!w->session().gespraech());
    QVERIFY(!w->ui().zeit2->isActive());
    QVERIFY(w->ui().rahm->isHidden());
    QCOMPARE(w->session().meter().zaehler(), 0);
    // The cost of the call stays readable after hanging up; it is the next start that resets it.
    QCOMPARE(w->session().kosten(), 0.12);
    QCOMPARE(w->session().monatgeb(), before + 0.12);
    // The last three lines are the end line and the two empty ones after it.
    QVERIFY(lastLines(*w, 3).startsWith(QStringLiteral("Ende: 10:00      0,12 DM")));
}

void CallWindowTest::logLines_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("startLine");
    QTest::addColumn<QString>("endLine");

    // 180 seconds in City reach the 90 second unit twice: 1 + 2 = 3 units, 0,36 DM. The other two
    // calls end within their first unit.
    QTest::newRow("5 March, 14:07 to 14:10, City")
        << QDateTime(QDate(1996, 3, 5), QTime(14, 7)) << 180 << "Start: 05.3.96  14:07"
        << "Ende: 14:10      0,36 DM";
    QTest::newRow("leading zeros on hours and minutes, none on the month")
        << QDateTime(QDate(1996, 1, 2), QTime(9, 5)) << 30 << "Start: 02.1.96  09:05"
        << "Ende: 09:05      0,12 DM";
    QTest::newRow("December, after midnight")
        << QDateTime(QDate(1996, 12, 27), QTime(0, 1)) << 60 << "Start: 27.12.96  00:01"
        << "Ende: 00:02      0,12 DM";
}

void CallWindowTest::logLines()
{
    QFETCH(QDateTime, start);
    QFETCH(int, seconds);
    QFETCH(QString, startLine);
    QFETCH(QString, endLine);

    Window w;
    w.clock.wall = start;
    // Brings the changed wall time into the window before the call begins.
    w->clockTick();
    press(*w.w, 8);
    for (int s = 0; s < seconds; ++s) {
        w.clock.advance(1000);
        w->meterTick();
    }
    press(*w.w, 8);
    // One newline follows the start line and two follow the end line, which leaves a blank line
    // before the next call.
    QCOMPARE(lastLines(*w, 4), startLine + u'|' + endLine + u"||");
    const QTextCursor caret = w->ui().notiz0->textCursor();
    // characterCount() includes the final paragraph separator, so the last possible caret position
    // is one less. Typing goes on at the end of the log.
    QCOMPARE(caret.position(), w->ui().notiz0->document()->characterCount() - 1);
    QVERIFY(!caret.hasSelection());
    QCOMPARE(w.w->focusWidget(), w->ui().notiz0);
}

void CallWindowTest::typedTextStaysAndTheStartLineFollowsIt()
{
    Window w;
    press(*w.w, 7);
    QTest::keyClicks(w->ui().notiz0, QStringLiteral("Anruf Oma"));
    press(*w.w, 8);
    // The start line is appended directly to the typed text, with no line break in between.
    QCOMPARE(lastLines(*w, 2), QStringLiteral("Anruf OmaStart: 06.3.96  10:00|"));
}

void CallWindowTest::callButtonBringsTheNotebook_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("from the phone book") << 6;
    QTest::newRow("from the country list") << 5;
    // 0 presses no button and leaves the view as it is after start-up.
    QTest::newRow("from the welcome text") << 0;
}

void CallWindowTest::callButtonBringsTheNotebook()
{
    QFETCH(int, before);
    Window w;
    if (before)
        press(*w.w, before);
    // The first round starts a call and the second ends it. The earlier view is brought back in
    // between, so both presses have to switch to the notebook.
    for (int i = 0; i < 2; ++i) {
        press(*w.w, 8);
        QCOMPARE(seenView(*w), QStringLiteral("notebook"));
        QVERIFY(lit(*w, 7));
        QVERIFY(unlit(*w, 6));
        QCOMPARE(ui::twipsHeight(w->ui().liste1), 3345);
        if (before)
            press(*w.w, before);
    }
}

void CallWindowTest::meteringShowsCountdownBarAndAmounts()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(10, 0)); // City weekday: 90 s
    w->clockTick();
    QCOMPARE(w->session().sek(), 90);
    const double month = w->session().monatgeb();
    press(*w.w, 8);

    // Twenty ticks within the first second count nothing, but rewrite the amounts.
    for (int i = 0; i < 19; ++i) {
        w.clock.advance(50);
        w->meterTick();
    }
    QCOMPARE(w->session().meter().zaehler(), 0);
    QCOMPARE(w->ui().n3->text(), QStringLiteral("0,12 DM"));

    w.clock.advance(50);
    w->meterTick();
    QCOMPARE(w->session().meter().zaehler(), 1);
    QCOMPARE(w->ui().aseku->text(), QStringLiteral("noch: 89 Sekunden"));
    // The bar grows by 1920 / 90 twips for each second of the 90 second unit.
    QCOMPARE(w->ui().balken->width(), ui::tw(1920.0 / 90));
    QCOMPARE(w->ui().balken->height(), ui::tw(495));

    // With the second already counted, 89 more reach 90. At that point the unit is charged and the
    // countdown starts again at 90, so "noch: 0" must not appear at any tick.
    for (int s = 2; s <= 90; ++s) {
        w.clock.advance(1000);
        w->meterTick();
        QVERIFY(!w->ui().aseku->text().contains(QStringLiteral("noch: 0 ")));
    }
    QCOMPARE(w->session().meter().zaehler(), 0);
    QCOMPARE(w->ui().aseku->text(), QStringLiteral("noch: 90 Sekunden"));
    QCOMPARE(w->ui().balken->width(), 0);
    QCOMPARE(w->session().kosten(), 0.24);
    QCOMPARE(w->ui().n3->text(), QStringLiteral("0,24 DM"));
    QCOMPARE(w->session().monatgeb(), month + 0.12 + 0.12);
    QCOMPARE(w->ui().n4->text(), format::amountText(month + 0.24, german()));
}

void CallWindowTest::secondCallStartsAfresh()
{
    Window w;
    press(*w.w, 4); // Fern, 10:00 weekday: 12 s
    w->clockTick();
    QCOMPARE(w->session().sek(), 12);
    press(*w.w, 8);
    for (int s = 0; s < 30; ++s) {
        w.clock.advance(1000);
        w->meterTick();
    }
    // 30 seconds at 12 a unit: charged at 0, 12 and 24 seconds, so three units with 6 seconds
    // counted in the third.
    QCOMPARE(w->session().kosten(), 0.12 * 3);
    // Leaves a part of a second open when hanging up; neither it nor the counted seconds may carry
    // over into the next call.
    w.clock.advance(700);
    press(*w.w, 8);
    QCOMPARE(w->session().meter().zaehler(), 0);

    // The next call's first tick in the same second as its start counts nothing.
    w.clock.advance(5000);
    press(*w.w, 8);
    QCOMPARE(w->session().kosten(), 0.12);
    w.clock.advance(100);
    w->meterTick();
    QCOMPARE(w->session().meter().zaehler(), 0);
    // 100 + 900 ms since the new start make the first second. The bar then stands at 1920 / 12 =
    // 160 twips.
    w.clock.advance(900);
    w->meterTick();
    QCOMPARE(w->session().meter().zaehler(), 1);
    QCOMPARE(w->ui().balken->width(), ui::tw(160));
}

void CallWindowTest::stalledTicksLoseNoSecond()
{
    Window w;
    press(*w.w, 4); // 12 s
    w->clockTick();
    press(*w.w, 8);
    w.clock.advance(3000);
    w->meterTick();
    QCOMPARE(w->session().meter().zaehler(), 3);
    // One tick has to make up for 61 seconds, and so for several units at once, not just one.
    w.clock.advance(61'000);
    w->meterTick();
    // 64 seconds: five further units, four seconds into the sixth.
    QCOMPARE(w->session().meter().zaehler(), 4);
    // 64 / 12 = 5 with 4 seconds left, and the unit from the start makes six: 0,72 DM.
    QCOMPARE(w->ui().n3->text(), QStringLiteral("0,72 DM"));
}

void CallWindowTest::suspendIsCharged()
{
    Window w;
    press(*w.w, 4); // 12 s
    w->clockTick();
    press(*w.w, 8);
    // Suspended for two minutes: the system clock's elapsed time runs on, and the first tick
    // after the resume charges all of it.
    w.clock.advance(120'000);
    w->clockTick();
    w->meterTick();
    // 120 seconds are exactly ten units of 12, so nothing is left in zaehler; with the first one
    // 11 * 0,12 = 1,32 DM.
    QCOMPARE(w->session().meter().zaehler(), 0);
    QCOMPARE(w->ui().n3->text(), QStringLiteral("1,32 DM"));
}

void CallWindowTest::systemClockRunsOnDuringSuspend()
{
    // Only the boot-time clock counts the time the computer was suspended.
    const auto bootMs = [] {
        timespec t{};
        clock_gettime(CLOCK_BOOTTIME, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
    };
    const SystemClock clock;
    const qint64 before = bootMs();
    const qint64 elapsed = clock.elapsedMs();
    // The clock's reading has to lie between two direct readings of CLOCK_BOOTTIME, which holds
    // only if it uses the same starting point and milliseconds as well.
    QVERIFY(before <= elapsed && elapsed <= bootMs());
}

void CallWindowTest::wallClockChangeChangesNothing()
{
    Window w;
    press(*w.w, 4);
    w->clockTick();
    press(*w.w, 8);
    w.clock.advance(5000);
    w->meterTick();
    // An hour back, and later two hours forward. Each following tick must still count one second,
    // since metering goes by elapsed time and not by the wall clock.
    w.clock.wall = w.clock.wall.addSecs(-3600);
    w.clock.advance(1000);
    w->meterTick();
    QCOMPARE(w->session().meter().zaehler(), 6);
    w.clock.wall = w.clock.wall.addSecs(7200);
    w.clock.advance(1000);
    w->meterTick();
    QCOMPARE(w->session().meter().zaehler(), 7);
    QCOMPARE(w->session().kosten(), 0.12);
}

void CallWindowTest::periodBoundDuringACall()
{
    Window w;
    press(*w.w, 2); // Region 50, weekday afternoon: 30 s; from 18:00 45 s
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(17, 59, 40));
    w->clockTick();
    QCOMPARE(w->session().sek(), 30);
    press(*w.w, 8);
    // 25 seconds from 17:59:40 lead to 18:00:05. The clock tick in the loop changes sek from 30 to
    // 45 while the first unit is still running.
    for (int s = 0; s < 25; ++s) {
        w.clock.advance(1000);
        w->meterTick();
        w->clockTick();
    }
    QCOMPARE(w->session().sek(), 45);
    // The unit in progress runs on to the new length.
    QCOMPARE(w->session().meter().zaehler(), 25);
    QCOMPARE(w->session().kosten(), 0.12);
    // 25 + 20 = 45 seconds complete the first unit. With the old length a second one would have
    // been charged at 30.
    for (int s = 0; s < 20; ++s) {
        w.clock.advance(1000);
        w->meterTick();
    }
    QCOMPARE(w->session().meter().zaehler(), 0);
    QCOMPARE(w->session().kosten(), 0.24);
}

QTEST_MAIN(CallWindowTest)
#include "tst_callwindow.moc"
