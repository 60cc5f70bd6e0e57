#include "windowfixture.h"

#include "store/datafiles.h"
#include "ui/panel.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

// The phone book and the notebook through the window.
class BookWindowTest : public QObject
{
    Q_OBJECT

private slots:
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

static void storeEntry(Window &w, const QString &name, const QString &number)
{
    press(*w.w, 6);
    press(w->bild1());
    w->tn(0)->setText(name);
    w->tn(1)->setText(number);
    press(w->thinzu());
}

static QStringList rows(const Telgeb &w)
{
    QStringList list;
    for (int i = 0; i < w.liste1()->count(); ++i)
        list << w.liste1()->item(i)->text();
    return list;
}

static int rowOf(const Telgeb &w, const QString &name)
{
    return int(rows(w).indexOf(name));
}

static void clickRow(Telgeb &w, int row)
{
    QListWidgetItem *item = w.liste1()->item(row);
    QVERIFY(item);
    QTest::mouseClick(w.liste1()->viewport(), Qt::LeftButton, {},
                      w.liste1()->visualItemRect(item).center());
}

void BookWindowTest::storeAndLookUp()
{
    Window w;
    press(*w.w, 6);
    press(w->bild1());
    QVERIFY(!w->bild3()->isHidden());
    QCOMPARE(ui::twipsHeight(w->liste1()), 2370);
    QCOMPARE(w.w->focusWidget(), w->tn(0));
    w->tn(0)->setText(QStringLiteral("Müller"));
    QTest::keyClicks(w->tn(1), QStringLiteral("0221 / 12 34"));
    press(w->thinzu());
    QVERIFY(w->bild3()->isHidden());
    QCOMPARE(ui::twipsHeight(w->liste1()), 3150);
    QCOMPARE(w->tn(0)->text(), QStringLiteral("Müller"));
    clickRow(*w.w, 0);
    QCOMPARE(w->n2()->text(), QStringLiteral("0221 / 12 34"));
}

void BookWindowTest::listIsSortedEntriesKeepTheirOrder()
{
    Window w;
    storeEntry(w, QStringLiteral("Zoe"), QStringLiteral("1"));
    storeEntry(w, QStringLiteral("Anna"), QStringLiteral("2"));
    storeEntry(w, QStringLiteral("Ärger"), QStringLiteral("3"));
    storeEntry(w, QStringLiteral("anton"), QStringLiteral("4"));
    QCOMPARE(rows(*w), QStringList({QStringLiteral("Anna"), QStringLiteral("anton"),
                                    QStringLiteral("Ärger"), QStringLiteral("Zoe")}));
    QCOMPARE(w->liste1()->count(), w->telefonbuch().buchletzt() + 1);
    w->beenden();
    QFile names(QDir(w.path()).filePath(store::DataFiles::telbucha));
    QVERIFY(names.open(QIODevice::ReadOnly));
    QCOMPARE(names.readAll(), QByteArray("\"Zoe\"\r\n\"Anna\"\r\n\"\xC4rger\"\r\n\"anton\"\r\n"));
}

void BookWindowTest::sameNameTwice()
{
    Window w;
    storeEntry(w, QStringLiteral("Meier"), QStringLiteral("1"));
    storeEntry(w, QStringLiteral("Meier"), QStringLiteral("2"));
    clickRow(*w.w, 0);
    QCOMPARE(w->n2()->text(), QStringLiteral("2"));
    clickRow(*w.w, 1);
    QCOMPARE(w->n2()->text(), QStringLiteral("2"));
    press(w->bild6());
    QCOMPARE(w->liste1()->count(), 1);
    QCOMPARE(w->n2()->text(), QStringLiteral("2"));
    QVERIFY(w->liste1()->selectedItems().isEmpty());
    clickRow(*w.w, 0);
    QCOMPARE(w->n2()->text(), QStringLiteral("1"));
}

void BookWindowTest::emptyFieldsAndRepeatedStore()
{
    Window w;
    storeEntry(w, QStringLiteral("Otto"), QStringLiteral("5"));
    storeEntry(w, QString(), QString());
    QCOMPARE(rows(*w).first(), QString());
    w->n2()->setText(QStringLiteral("x"));
    clickRow(*w.w, 0);
    QCOMPARE(w->n2()->text(), QString());
    // The fields keep their text, so storing again adds the same entry once more.
    storeEntry(w, QStringLiteral("Otto"), QStringLiteral("5"));
    press(w->bild1());
    press(w->thinzu());
    QCOMPARE(rows(*w), QStringList({QString(), QStringLiteral("Otto"), QStringLiteral("Otto"),
                                    QStringLiteral("Otto")}));
    QCOMPARE(w->telefonbuch().buchletzt(), 3);
}

void BookWindowTest::removeTheOnlyEntryAndRestart()
{
    Window w;
    storeEntry(w, QStringLiteral("Anna"), QStringLiteral("1"));
    clickRow(*w.w, 0);
    press(w->bild6());
    QCOMPARE(w->liste1()->count(), 0);
    QCOMPARE(w->telefonbuch().buchletzt(), -1);
    w.restart();
    QCOMPARE(w->liste1()->count(), 0);
    QCOMPARE(w->telefonbuch().buchletzt(), -1);
}

void BookWindowTest::removeInTheMiddleAndRestart()
{
    Window w;
    storeEntry(w, QStringLiteral("Berta"), QStringLiteral("2"));
    storeEntry(w, QStringLiteral("Anna"), QStringLiteral("1"));
    storeEntry(w, QStringLiteral("Carl"), QStringLiteral("3"));
    clickRow(*w.w, rowOf(*w, QStringLiteral("Berta")));
    press(w->bild1());
    press(w->tweg()); // the entry panel's "entfernen" does the same as the one under the list
    w.restart();
    QCOMPARE(rows(*w), QStringList({QStringLiteral("Anna"), QStringLiteral("Carl")}));
    clickRow(*w.w, 0);
    QCOMPARE(w->n2()->text(), QStringLiteral("1"));
    clickRow(*w.w, 1);
    QCOMPARE(w->n2()->text(), QStringLiteral("3"));
}

void BookWindowTest::removeWithoutSelectionDoesNothing()
{
    Window w;
    storeEntry(w, QStringLiteral("Anna"), QStringLiteral("1"));
    press(w->bild6());
    press(w->bild1());
    press(w->tweg());
    QCOMPARE(w->liste1()->count(), 1);
    QCOMPARE(w->telefonbuch().buchletzt(), 0);
}

void BookWindowTest::entryPanelStaysOpenUnderOtherViews()
{
    Window w;
    press(*w.w, 6);
    press(w->bild1());
    w->tn(0)->setText(QStringLiteral("Halb"));
    press(*w.w, 7);
    press(*w.w, 5);
    press(*w.w, 6);
    QVERIFY(!w->bild3()->isHidden());
    QCOMPARE(w->tn(0)->text(), QStringLiteral("Halb"));
}

void BookWindowTest::the502ndEntryIsRefused()
{
    QTemporaryDir dir;
    store::StoredData full;
    for (int i = 0; i < 501; ++i) {
        full.buchnamen << QStringLiteral("Name %1").arg(i);
        full.buchnummern << QString::number(i);
    }
    full.buchletzt = 500;
    QVERIFY(store::DataFiles(dir.path()).save(full).isEmpty());
    Window w(dir.path());
    QCOMPARE(w->liste1()->count(), 501);
    storeEntry(w, QStringLiteral("Zuviel"), QStringLiteral("9"));
    QCOMPARE(w->liste1()->count(), 501);
    QCOMPARE(w->telefonbuch().buchletzt(), 500);
    QCOMPARE(w.dialogs.informed.size(), 1);
    QVERIFY(w.dialogs.informed.first().contains(QStringLiteral("501")));
    QVERIFY(!w->bild3()->isHidden());
    QCOMPARE(w->tn(0)->text(), QStringLiteral("Zuviel"));
}

void BookWindowTest::notizenFromThePhoneBook()
{
    Window w;
    press(*w.w, 6);
    press(w->bild1());
    press(*w.w, 7);
    QVERIFY(w->bild1()->isHidden());
    QVERIFY(w->bild6()->isHidden());
    QCOMPARE(ui::twipsHeight(w->liste1()), 3345);
    QCOMPARE(seenView(*w), QStringLiteral("notebook"));
    QCOMPARE(w.w->focusWidget(), w->notiz(0));
}

void BookWindowTest::notizenFromTheCountryListKeepsPrefixAndUnit()
{
    Window w;
    press(*w.w, 5);
    w->countryChosen(0);
    press(*w.w, 7);
    QCOMPARE(w->n2()->text(), QStringLiteral("0020"));
    QCOMPARE(w->sek(), 6);
    QCOMPARE(seenView(*w), QStringLiteral("notebook"));
}

void BookWindowTest::notizenDuringACallChangesNoMetering()
{
    Window w;
    press(*w.w, 8);
    w.clock.advance(1000);
    w->meterTick();
    press(*w.w, 7);
    QCOMPARE(w->gespraech(), 1);
    QVERIFY(w->zeit2()->isActive());
    QCOMPARE(w->zaehler(), 1);
    QCOMPARE(w->kosten(), 0.12);
    QVERIFY(!w->rahm()->isHidden());
}

void BookWindowTest::typedTextStaysWhereItWasTyped()
{
    Window w;
    press(*w.w, 7);
    QTextCursor cursor = w->notiz(0)->textCursor();
    cursor.setPosition(4);
    w->notiz(0)->setTextCursor(cursor);
    QTest::keyClicks(w->notiz(0), QStringLiteral("XY"));
    press(*w.w, 6);
    press(*w.w, 7);
    // Notizen leaves the caret where it was.
    QCOMPARE(w->notiz(0)->textCursor().position(), 6);
    press(*w.w, 8);
    QCOMPARE(w->notiz(0)->toPlainText(), QStringLiteral("NotiXYzbuch\n\nStart: 06.3.96  10:00\n"));
}

void BookWindowTest::notebookSurvivesARestart()
{
    Window w;
    press(*w.w, 7);
    QTest::keyClicks(w->notiz(0), QStringLiteral("Zahnarzt, Dienstag"));
    w.restart();
    QCOMPARE(w->notiz(0)->toPlainText(), QStringLiteral("Notizbuch\n\nZahnarzt, Dienstag\n"));
}

QTEST_MAIN(BookWindowTest)
#include "tst_bookwindow.moc"
