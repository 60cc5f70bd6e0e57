/*
 * Drives the planner window through a complete main window, by key clicks, mouse clicks and
 * context-menu events, and checks the sentences, titles and notices that come out. Most tests set
 * the wall clock of the Window helper, let clockTick() take it in, open the planner through
 * hookOf() and then read its widgets through plannerOf(). Time moves only when a test sets or
 * advances that clock, so prices and notices come out the same on each run. The limit's settings
 * file is the state the tests share: initTestCase() moves it into a temporary folder before any
 * window exists, and init() deletes it before each test.
 */
#include "planner/planner.h"
#include "planner/plannerwindow.h"
#include "planner/weekgrid.h"
#include "support/window.h"
#include "ui/announcer.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using planner::PlannerWindow;

namespace {

// What the main window hands the planner: its shortcut, menus and limit.
planner::Planner *hookOf(const Window &w)
{
    // The lookup is by type and object name, so renaming the object "planner" would make this
    // return null.
    return w->findChild<planner::Planner *>(u"planner"_s);
}

// Null until the planner is first opened, which the tests use to show that nothing has opened it
// yet. The search is by type alone and also finds a closed window, so check isVisible() where that
// matters.
PlannerWindow *plannerOf(const Window &w)
{
    return w->findChild<PlannerWindow *>();
}

// Gives the name a screen reader would speak for the focused block. Without an interface or a
// focused child the result is an empty string, so the caller's comparison fails with a readable
// message instead of a crash on a null pointer.
QString focusedSentence(planner::WeekGrid *grid)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    QAccessibleInterface *focused = iface ? iface->focusChild() : nullptr;
    return focused ? focused->text(QAccessible::Name) : QString();
}

// Makes the planner the active window, as the window manager does when it opens.
void activate(PlannerWindow *p)
{
    QApplication::setActiveWindow(p);
    // Activation arrives through the event loop, so it has to be waited for; keyboard focus and
    // Ctrl+T depend on the active window. A failure here returns from this helper only: the test
    // is marked as failed, but its next lines still run.
    QVERIFY(QTest::qWaitForWindowActive(p));
}

// Sends the event straight to the given widget, with the position in that widget's own
// coordinates. sendEvent() returns after the handler has run, so callers can look for the menu at
// once; this works only while the menu is shown without blocking.
void contextMenuOn(QWidget *widget, QPoint pos, QContextMenuEvent::Reason reason)
{
    QContextMenuEvent event(reason, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

// Metering ticks over the given seconds: the clock tick every 250 ms, then the metering tick.
void talk(Window &w, int seconds)
{
    // Four rounds of 250 ms make one second, so talk(w, 90) runs 360 rounds without any real
    // waiting. It neither starts nor ends a call: the tests press button 8 before and after it.
    for (int i = 0; i < seconds * 4; ++i) {
        w.clock.advance(250);
        w->clockTick();
        w->meterTick();
    }
}

} // namespace

// The window "Tarifübersicht" opened from the main window and used by keyboard, through the
// accessibility tree, and the monthly limit set in it noticed by the main window.
class PlannerWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void ctrlTOpensTheCurrentZone();
    void contextMenusOpenTheirZone_data();
    void contextMenusOpenTheirZone();
    void countryListContextMenu();
    void arrowsMoveBlockByBlock();
    void theAccessibilityTreeReadsEachBlock();
    void weekChosenByDate();
    void nowMovesOnWithTheClock();
    void previewOfACall();
    void escapeCloses();
    void limitNoticesOnceEach();
    void unreadableLimitIsNamed();

private:
    // One folder for the whole run, deleted with the test object. Since all tests write to the
    // same settings file in it, init() has to clear that file.
    QTemporaryDir config_;
};

void PlannerWindowTest::initTestCase()
{
    // The limit's settings go to a folder of the test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    // Guards the deletion in init(): where the variable has no effect on the path, this fails, and
    // QTest then runs none of the tests, so a user's own settings file is not removed.
    QVERIFY(planner::LimitWatch::defaultSettingsFile().startsWith(config_.path()));
}

// Runs before each test and each data row. The German locale gives the decimal commas in the
// expected texts, and without the settings file every test starts with the limit switched off.
void PlannerWindowTest::init()
{
    QLocale::setDefault(german());
    QFile::remove(planner::LimitWatch::defaultSettingsFile());
}

// Chooses zone 2 in the main window and expects the shortcut to open the planner on that zone, in
// the week of the clock's date, with the grid focused on the block of the current time. 19:00
// falls into the block from 18 to 21.
void PlannerWindowTest::ctrlTOpensTheCurrentZone()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 4), QTime(19, 0)); // a Monday evening
    press(*w, 2);
    w->clockTick();
    activate(w);
    QVERIFY(!plannerOf(w));
    // The key goes to whatever has the focus inside the main window, so the shortcut must work
    // from there and not just on the window itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    PlannerWindow *p = plannerOf(w);
    QVERIFY(p && p->isVisible());
    QCOMPARE(p->ui().tarif->currentText(), u"Region 50"_s);
    QCOMPARE(p->windowTitle(), u"Tarifübersicht – Region 50"_s);
    QCOMPARE(p->ui().titel->text(), u"Region 50, Woche vom 04.03.1996 bis 10.03.1996"_s);
    activate(p);
    QVERIFY(p->ui().grid->hasFocus());
    QCOMPARE(p->ui().grid->blockSentence(p->ui().grid->current()),
             u"Montag 18 bis 21 Uhr, Region 50, 45 Sekunden je Einheit, 0,16 DM je Minute, "
             "jetzt"_s);
    // Once more: the same window, brought forward.
    QTest::keyClick(w.w.get(), Qt::Key_T, Qt::ControlModifier);
    // Counts the planner windows, since findChild() would return the first and hide a second one.
    QCOMPARE(w->findChildren<PlannerWindow *>().size(), 1);
    // The main window's state stays as it was.
    QCOMPARE(w->session().zone(), 2);
    QCOMPARE(lamps(*w), u"DLDDDDD"_s);
}

// Each row gives a button number, the way its menu is asked for and the tariff the planner should
// then show. The mouse rows go to the button's caption, the keyboard row to the button.
void PlannerWindowTest::contextMenusOpenTheirZone_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QString>("shown");
    QTest::newRow("City, mouse on the caption") << 1 << false << u"City"_s;
    QTest::newRow("Region 200, menu key on the button") << 3 << true << u"Region 200"_s;
    QTest::newRow("Fern, mouse") << 4 << false << u"Fern"_s;
    QTest::newRow("Ausland before a country: the first") << 5 << false << u"Ausland: Ägypten"_s;
}

void PlannerWindowTest::contextMenusOpenTheirZone()
{
    QFETCH(int, button);
    QFETCH(bool, byKeyboard);
    QFETCH(QString, shown);
    Window w;
    w->clockTick();
    ui::PictureButton *b = w->ui().button(button);
    // The menu key reaches the button, which can have the focus, while a right click lands on the
    // caption, a widget of its own. Both must lead to the same menu.
    if (byKeyboard)
        contextMenuOn(b, QPoint(4, 4), QContextMenuEvent::Keyboard);
    else
        contextMenuOn(b->label(), QPoint(4, 4), QContextMenuEvent::Mouse);
    auto *menu = w->findChild<QMenu *>(u"plannerMenu"_s);
    QVERIFY(menu && menu->isVisible());
    // The part after the tab is what Qt shows as the shortcut at the right of a menu entry.
    QCOMPARE(menu->actions().first()->text(), u"Tarifübersicht…\tStrg+T"_s);
    // The menu alone must not create the planner; only its action does.
    QVERIFY(!plannerOf(w));
    menu->actions().first()->trigger();
    // trigger() runs the action without closing the popup, as a real click would, so it is hidden
    // by hand.
    menu->hide();
    QVERIFY(plannerOf(w) && plannerOf(w)->isVisible());
    QCOMPARE(plannerOf(w)->ui().tarif->currentText(), shown);
    // Asking changed nothing: zone and lamps as before.
    QCOMPARE(w->session().zone(), 1);
    QCOMPARE(lamps(*w), u"LDDDDDD"_s);
}

// Asks for the tariff of a country from the list, first by mouse on a row that is not selected,
// then by keyboard on the selected one, and checks that asking leaves the chosen country alone.
void PlannerWindowTest::countryListContextMenu()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(12, 0));
    w->clockTick();
    press(*w, 5);
    QListWidget *ausl = w->ui().ausl;
    // Rows count from 0, so row 52 is the country that planner::Tariff::country() knows as 53.
    QListWidgetItem *frankreich = ausl->item(52);
    QCOMPARE(frankreich->text(), u"Frankreich"_s);
    // Without scrolling, the row could lie outside the visible part and the point taken from its
    // rectangle would miss it.
    ausl->scrollToItem(frankreich);
    // In a scroll area mouse events go to the viewport, and visualItemRect() gives its
    // coordinates, so the event is sent there and not to the list.
    contextMenuOn(ausl->viewport(), ausl->visualItemRect(frankreich).center(),
                  QContextMenuEvent::Mouse);
    // This pointer serves for the second opening further down as well, so the test relies on the
    // same menu object being used again.
    auto *menu = w->findChild<QMenu *>(u"plannerMenu"_s);
    QVERIFY(menu && menu->isVisible());
    menu->actions().first()->trigger();
    menu->hide();
    PlannerWindow *p = plannerOf(w);
    QVERIFY(p);
    QCOMPARE(p->ui().tarif->currentText(), u"Ausland: Frankreich"_s);
    QCOMPARE(p->ui().guenstiger->text(),
             u"Günstiger: ab 18:00 Uhr: 9 Sekunden je Einheit, 0,80 DM je Minute, 22 % "
             "günstiger"_s);
    // The menu key on the list: its current row, and Ctrl+T the chosen country.
    clickRow(*ausl, 208); // "Ungarn"
    contextMenuOn(ausl, QPoint(2, 2), QContextMenuEvent::Keyboard);
    menu->actions().first()->trigger();
    menu->hide();
    QCOMPARE(p->ui().tarif->currentText(), u"Ausland: Ungarn"_s);
    // Moves the planner to City first; otherwise the check after Ctrl+T would pass on the Ungarn
    // left over from the menu.
    p->showTariff(planner::Tariff::domestic(1));
    activate(w);
    QTest::keyClick(w.w.get(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(p->ui().tarif->currentText(), u"Ausland: Ungarn"_s);
    // Nothing was chosen by asking: the unit length is Ungarn's from the click.
    QCOMPARE(w->session().sek(), 6);
}

// Walks the grid from the current block, Monday 18 to 21. Left and Right follow time across
// midnight and stop at the ends of the week; Up and Down change the day and keep the time,
// stopping at Monday and Sunday; Home and End stay within the day.
void PlannerWindowTest::arrowsMoveBlockByBlock()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 4), QTime(19, 0));
    press(*w, 2);
    w->clockTick();
    hookOf(w)->open(planner::Tariff::domestic(2));
    planner::WeekGrid *grid = plannerOf(w)->ui().grid;
    grid->setFocus();
    const QString region = u", Region 50, "_s;
    const struct
    {
        // The steps build on one another: each starts where the last one ended, so a step added or
        // removed shifts all that follow. None of them returns to Monday 18 to 21, which is why no
        // expected text ends in "jetzt".
        Qt::Key key;
        QString heard;
    } steps[] = {
        {Qt::Key_Right,
         u"Montag 21 bis 24 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Right,
         u"Dienstag 0 bis 2 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Right,
         u"Dienstag 2 bis 5 Uhr"_s + region + u"120 Sekunden je Einheit, 0,06 DM je Minute"_s},
        {Qt::Key_Up,
         u"Montag 2 bis 5 Uhr"_s + region + u"120 Sekunden je Einheit, 0,06 DM je Minute"_s},
        {Qt::Key_Up,
         u"Montag 2 bis 5 Uhr"_s + region + u"120 Sekunden je Einheit, 0,06 DM je Minute"_s},
        {Qt::Key_Left,
         u"Montag 0 bis 2 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Left,
         u"Montag 0 bis 2 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_End,
         u"Montag 21 bis 24 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Down,
         u"Dienstag 21 bis 24 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Home,
         u"Dienstag 0 bis 2 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Down,
         u"Mittwoch 0 bis 2 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Down,
         u"Donnerstag 0 bis 2 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Down,
         u"Freitag 0 bis 2 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        // Saturday has no 02:00: down from the afternoon lands in the day's span.
        {Qt::Key_Right,
         u"Freitag 2 bis 5 Uhr"_s + region + u"120 Sekunden je Einheit, 0,06 DM je Minute"_s},
        {Qt::Key_Down,
         u"Samstag 0 bis 5 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Right,
         u"Samstag 5 bis 21 Uhr"_s + region + u"45 Sekunden je Einheit, 0,16 DM je Minute"_s},
        {Qt::Key_Down,
         u"Sonntag 5 bis 21 Uhr"_s + region + u"45 Sekunden je Einheit, 0,16 DM je Minute"_s},
        {Qt::Key_Down,
         u"Sonntag 5 bis 21 Uhr"_s + region + u"45 Sekunden je Einheit, 0,16 DM je Minute"_s},
        {Qt::Key_End,
         u"Sonntag 21 bis 24 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
        {Qt::Key_Right,
         u"Sonntag 21 bis 24 Uhr"_s + region + u"60 Sekunden je Einheit, 0,12 DM je Minute"_s},
    };
    for (const auto &step : steps) {
        QTest::keyClick(grid, step.key);
        QCOMPARE(grid->blockSentence(grid->current()), step.heard);
        // The description must change with every move too, so that assistive tools reading the
        // grid itself get the same sentence.
        QCOMPARE(grid->accessibleDescription(), step.heard);
    }
    // A click chooses the block under the mouse.
    const int monday18 = grid->blockAt(0, 18 * 3600);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->blockRect(monday18).center());
    QCOMPARE(grid->current(), monday18);
}

// Reads the grid as a screen reader would: a list whose items are the blocks, with names, links to
// the parent, focus and position. Then it checks the names of the controls and the order of the
// Tab key.
void PlannerWindowTest::theAccessibilityTreeReadsEachBlock()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 4), QTime(19, 0));
    w->clockTick();
    hookOf(w)->open(planner::Tariff::domestic(1));
    PlannerWindow *p = plannerOf(w);
    planner::WeekGrid *grid = p->ui().grid;
    activate(p);
    QVERIFY(grid->hasFocus());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), u"Tarife der Woche"_s);
    // City: five weekdays of five spans, a weekend of three.
    QCOMPARE(iface->childCount(), 5 * 5 + 2 * 3);
    QAccessibleInterface *first = iface->child(0);
    QCOMPARE(first->role(), QAccessible::ListItem);
    QCOMPARE(first->text(QAccessible::Name),
             u"Montag 0 bis 5 Uhr, City, 240 Sekunden je Einheit, 0,03 DM je Minute"_s);
    QCOMPARE(iface->indexOfChild(first), 0);
    QCOMPARE(first->parent()->object(), grid);
    QAccessibleInterface *last = iface->child(iface->childCount() - 1);
    QCOMPARE(last->text(QAccessible::Name),
             u"Sonntag 21 bis 24 Uhr, City, 240 Sekunden je Einheit, 0,03 DM je Minute"_s);
    // An index one past the end must give null, as the valid ones run from 0 to childCount() - 1.
    QVERIFY(!iface->child(iface->childCount()));
    // The block of now has the focus and says so.
    QAccessibleInterface *focused = iface->focusChild();
    QVERIFY(focused);
    QVERIFY(focused->state().focused && focused->state().selected);
    QCOMPARE(focused->text(QAccessible::Name),
             u"Montag 18 bis 21 Uhr, City, 150 Sekunden je Einheit, 0,05 DM je Minute, jetzt"_s);
    // The accessibility rectangle is in screen coordinates, so the grid's own area is mapped to
    // the screen before the two are compared.
    QVERIFY(QRect(grid->mapToGlobal(QPoint(0, 0)), grid->size()).contains(focused->rect()));
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(focusedSentence(grid),
             u"Dienstag 18 bis 21 Uhr, City, 150 Sekunden je Einheit, 0,05 DM je Minute"_s);
    QVERIFY(!first->state().focused);
    // The controls around the grid have German names.
    for (QWidget *control : QList<QWidget *>{p->ui().tarif, p->ui().woche, p->ui().minuten,
                                             p->ui().grenze, p->ui().beginn})
        QVERIFY2(!QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty(),
                 control->objectName().toLatin1());
    // The legend starts with the shortest unit, the dearest price: 0,12 DM a unit at 90 seconds is
    // 0,12 * 60 / 90 = 0,08 DM a minute.
    QVERIFY(QAccessible::queryAccessibleInterface(p->ui().legende)
                ->text(QAccessible::Name)
                .startsWith(u"Legende: 90 Sekunden je Einheit, 0,08 DM je Minute; 150 Sekunden"_s));
    // Tab reaches everything from the chooser to "Schließen".
    p->ui().tarif->setFocus();
    // (Tab goes through the day, month and year of the date first, as in every date field.)
    QStringList reached;
    // Twelve names are the ten stops and the first two again, which proves that the order wraps
    // around. The bound of 20 keys ends the loop if the focus gets stuck.
    for (int i = 0; i < 20 && reached.size() < 12; ++i) {
        const QString name = QApplication::focusWidget()->objectName();
        // A date field keeps the focus for several Tab presses, so a name equal to the last one is
        // not added again.
        if (reached.isEmpty() || reached.last() != name)
            reached << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Neither "beginn" nor "grenze" appears, because both are disabled in the starting state, and
    // Tab stops only at the checked one of the two radio buttons.
    QCOMPARE(reached, (QStringList{u"tarif"_s, u"woche"_s, u"heute"_s, u"grid"_s, u"guenstiger"_s,
                                   u"minuten"_s, u"abJetzt"_s, u"vorschau"_s, u"grenzeAn"_s,
                                   u"schliessen"_s, u"tarif"_s, u"woche"_s}));
}

// Any date picks the whole week around it, Monday to Sunday: 26 December 1996 is a Thursday and
// gives the week from the 23rd.
void PlannerWindowTest::weekChosenByDate()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(10, 0));
    w->clockTick();
    hookOf(w)->open(planner::Tariff::domestic(1));
    PlannerWindow *p = plannerOf(w);
    QVERIFY(p->ui().jahrHinweis->isHidden());
    p->ui().woche->setDate(QDate(1996, 12, 26));
    QCOMPARE(p->ui().titel->text(), u"City, Woche vom 23.12.1996 bis 29.12.1996"_s);
    const planner::WeekGrid *grid = p->ui().grid;
    // Days count from Monday as 0, so 2 and 3 are Wednesday the 25th and Thursday the 26th.
    QVERIFY(grid->week().days[2].feiertag && grid->week().days[3].feiertag);
    QVERIFY(!grid->week().days[1].feiertag); // 24 December
    // blockAt() takes the day and the seconds since midnight: 10 * 3600 is ten o'clock, inside the
    // holiday's block from 5 to 21.
    const int christmas = grid->blockAt(2, 10 * 3600);
    QCOMPARE(grid->blockSentence(christmas),
             u"Mittwoch (Feiertag) 5 bis 21 Uhr, City, 150 Sekunden je Einheit, 0,05 DM je "
             "Minute"_s);
    QVERIFY(p->ui().jahrHinweis->isHidden());
    // A week reaching into 1997 says that the holiday list is 1996's.
    p->ui().woche->setDate(QDate(1997, 1, 2));
    QCOMPARE(p->ui().titel->text(), u"City, Woche vom 30.12.1996 bis 05.01.1997"_s);
    QVERIFY(!p->ui().jahrHinweis->isHidden());
    QCOMPARE(p->ui().jahrHinweis->text(), planner::outsideHolidayYearsText());
    // "Diese Woche" comes back.
    QTest::mouseClick(p->ui().heute, Qt::LeftButton);
    QCOMPARE(p->ui().titel->text(), u"City, Woche vom 04.03.1996 bis 10.03.1996"_s);
    QVERIFY(p->ui().jahrHinweis->isHidden());
}

// Sets the clock by hand and calls tick() directly, so the window's reaction to passing time is
// tested without waiting for a timer.
void PlannerWindowTest::nowMovesOnWithTheClock()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(10, 0));
    w->clockTick();
    hookOf(w)->open(planner::Tariff::domestic(1));
    PlannerWindow *p = plannerOf(w);
    // The saving compares prices per minute before rounding: from 90 to 150 seconds a unit is 1 -
    // 90/150 = 40 %. The later step from 150 to 240 is 37.5 %, shown as 38 %.
    QCOMPARE(p->ui().guenstiger->text(),
             u"Günstiger: ab 18:00 Uhr: 150 Sekunden je Einheit, 0,05 DM je Minute, 40 % "
             "günstiger"_s);
    const planner::WeekGrid *grid = p->ui().grid;
    // The index is kept across the tick and stays valid because tariff and week do not change in
    // between.
    const int evening = grid->blockAt(2, 18 * 3600);
    QVERIFY(!grid->blockSentence(evening).endsWith(u", jetzt"_s));
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(18, 30));
    p->tick();
    QCOMPARE(p->ui().guenstiger->text(),
             u"Günstiger: ab 21:00 Uhr: 240 Sekunden je Einheit, 0,03 DM je Minute, 38 % "
             "günstiger"_s);
    QVERIFY(grid->blockSentence(evening).endsWith(u", jetzt"_s));
    QVERIFY(!grid->blockSentence(grid->blockAt(2, 10 * 3600)).endsWith(u", jetzt"_s));
    // Past Sunday midnight the week of now follows; a week chosen by hand stays.
    w.clock.wall = QDateTime(QDate(1996, 3, 11), QTime(0, 1));
    p->tick();
    QCOMPARE(p->ui().titel->text(), u"City, Woche vom 11.03.1996 bis 17.03.1996"_s);
    // 60 seconds after midnight is 00:01, the time the clock was set to, so the first block of the
    // new Monday must be the current one.
    QVERIFY(grid->blockSentence(grid->blockAt(0, 60)).endsWith(u", jetzt"_s));
    // Choosing a date in another week must end the following; the next tick falls on a Monday
    // again, when a window still following would move to 18 March.
    p->ui().woche->setDate(QDate(1996, 12, 25));
    w.clock.wall = QDateTime(QDate(1996, 3, 18), QTime(0, 1));
    p->tick();
    QCOMPARE(p->ui().titel->text(), u"City, Woche vom 23.12.1996 bis 29.12.1996"_s);
}

// Checks the cost sentence for a call from now and from a chosen time, including a price change
// during the call and the singular forms "1 Minute" and "1 Einheit".
void PlannerWindowTest::previewOfACall()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(17, 55));
    w->clockTick();
    hookOf(w)->open(planner::Tariff::domestic(1));
    PlannerWindow *p = plannerOf(w);
    QCOMPARE(p->ui().minuten->value(), 10);
    // The call crosses 18:00. Units begin at 0, 90, 180 and 270 seconds, then at 360, which is
    // 18:01 and already has 150 seconds, and at 510; the next would be at 660, after the end at
    // 600. That makes 6 units, 6 * 0,12 = 0,72 DM.
    QCOMPARE(p->ui().vorschau->text(),
             u"Ein Gespräch von 10 Minuten ab jetzt kostet 6 Einheiten, 0,72 DM."_s);
    p->ui().minuten->setValue(1);
    QCOMPARE(p->ui().vorschau->text(),
             u"Ein Gespräch von 1 Minute ab jetzt kostet 1 Einheit, 0,12 DM."_s);
    p->ui().minuten->setValue(10);
    // The start time can be edited only once "abZeit" is chosen instead of "abJetzt".
    QVERIFY(!p->ui().beginn->isEnabled());
    QTest::mouseClick(p->ui().abZeit, Qt::LeftButton);
    QVERIFY(p->ui().beginn->isEnabled());
    p->ui().beginn->setDateTime(QDateTime(QDate(1996, 12, 25), QTime(8, 55)));
    // On the holiday a unit lasts 150 seconds, so units fall at 0, 150, 300, 450 and 600 seconds.
    // The one exactly at the end counts, which gives 5 and not 4.
    QCOMPARE(p->ui().vorschau->text(),
             u"Ein Gespräch von 10 Minuten ab Mittwoch, 25.12.1996 08:55 Uhr kostet 5 Einheiten, "
             "0,60 DM."_s);
    // The tariff chosen anew: the preview follows.
    p->ui().tarif->setCurrentIndex(p->ui().tarif->findText(u"Ausland: China"_s));
    QCOMPARE(p->ui().vorschau->text(),
             u"Ein Gespräch von 10 Minuten ab Mittwoch, 25.12.1996 08:55 Uhr kostet 301 "
             "Einheiten, 36,12 DM."_s);
}

// Escape is pressed in the grid, where the focus is after opening, and must close the planner but
// not the main window.
void PlannerWindowTest::escapeCloses()
{
    Window w;
    w->clockTick();
    hookOf(w)->open(planner::Tariff::domestic(1));
    PlannerWindow *p = plannerOf(w);
    QVERIFY(p->isVisible());
    activate(p);
    QTest::keyClick(p->ui().grid, Qt::Key_Escape);
    // The pointer is still used after closing, so the planner has to be hidden by Escape and not
    // deleted.
    QVERIFY(!p->isVisible());
    QVERIFY(w->isVisible());
    // The focus goes back to the main window.
    QVERIFY(QTest::qWaitForWindowActive(w.w.get()));
}

// Sets a limit of 1,00 DM in the planner and lets real calls run past 80 % and 100 %, then repeats
// this after a restart and in the next month. Each notice must come once a month, as a dialog note
// and through the announcer.
void PlannerWindowTest::limitNoticesOnceEach()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(10, 0));
    w->clockTick();
    const QStringList files{u"notizen.txt"_s, u"teldat.xxl"_s, u"telbucha.txt"_s,
                            u"telbuchb.txt"_s};
    // The data files' contents are taken before the limit is set, to prove afterwards that storing
    // it leaves them untouched.
    QList<QByteArray> before;
    for (const QString &file : files)
        before << w.tmp.bytes(file);

    hookOf(w)->open(planner::Tariff::domestic(1));
    PlannerWindow *p = plannerOf(w);
    QVERIFY(!p->ui().grenzeAn->isChecked()); // off by default
    QVERIFY(!p->ui().grenze->isEnabled());
    QTest::mouseClick(p->ui().grenzeAn, Qt::LeftButton);
    p->ui().grenze->setValue(1.0);
    QVERIFY(p->ui().grenze->isEnabled());
    QCOMPARE(hookOf(w)->limit().limit(), 1.0);
    const QByteArray settings = fileBytes(planner::LimitWatch::defaultSettingsFile());
    // The file holds the amount with a decimal point, although the interface shows "1,00" in the
    // German locale.
    QVERIFY2(settings.contains("betrag=1.00") && settings.contains("aktiv=true"), settings);
    // Kept in the configuration, not in the data files.
    for (qsizetype i = 0; i < files.size(); ++i)
        QCOMPARE(w.tmp.bytes(files.at(i)), before.at(i));
    QVERIFY(w->ui().n4->accessibleDescription().contains(u"Gebührengrenze 1,00 DM"_s));

    // City by day: 90 s a unit. Seven units are 0,84 DM, nine 1,08 DM.
    press(*w, 8);
    // The first unit counts at the start, so after 460 seconds there are 6, at 0 to 450 seconds:
    // 0,72 DM, still under 0,80. The extra 10 seconds keep the later checks clear of the moment a
    // unit falls due.
    talk(w, 5 * 90 + 10);
    QCOMPARE(w.dialogs.notes.size(), 0);
    talk(w, 90);
    QCOMPARE(w.dialogs.notes,
             QStringList{u"80 % der Gebührengrenze erreicht: Die Gebühren dieses Monats sind "
                         "0,84 DM von 1,00 DM."_s});
    QCOMPARE(w->ui().announcer->message(), w.dialogs.notes.last());
    // The eighth unit makes 0,96 DM, between the two marks, so no further notice may come.
    talk(w, 90);
    QCOMPARE(w.dialogs.notes.size(), 1);
    talk(w, 90);
    QCOMPARE(w.dialogs.notes.size(), 2);
    QCOMPARE(w.dialogs.notes.last(),
             u"Gebührengrenze erreicht: Die Gebühren dieses Monats sind 1,08 DM von 1,00 DM."_s);
    QCOMPARE(w->ui().announcer->message(), w.dialogs.notes.last());
    talk(w, 600);
    press(*w, 8);
    QCOMPARE(w.dialogs.notes.size(), 2);

    // After a restart nothing is told again this month.
    w.restart();
    w->clockTick();
    QCOMPARE(hookOf(w)->limit().limit(), 1.0);
    press(*w, 8);
    // The clock still stands in March and the charges are over the limit already, so a notice here
    // would mean that the restart lost the record of those given.
    talk(w, 300);
    press(*w, 8);
    QVERIFY(w.dialogs.notes.size() == 2);

    // April: the account starts at zero, and each notice comes once more.
    w.clock.wall = QDateTime(QDate(1996, 4, 2), QTime(10, 0));
    w->clockTick();
    QCOMPARE(w->session().monatgeb(), 0.0);
    press(*w, 8);
    talk(w, 5 * 90 + 10);
    QCOMPARE(w.dialogs.notes.size(), 2);
    // The call is now 730 seconds long, which is 9 units or 1,08 DM from zero, so both marks are
    // passed in this stretch and two notices join the earlier two.
    talk(w, 3 * 90);
    press(*w, 8);
    QCOMPARE(w.dialogs.notes.size(), 4);
    QVERIFY(w.dialogs.notes.at(2).startsWith(u"80 %"_s));
    QVERIFY(w.dialogs.notes.at(3).startsWith(u"Gebührengrenze erreicht"_s));
}

// Starts the main window on a settings file whose amount is a word. The limit must stay off and
// the planner must name the faulty entry, until switching the limit on writes a readable one.
void PlannerWindowTest::unreadableLimitIsNamed()
{
    const QString file = planner::LimitWatch::defaultSettingsFile();
    // The file has to exist before the window is built, and its folder may not be there yet, since
    // nothing else in this test has stored a limit.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(writeFileBytes(file, "[Gebuehrengrenze]\naktiv=true\nbetrag=viel\n"));
    Window w;
    w->clockTick();
    hookOf(w)->open(planner::Tariff::domestic(1));
    PlannerWindow *p = plannerOf(w);
    QVERIFY(!p->ui().grenzeAn->isChecked());
    QVERIFY2(p->ui().grenzeHinweis->text().contains(u"nicht lesbar (betrag=viel)"_s),
             qPrintable(p->ui().grenzeHinweis->text()));
    // A call goes on as ever, without a notice.
    press(*w, 8);
    talk(w, 900);
    press(*w, 8);
    QVERIFY(w.dialogs.notes.isEmpty());
    // Setting the limit mends it.
    QTest::mouseClick(p->ui().grenzeAn, Qt::LeftButton);
    QVERIFY(p->ui().grenzeHinweis->text().contains(u"80 %"_s));
    // A new LimitWatch reads the file again, so this proves that the 50 DM were written and not
    // just held in memory.
    QCOMPARE(planner::LimitWatch(file).limit(), 50.0);
}

// Widgets, focus and key events need a QApplication, which this macro creates. The .moc include
// after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PlannerWindowTest)
#include "tst_plannerwindow.moc"
