/*
 * Drives the phone book and the notebook through the main window by pressing buttons, choosing
 * rows and typing, then checks the widgets, the session and in places the files. Entries are kept
 * in the order they were stored, while the list shows them sorted by name, so a row number is not
 * an entry's index. Choosing a row looks its name up and puts the number into n2. Each test has a
 * Window of its own, and those that restart it check that the state survives being written and
 * read back.
 */
#include "support/window.h"

#include "store/datafiles.h"
#include "ui/panel.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

// The phone book and the notebook through the window.
class BookWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function, so the locale is in place before a Window is
    // built.
    void init() { QLocale::setDefault(german()); }

    void storeAndLookUp();
    void listIsSortedEntriesKeepTheirOrder();
    void sameNameTwice();
    void emptyFieldsAndRepeatedStore();
    void removeTheOnlyEntryAndRestart();
    void removeInTheMiddleAndRestart();
    void removeWithoutSelectionDoesNothing();
    void entryPanelStaysOpenUnderOtherViews();
    void the502ndEntryIsRefused();
    void notizenFromThePhoneBook();
    void notizenFromTheCountryListKeepsPrefixAndUnit();
    void notizenDuringACallChangesNoMetering();
    void typedTextStaysWhereItWasTyped();
    void notebookSurvivesARestart();
};

static QStringList rows(const Telgeb &w)
{
    return rowTexts(*w.ui().liste1);
}

// Gives -1 for a name that is not listed, and the first row when a name occurs more than once.
static int rowOf(const Telgeb &w, const QString &name)
{
    return int(rows(w).indexOf(name));
}

// The call inside picks the overload that takes the list itself, so this does not call itself.
static void clickRow(Telgeb &w, int row)
{
    clickRow(*w.ui().liste1, row);
}

void BookWindowTest::storeAndLookUp()
{
    Window w;
    press(*w.w, 6);
    press(w->ui().bild1);
    QVERIFY(!w->ui().bild3->isHidden());
    // The open entry panel takes its room from the list: 2370 twips now, 3150 once storing has
    // closed the panel, a difference of 780.
    QCOMPARE(ui::twipsHeight(w->ui().liste1), 2370);
    QCOMPARE(w.w->focusWidget(), w->ui().tn[0]);
    w->ui().tn[0]->setText(QStringLiteral("Müller"));
    QTest::keyClicks(w->ui().tn[1], QStringLiteral("0221 / 12 34"));
    press(w->ui().thinzu);
    QVERIFY(w->ui().bild3->isHidden());
    QCOMPARE(ui::twipsHeight(w->ui().liste1), 3150);
    // Storing closes the panel but leaves its fields filled; emptyFieldsAndRepeatedStore() relies
    // on this.
    QCOMPARE(w->ui().tn[0]->text(), QStringLiteral("Müller"));
    clickRow(*w.w, 0);
    QCOMPARE(w->ui().n2->text(), QStringLiteral("0221 / 12 34"));
}

void BookWindowTest::listIsSortedEntriesKeepTheirOrder()
{
    Window w;
    storeEntry(w, QStringLiteral("Zoe"), QStringLiteral("1"));
    storeEntry(w, QStringLiteral("Anna"), QStringLiteral("2"));
    storeEntry(w, QStringLiteral("Ärger"), QStringLiteral("3"));
    storeEntry(w, QStringLiteral("anton"), QStringLiteral("4"));
    // Case is ignored and Ä sorts among the A's. Plain character codes would give Anna, Zoe,
    // anton, Ärger.
    QCOMPARE(rows(*w), QStringList({QStringLiteral("Anna"), QStringLiteral("anton"),
                                    QStringLiteral("Ärger"), QStringLiteral("Zoe")}));
    // buchletzt is the index of the last entry, not a count: four entries give 3.
    QCOMPARE(w->ui().liste1->model()->rowCount(), w->session().buch().buchletzt() + 1);
    w->beenden();
    QFile names(QDir(w.path()).filePath(store::DataFiles::telbucha));
    QVERIFY(names.open(QIODevice::ReadOnly));
    // The file keeps the order of storing. Ä is the single byte C4; the escape ends there because
    // the r after it is no hex digit.
    QCOMPARE(names.readAll(), QByteArray("\"Zoe\"\r\n\"Anna\"\r\n\"\xC4rger\"\r\n\"anton\"\r\n"));
}

void BookWindowTest::sameNameTwice()
{
    Window w;
    storeEntry(w, QStringLiteral("Meier"), QStringLiteral("1"));
    storeEntry(w, QStringLiteral("Meier"), QStringLiteral("2"));
    clickRow(*w.w, 0);
    // The lookup goes by name, so both rows show the number stored last.
    QCOMPARE(w->ui().n2->text(), QStringLiteral("2"));
    clickRow(*w.w, 1);
    QCOMPARE(w->ui().n2->text(), QStringLiteral("2"));
    // Removal takes the same entry the lookup finds: "2" goes, and the remaining row shows "1"
    // when chosen. Until then n2 keeps its old text and no row is selected.
    press(w->ui().bild6);
    QCOMPARE(w->ui().liste1->model()->rowCount(), 1);
    QCOMPARE(w->ui().n2->text(), QStringLiteral("2"));
    QVERIFY(!w->ui().liste1->selectionModel()->hasSelection());
    clickRow(*w.w, 0);
    QCOMPARE(w->ui().n2->text(), QStringLiteral("1"));
}

void BookWindowTest::emptyFieldsAndRepeatedStore()
{
    Window w;
    storeEntry(w, QStringLiteral("Otto"), QStringLiteral("5"));
    storeEntry(w, QString(), QString());
    QCOMPARE(rows(*w).first(), QString());
    // A marker, so that the empty text below proves choosing the row really wrote to n2.
    w->ui().n2->setText(QStringLiteral("x"));
    clickRow(*w.w, 0);
    QCOMPARE(w->ui().n2->text(), QString());
    // The fields keep their text, so storing again adds the same entry once more.
    storeEntry(w, QStringLiteral("Otto"), QStringLiteral("5"));
    // Nothing is typed this time: the panel is opened and stored with what the fields still hold,
    // which makes the third Otto and the fourth entry.
    press(w->ui().bild1);
    press(w->ui().thinzu);
    QCOMPARE(rows(*w), QStringList({QString(), QStringLiteral("Otto"), QStringLiteral("Otto"),
                                    QStringLiteral("Otto")}));
    QCOMPARE(w->session().buch().buchletzt(), 3);
}

void BookWindowTest::removeTheOnlyEntryAndRestart()
{
    Window w;
    storeEntry(w, QStringLiteral("Anna"), QStringLiteral("1"));
    clickRow(*w.w, 0);
    press(w->ui().bild6);
    QCOMPARE(w->ui().liste1->model()->rowCount(), 0);
    // -1 stands for an empty book, and it must come back as -1 after the restart too.
    QCOMPARE(w->session().buch().buchletzt(), -1);
    w.restart();
    QCOMPARE(w->ui().liste1->model()->rowCount(), 0);
    QCOMPARE(w->session().buch().buchletzt(), -1);
}

void BookWindowTest::removeInTheMiddleAndRestart()
{
    Window w;
    storeEntry(w, QStringLiteral("Berta"), QStringLiteral("2"));
    storeEntry(w, QStringLiteral("Anna"), QStringLiteral("1"));
    storeEntry(w, QStringLiteral("Carl"), QStringLiteral("3"));
    // Berta was stored first, as entry 0, but is shown in row 1 after Anna. Using the row as an
    // index would remove Anna, who is entry 1.
    clickRow(*w.w, rowOf(*w, QStringLiteral("Berta")));
    press(w->ui().bild1);
    press(w->ui().tweg); // the entry panel's "entfernen" does the same as the one under the list
    w.restart();
    // Names and numbers are stored in separate files, so the numbers are checked as well: removing
    // from only one of them would shift the pairs.
    QCOMPARE(rows(*w), QStringList({QStringLiteral("Anna"), QStringLiteral("Carl")}));
    clickRow(*w.w, 0);
    QCOMPARE(w->ui().n2->text(), QStringLiteral("1"));
    clickRow(*w.w, 1);
    QCOMPARE(w->ui().n2->text(), QStringLiteral("3"));
}

void BookWindowTest::removeWithoutSelectionDoesNothing()
{
    Window w;
    storeEntry(w, QStringLiteral("Anna"), QStringLiteral("1"));
    // Storing chooses the new entry; without a chosen row nothing is removed.
    const QModelIndex chosen = w->ui().liste1->currentIndex();
    QVERIFY(chosen.isValid() && w->ui().liste1->selectionModel()->isSelected(chosen));
    // clearSelection() leaves the current index as it is, so removal has to go by the selection
    // and not by the current row.
    w->ui().liste1->clearSelection();
    press(w->ui().bild6);
    press(w->ui().bild1);
    // Both remove buttons are tried, the one under the list and the one in the entry panel.
    press(w->ui().tweg);
    QCOMPARE(w->ui().liste1->model()->rowCount(), 1);
    QCOMPARE(w->session().buch().buchletzt(), 0);
}

void BookWindowTest::entryPanelStaysOpenUnderOtherViews()
{
    Window w;
    press(*w.w, 6);
    press(w->ui().bild1);
    // A half-typed entry must survive a visit to the notebook and to the country list.
    w->ui().tn[0]->setText(QStringLiteral("Halb"));
    press(*w.w, 7);
    press(*w.w, 5);
    press(*w.w, 6);
    QVERIFY(!w->ui().bild3->isHidden());
    QCOMPARE(w->ui().tn[0]->text(), QStringLiteral("Halb"));
}

void BookWindowTest::the502ndEntryIsRefused()
{
    TempDataDirectory dir;
    store::StoredData full;
    for (int i = 0; i < 501; ++i) {
        full.buchnamen << QStringLiteral("Name %1").arg(i);
        full.buchnummern << QString::number(i);
    }
    // The last index, which has to agree with the lists: 501 entries run from 0 to 500.
    full.buchletzt = 500;
    // save() returns the failures, so an empty list means the full book is on disk before the
    // window opens.
    QVERIFY(store::DataFiles(dir.path()).save(full).isEmpty());
    Window w(dir.path());
    QCOMPARE(w->ui().liste1->model()->rowCount(), 501);
    storeEntry(w, QStringLiteral("Zuviel"), QStringLiteral("9"));
    QCOMPARE(w->ui().liste1->model()->rowCount(), 501);
    QCOMPARE(w->session().buch().buchletzt(), 500);
    QCOMPARE(w.dialogs.informed.size(), 1);
    QVERIFY(w.dialogs.informed.first().contains(QStringLiteral("501")));
    // Unlike a successful store, a refused one leaves the panel open with the typed name, so the
    // input is not lost.
    QVERIFY(!w->ui().bild3->isHidden());
    QCOMPARE(w->ui().tn[0]->text(), QStringLiteral("Zuviel"));
}

void BookWindowTest::notizenFromThePhoneBook()
{
    Window w;
    press(*w.w, 6);
    press(w->ui().bild1);
    press(*w.w, 7);
    // The entry panel was left open, yet the phone book's own buttons must go when the notebook
    // comes up.
    QVERIFY(w->ui().bild1->isHidden());
    QVERIFY(w->ui().bild6->isHidden());
    QCOMPARE(ui::twipsHeight(w->ui().liste1), 3345);
    QCOMPARE(seenView(*w), QStringLiteral("notebook"));
    QCOMPARE(w.w->focusWidget(), w->ui().notiz0);
}

void BookWindowTest::notizenFromTheCountryListKeepsPrefixAndUnit()
{
    Window w;
    press(*w.w, 5);
    w->countryChosen(0);
    press(*w.w, 7);
    // Choosing the country set the prefix 0020 and a unit of 6 seconds; changing the view must
    // reset neither.
    QCOMPARE(w->ui().n2->text(), QStringLiteral("0020"));
    QCOMPARE(w->session().sek(), 6);
    QCOMPARE(seenView(*w), QStringLiteral("notebook"));
}

void BookWindowTest::notizenDuringACallChangesNoMetering()
{
    Window w;
    press(*w.w, 8);
    w.clock.advance(1000);
    w->meterTick();
    press(*w.w, 7);
    QVERIFY(w->session().gespraech());
    QVERIFY(w->ui().zeit2->isActive());
    // One second into the call the first unit is still running, so the counter stays at 1 and the
    // cost at 0.12.
    QCOMPARE(w->session().meter().zaehler(), 1);
    QCOMPARE(w->session().kosten(), 0.12);
    QVERIFY(!w->ui().rahm->isHidden());
}

void BookWindowTest::typedTextStaysWhereItWasTyped()
{
    Window w;
    press(*w.w, 7);
    // textCursor() returns a copy, so moving it has no effect until setTextCursor() hands it back.
    QTextCursor cursor = w->ui().notiz0->textCursor();
    // Position 4 lies after "Noti"; the two typed letters move the caret to 6, which is checked
    // after switching views.
    cursor.setPosition(4);
    w->ui().notiz0->setTextCursor(cursor);
    QTest::keyClicks(w->ui().notiz0, QStringLiteral("XY"));
    press(*w.w, 6);
    press(*w.w, 7);
    // Notizen leaves the caret where it was.
    QCOMPARE(w->ui().notiz0->textCursor().position(), 6);
    press(*w.w, 8);
    // The call's start line goes to the end of the notebook, not to the caret in the middle of the
    // first word.
    QCOMPARE(w->ui().notiz0->toPlainText(),
             QStringLiteral("NotiXYzbuch\n\nStart: 06.3.96  10:00\n"));
}

void BookWindowTest::notebookSurvivesARestart()
{
    Window w;
    press(*w.w, 7);
    QTest::keyClicks(w->ui().notiz0, QStringLiteral("Zahnarzt, Dienstag"));
    w.restart();
    // The last line break was not typed; opening the window again adds it after the stored text.
    QCOMPARE(w->ui().notiz0->toPlainText(), QStringLiteral("Notizbuch\n\nZahnarzt, Dienstag\n"));
}

// Real widgets, focus and key events need a QApplication, which this macro creates.
QTEST_MAIN(BookWindowTest)
#include "tst_bookwindow.moc"
