/*
 * Sends keys to the main window and the windows it opens, then checks where the focus went, what
 * is shown and what the session holds. Every test but the last builds a Window of its own and
 * activates it before it reads the focus or sends keys, since Qt knows a focus widget only in an
 * active window. press() and enter() bring that window into the state to be tested, and
 * focusName() turns the focus into a name that can be compared. The last test needs no main
 * window: it answers a real message box from inside the box's event loop.
 */
#include "support/window.h"

#include "app/dialogs.h"
#include "overview/calloverview.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// The control with the focus by its name; a caption stands for its button.
QString focusName()
{
    // Null while no window of the program is active. The name "none" then makes a comparison fail
    // with a readable text instead of crashing.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return u"none"_s;
    // The caption label is a child of its button and has the focus in its place, so one step up
    // gives the name the tests expect, such as "t1".
    if (qobject_cast<const ui::CaptionLabel *>(focus))
        focus = focus->parentWidget();
    return focus->objectName();
}

// Brings the window into one of the states the Tab chain is checked in.
void enter(Window &w, const QString &state)
{
    // A state not listed here, such as "welcome", presses nothing and leaves the window as it
    // started.
    if (state == u"notebook")
        press(*w.w, 7);
    else if (state == u"phone book")
        press(*w.w, 6);
    else if (state == u"entry panel") {
        // The order matters: bild1 belongs to the phone book, so the book must be showing before
        // it can open the entry panel.
        press(*w.w, 6);
        press(w->ui().bild1);
    } else if (state == u"country list")
        press(*w.w, 5);
    else if (state == u"call")
        press(*w.w, 8);
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and again before every data row, so the German locale is set before a
    // Window is built.
    void init() { QLocale::setDefault(german()); }

    void tabChain_data();
    void tabChain();
    void focusAfterAClick_data();
    void focusAfterAClick();
    void focusAfterTheSmallButtons();
    void keysPressAButton_data();
    void keysPressAButton();
    void enterInTheCountryList();
    void enterInThePhoneBook();
    void storingChoosesTheNewEntry();
    void typingIntoTheCoveredNotebook_data();
    void typingIntoTheCoveredNotebook();
    void ctrlQEndsAsBeendenDoes();
    void f1OpensInfoAndEscapeCloses();
    void programKeysInEveryWindow_data();
    void programKeysInEveryWindow();
    void arrowsMoveWithinTheZoneGroup_data();
    void arrowsMoveWithinTheZoneGroup();
    void keysStayOnTheFilledCountryRows_data();
    void keysStayOnTheFilledCountryRows();
    void deleteRemovesTheChosenEntry();
    void entryPanelOffersItsTextToReplace();
    void failedSaveBoxLeftByEscapeTriesAgain_data();
    void failedSaveBoxLeftByEscapeTriesAgain();
};

void KeyboardTest::tabChain_data()
{
    // Each chain names its controls once, starting at t1. What the current view offers stands
    // between t7 and t8.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("chain");
    const QStringList left{u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s, u"t7"_s};
    const QStringList right{u"t8"_s, u"t9"_s, u"t10"_s};
    // The covered notebook is no stop here, although it has the focus at start-up: ten buttons and
    // nothing else.
    QTest::newRow("welcome text") << u"welcome"_s << left + right;
    QTest::newRow("notebook") << u"notebook"_s << left + QStringList{u"notiz0"_s} + right;
    // These are object names, which differ in case from the members liste1, bild6 and bild1.
    QTest::newRow("phone book") << u"phone book"_s
                                << left + QStringList{u"Liste1"_s, u"Bild6"_s, u"Bild1"_s} + right;
    QTest::newRow("entry panel covers the small buttons")
        << u"entry panel"_s
        << left + QStringList{u"Liste1"_s, u"tn0"_s, u"tn1"_s, u"tweg"_s, u"thinzu"_s} + right;
    QTest::newRow("country list") << u"country list"_s << left + QStringList{u"ausl"_s} + right;
    // A call started from the welcome text brings up the notebook, hence the same chain as in the
    // notebook row.
    QTest::newRow("during a call") << u"call"_s << left + QStringList{u"notiz0"_s} + right;
}

void KeyboardTest::tabChain()
{
    QFETCH(QString, state);
    QFETCH(QStringList, chain);
    Window w;
    activate(w);
    enter(w, state);

    // From the first button once round, forwards and then backwards.
    w->ui().button(1)->setFocus(Qt::TabFocusReason);
    QStringList forwards{focusName()};
    // One Tab for each control leads back to the start: ten controls give eleven names, the first
    // and the last both t1. A control too many or too few shifts the rest of the list.
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forwards << focusName();
    }
    QCOMPARE(forwards, chain + QStringList{chain.first()});

    // The forward round ended on the first button, so the way back starts there too.
    QStringList backwards{focusName()};
    for (qsizetype i = 0; i < chain.size(); ++i) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still held.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backwards << focusName();
    }
    // Backwards the names come as t1, t10 and so on down to t2, t1. Reversed, they must equal the
    // forward list.
    std::reverse(backwards.begin(), backwards.end());
    QCOMPARE(backwards, chain + QStringList{chain.first()});
}

void KeyboardTest::focusAfterAClick_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("focus");
    // What each press leaves with the focus, from the notebook and from the phone-book list.
    for (int button = 1; button <= 9; ++button) {
        // Only button 6 leads from the notebook to the list; the other presses leave the focus in
        // the notebook or bring it back there.
        const QString fromNotebook = button == 6 ? u"Liste1"_s : u"notiz0"_s;
        // From the phone book, buttons 7 and 8 move the focus to the notebook. The others leave it
        // on the list, even button 5, which shows the countries.
        const QString fromList = button >= 7 && button <= 8 ? u"notiz0"_s : u"Liste1"_s;
        QTest::addRow("notebook, t%d", button) << 7 << button << fromNotebook;
        QTest::addRow("phone book, t%d", button) << 6 << button << fromList;
    }
}

void KeyboardTest::focusAfterAClick()
{
    QFETCH(int, before);
    QFETCH(int, button);
    QFETCH(QString, focus);
    Window w;
    activate(w);
    press(*w.w, before);
    press(*w.w, button);
    QCOMPARE(focusName(), focus);
}

void KeyboardTest::focusAfterTheSmallButtons()
{
    Window w;
    activate(w);
    press(*w.w, 6);
    press(w->ui().bild1);
    QCOMPARE(focusName(), u"tn0"_s);
    // The list starts empty, so an entry is stored first; otherwise there would be no row 0 to
    // select for bild6 below.
    w->ui().tn[0]->setText(u"Anna"_s);
    press(w->ui().thinzu);
    QCOMPARE(focusName(), u"Liste1"_s);
    selectRow(*w->ui().liste1, 0);
    press(w->ui().bild6);
    QCOMPARE(focusName(), u"Liste1"_s);
}

void KeyboardTest::keysPressAButton_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("key");
    for (int button = 1; button <= 8; ++button) {
        QTest::addRow("Space on t%d", button) << button << int(Qt::Key_Space);
        QTest::addRow("Enter on t%d", button) << button << int(Qt::Key_Return);
    }
    // The keypad's Enter has its own key code in Qt, apart from Key_Return, so it needs a row of
    // its own.
    QTest::addRow("keypad Enter on t5") << 5 << int(Qt::Key_Enter);
}

void KeyboardTest::keysPressAButton()
{
    QFETCH(int, button);
    QFETCH(int, key);
    // The same press by mouse and by key, from the phone book, leaves the same window.
    Window clicked;
    // This window is the measure for the other one, so the rows need no expected values. It gets
    // no key events and is therefore not activated.
    press(*clicked.w, 6);
    press(*clicked.w, button);

    Window keyed;
    activate(keyed);
    press(*keyed.w, 6);
    keyed->ui().button(button)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    // A press can change the lamps, the view, the zone, the call and the call button's caption, so
    // all five are compared.
    QCOMPARE(lamps(*keyed), lamps(*clicked));
    QCOMPARE(seenView(*keyed), seenView(*clicked));
    QCOMPARE(keyed->session().zone(), clicked->session().zone());
    QCOMPARE(keyed->session().gespraech(), clicked->session().gespraech());
    QCOMPARE(keyed->ui().button(8)->caption(), clicked->ui().button(8)->caption());
}

void KeyboardTest::enterInTheCountryList()
{
    Window w;
    activate(w);
    press(*w.w, 5);
    w->ui().ausl->setFocus(Qt::TabFocusReason);
    // Three Downs from row 0 end on list row 3. The list counts from 0 and the table from 1, so
    // the country expected below is row(4).
    w->ui().ausl->setCurrentRow(0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->ui().ausl, Qt::Key_Down);
    QCOMPARE(w->ui().n2->text(), QString()); // the highlight alone picks nothing
    QTest::keyClick(w->ui().ausl, Qt::Key_Return);
    const countries::Land &land = w->session().laender().row(4);
    QCOMPARE(w->ui().n2->text(), land.vorwahl);
    // The value depends on the time of day, so it is worked out with the window's own clock and
    // not the system's.
    QCOMPARE(w->session().sek(), countries::selectedSek(land, w.clock.now()));
}

void KeyboardTest::enterInThePhoneBook()
{
    Window w;
    activate(w);
    press(*w.w, 6);
    // Stored against the alphabet on purpose: row 1 of the sorted list is Berta with 0301, while
    // in the order of storing it would be Anna with 0402.
    for (const auto &[name, number] : {std::pair{u"Berta"_s, u"0301"_s}, {u"Anna"_s, u"0402"_s}}) {
        press(w->ui().bild1);
        w->ui().tn[0]->setText(name);
        w->ui().tn[1]->setText(number);
        press(w->ui().thinzu);
    }
    w->ui().liste1->setFocus(Qt::TabFocusReason);
    selectRow(*w->ui().liste1, 0);
    QTest::keyClick(w->ui().liste1, Qt::Key_Down);
    QTest::keyClick(w->ui().liste1, Qt::Key_Return);
    QCOMPARE(w->ui().n2->text(), u"0301"_s); // Berta, the second row
}

void KeyboardTest::storingChoosesTheNewEntry()
{
    Window w;
    activate(w);
    press(*w.w, 6);
    // Each name sorts before those already stored, so each new entry takes row 0 and pushes the
    // earlier ones down. A choice that stayed with the earlier entry would show the wrong name.
    for (const auto &[name, number] :
         {std::pair{u"Zoe"_s, u"0301"_s}, {u"Berta"_s, u"0402"_s}, {u"Anna"_s, u"0503"_s}}) {
        press(w->ui().bild1);
        w->ui().tn[0]->setText(name);
        w->ui().tn[1]->setText(number);
        w->ui().thinzu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->ui().thinzu, Qt::Key_Space);
        // The new entry has the focus, chosen, at its sorted place.
        QCOMPARE(focusName(), u"Liste1"_s);
        const QModelIndex current = w->ui().liste1->currentIndex();
        QVERIFY(current.isValid());
        QCOMPARE(current.data().toString(), name);
        QVERIFY(w->ui().liste1->selectionModel()->isSelected(current));
        // Return follows with no arrow key between, so it can only pick the right number if
        // storing has already chosen the new entry.
        QTest::keyClick(w->ui().liste1, Qt::Key_Return);
        QCOMPARE(w->ui().n2->text(), number);
    }
    QCOMPARE(w->ui().liste1->currentIndex().row(), 0); // Anna, above Berta and Zoe
}

void KeyboardTest::typingIntoTheCoveredNotebook_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    // True where the key must uncover the notebook. Tab carries a text as well, so having a text
    // is not enough to tell the two cases apart.
    QTest::addColumn<bool>("shown");
    QTest::newRow("a letter") << int(Qt::Key_A) << u"a"_s << true;
    QTest::newRow("an umlaut") << int(Qt::Key_Adiaeresis) << u"ä"_s << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << u"\r"_s << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << u"\b"_s << true;
    QTest::newRow("Tab moves on") << int(Qt::Key_Tab) << u"\t"_s << false;
    QTest::newRow("an arrow moves the caret only") << int(Qt::Key_Down) << QString() << false;
}

void KeyboardTest::typingIntoTheCoveredNotebook()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    Window w;
    activate(w);
    // At start-up the welcome text covers the notebook, which has the focus.
    QVERIFY(w->ui().notiz2->isVisible());
    QCOMPARE(focusName(), u"notiz0"_s);
    const QString before = w->ui().notiz0->text();
    // sendKeyEvent takes the text separately from the key. The umlaut, and the arrow that carries
    // no text, can so be given exactly.
    QTest::sendKeyEvent(QTest::Click, w->ui().notiz0, Qt::Key(key), text, Qt::NoModifier);
    QCOMPARE(w->ui().notiz2->isVisible(), !shown);
    // As "Notizen" would: its lamp alone lit among the mode lamps.
    if (shown)
        QCOMPARE(lamps(*w), u"DDDDDDL"_s);
    else
        QCOMPARE(lamps(*w), u"LDDDDDD"_s);
    // What was typed went in, and is seen.
    if (text.size() == 1 && text.at(0).isLetter())
        QVERIFY(w->ui().notiz0->text().contains(text));
    // Only the arrow row gets here. For Tab the view and the lamps are checked, but not the text.
    if (!shown && key != Qt::Key_Tab)
        QCOMPARE(w->ui().notiz0->text(), before);
}

void KeyboardTest::ctrlQEndsAsBeendenDoes()
{
    Window w;
    activate(w);
    // The spy must be connected before the key is sent, as the signal comes while keyClick is
    // still running.
    QSignalSpy finished(w.w.get(), &Telgeb::finished);
    press(*w.w, 8); // a running call is ended and logged first
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!w->session().gespraech());
    QVERIFY(w->ui().notiz0->text().contains(u"Ende: "_s));
}

void KeyboardTest::f1OpensInfoAndEscapeCloses()
{
    Window w;
    activate(w);
    // The second round shows that the window can be opened again after it was closed, and tries
    // Escape from another button.
    for (int round = 0; round < 2; ++round) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        info::InfoWindow *info = infoWindowOf(*w);
        QVERIFY(info && info->isVisible());
        QCOMPARE(info->currentPage(), 1);
        // The window system may activate a window late, and until then focusWidget() does not name
        // a control of this one.
        QVERIFY(QTest::qWaitForWindowActive(info));
        // The page is read with the "weiter" that has the focus.
        QCOMPARE(QApplication::focusWidget(), info->findChild<ui::PictureButton *>(u"Bild5"_s));
        if (round == 1) {
            QTest::keyClick(info->findChild<ui::PictureButton *>(u"Bild5"_s), Qt::Key_Space);
            QCOMPARE(QApplication::focusWidget(), info->findChild<ui::PictureButton *>(u"t2"_s));
        }
        // The QPointer turns null when the window is destroyed, which may take another run of the
        // event loop; info must not be used after that.
        QPointer<info::InfoWindow> closing = info;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!closing);
        // The next F1 goes to the focus widget, so the main window must be active again before the
        // round ends.
        QTRY_VERIFY(w->isActiveWindow());
    }
}

void KeyboardTest::programKeysInEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("the info window") << u"info"_s;
    QTest::newRow("the call overview") << u"overview"_s;
}

void KeyboardTest::programKeysInEveryWindow()
{
    QFETCH(QString, window);
    Window w;
    activate(w);
    QWidget *other = nullptr;
    if (window == u"info") {
        w->infozeigen();
        other = infoWindowOf(*w);
    } else {
        w->openOverview();
        other = w->findChild<overview::CallOverview *>();
    }
    QVERIFY(other);
    QApplication::setActiveWindow(other);
    QVERIFY(QTest::qWaitForWindowActive(other));
    // A window may have no focused child; the keys then go to the window itself.
    QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : other;
    QCOMPARE(keys->window(), other);

    QTest::keyClick(keys, Qt::Key_F1);
    QVERIFY(infoWindowOf(*w) && infoWindowOf(*w)->isVisible());

    QSignalSpy finished(w.w.get(), &Telgeb::finished);
    // F1 may have put the info window in front, so the receiver is looked up again. It must not be
    // the main window, or Ctrl+Q would prove nothing about the others.
    keys = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QVERIFY(keys && keys->window() != w.w.get());
    QTest::keyClick(keys, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(finished.count(), 1);
}

void KeyboardTest::arrowsMoveWithinTheZoneGroup_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("Down from City") << 1 << int(Qt::Key_Down) << u"t2"_s;
    QTest::newRow("Right from City") << 1 << int(Qt::Key_Right) << u"t2"_s;
    QTest::newRow("Up from Fern") << 4 << int(Qt::Key_Up) << u"t3"_s;
    QTest::newRow("Left from Fern") << 4 << int(Qt::Key_Left) << u"t3"_s;
    QTest::newRow("Down from Fern to Ausland") << 4 << int(Qt::Key_Down) << u"t5"_s;
    QTest::newRow("Up at City stays") << 1 << int(Qt::Key_Up) << u"t1"_s;
    // The group ends here: the focus neither wraps round to t1 nor goes on to t6.
    QTest::newRow("Down at Ausland stays in the group") << 5 << int(Qt::Key_Down) << u"t5"_s;
    QTest::newRow("Down on Telefonbuch is no group") << 6 << int(Qt::Key_Down) << u"t6"_s;
}

void KeyboardTest::arrowsMoveWithinTheZoneGroup()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    Window w;
    activate(w);
    w->ui().button(from)->setFocus(Qt::TabFocusReason);
    const QString lampsBefore = lamps(*w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(focusName(), to);
    // Only the focus moves; Space chooses.
    QCOMPARE(lamps(*w), lampsBefore);
    // A new window is in zone 1, and it must stay there even when the arrows start from t4 or t5.
    QCOMPARE(w->session().zone(), 1);
    // The number is cut from the expected name: "t3" gives 3, hence button(3).
    QVERIFY(w->ui().button(to.mid(1).toInt())->label()->showsFocusMark());
}

void KeyboardTest::keysStayOnTheFilledCountryRows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // Row 219, Zypern, is the last filled one. End must stop there and not on the empty rows that
    // follow it.
    QTest::newRow("End") << 0 << int(Qt::Key_End) << 219;
    QTest::newRow("Down from Zypern") << 219 << int(Qt::Key_Down) << 219;
    QTest::newRow("Down before Zypern") << 218 << int(Qt::Key_Down) << 219;
    QTest::newRow("Page Down near the end") << 210 << int(Qt::Key_PageDown) << 219;
    QTest::newRow("Down in the middle") << 100 << int(Qt::Key_Down) << 101;
    QTest::newRow("Home") << 219 << int(Qt::Key_Home) << 0;
}

void KeyboardTest::keysStayOnTheFilledCountryRows()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    Window w;
    activate(w);
    press(*w.w, 5);
    QListWidget *ausl = w->ui().ausl;
    ausl->setFocus(Qt::TabFocusReason);
    ausl->setCurrentRow(from);
    QTest::keyClick(ausl, Qt::Key(key));
    QCOMPARE(ausl->currentRow(), to);
    QVERIFY(!ausl->currentItem()->text().isEmpty());
    // The ten empty rows are still there, and the mouse still reaches them.
    QCOMPARE(ausl->count(), countries::CountryTable::rowCount);
    // Row 225 is one of the empty rows. The limit holds for keys only, and a click there still
    // sets the session's sek.
    clickRow(*ausl, 225);
    QCOMPARE(ausl->currentRow(), 225);
    QCOMPARE(w->session().sek(), 2);
}

void KeyboardTest::deleteRemovesTheChosenEntry()
{
    Window w;
    activate(w);
    storeEntry(w, u"Berta"_s, u"0301"_s);
    storeEntry(w, u"Anna"_s, u"0402"_s);
    QListView *liste1 = w->ui().liste1;
    liste1->setFocus(Qt::TabFocusReason);
    // The list is sorted, so Berta stands in row 1 although she was stored first.
    selectRow(*liste1, 1); // Berta
    QTest::keyClick(liste1, Qt::Key_Delete);
    QCOMPARE(rowTexts(*liste1), QStringList{u"Anna"_s});
    // The book is checked besides the list, since a row could vanish from view while its entry
    // stayed stored.
    QCOMPARE(w->session().buch().buchnamen().count(u"Berta"_s), 0);
    // With nothing chosen, Delete removes nothing.
    QTest::keyClick(liste1, Qt::Key_Delete);
    QCOMPARE(rowTexts(*liste1), QStringList{u"Anna"_s});
}

void KeyboardTest::entryPanelOffersItsTextToReplace()
{
    Window w;
    activate(w);
    storeEntry(w, u"Anna"_s, u"0301"_s);
    press(w->ui().bild1);
    QLineEdit *name = w->ui().tn[0];
    QCOMPARE(QApplication::focusWidget(), name);
    // The panel keeps the last name; typing replaces it, End keeps it.
    QCOMPARE(name->text(), u"Anna"_s);
    // The whole name is selected, so the first letter typed replaces it: "Bert" and not
    // "AnnaBert".
    QCOMPARE(name->selectedText(), u"Anna"_s);
    QTest::keyClicks(name, u"Bert"_s);
    QCOMPARE(name->text(), u"Bert"_s);

    press(w->ui().thinzu);
    press(w->ui().bild1);
    // End drops the selection and puts the caret behind "Bert", so the next letter is added and
    // gives "Berta". Without it only "a" would be left.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, u"a"_s);
    QCOMPARE(name->text(), u"Berta"_s);
}

void KeyboardTest::failedSaveBoxLeftByEscapeTriesAgain_data()
{
    QTest::addColumn<bool>("closedByFrame");
    QTest::newRow("Escape") << false;
    QTest::newRow("the window's close button") << true;
}

void KeyboardTest::failedSaveBoxLeftByEscapeTriesAgain()
{
    QFETCH(bool, closedByFrame);
    MessageBoxDialogs dialogs;
    // Stays false if no message box was up when the queued call ran, so the test cannot pass
    // without having answered one.
    bool seen = false;
    // Answered from inside the box's own event loop, once it is up.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            seen = box != nullptr;
            if (!box)
                return;
            if (closedByFrame)
                box->close();
            else
                QTest::keyClick(box, Qt::Key_Escape);
            // Escape must not have been taken for the discarding button: the box is done.
            if (box->isVisible())
                box->done(QMessageBox::NoButton);
        },
        Qt::QueuedConnection);
    // Blocks until the box is closed, so the answer had to be queued beforehand. The lambda refers
    // to locals of this function, which are still alive while it runs in here.
    const Dialogs::SaveChoice choice = dialogs.saveFailed(nullptr, u"nichts gespeichert"_s);
    QVERIFY(seen);
    QCOMPARE(choice, Dialogs::SaveChoice::retry);
}

// Supplies main() with the application object that windows and focus need. The moc output is
// included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
