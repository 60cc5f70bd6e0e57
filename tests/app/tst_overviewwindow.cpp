/*
 * Opens the call overview from the main window by double click, context menu and Ctrl+G, and
 * follows metered calls from the window through the call list on disk to the table, the month bars
 * and the PDF statement. callAt plays a whole call on the test clock, and overviewOf finds the
 * overview among the window's children. Rows and closed months arrive from another thread, so a
 * test has to wait with QTRY_COMPARE or takeRows before it reads them. Where a test has its own
 * data directory, that is declared before the window so that it outlives it.
 */
#include "support/window.h"

#include "app/qttranslations.h"
#include "overview/openers.h"
#include "store/calllist.h"

#include "support/overview.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTranslator>

#include <cmath>

using namespace Qt::StringLiterals;
using overview::CallOverview;

namespace {

// Gives null when no overview exists. Looking it up afresh each time avoids holding a pointer to
// one that has been closed and deleted.
CallOverview *overviewOf(const Window &w)
{
    return w->findChild<CallOverview *>();
}

// A call from the given moment, metered a second at a time.
void callAt(Window &w, const QDateTime &start, int seconds, int button)
{
    // The time is set and ticked before anything is pressed, so the window already knows the
    // call's date. The tick after the zone button gives the unit length for that zone before the
    // call starts.
    w.clock.wall = start;
    w->clockTick();
    press(*w.w, button);
    w->clockTick();
    // Button 8 starts the call here and ends it after the loop, so callAt must be entered with no
    // call running.
    press(*w.w, 8);
    for (int s = 0; s < seconds; ++s) {
        w.clock.advance(1000);
        // The clock ticks in every fourth second only, the meter in each: 95 seconds make 24 clock
        // ticks and 95 meter ticks. The clock has to go on during the call so that a new day or
        // period is noticed.
        if (s % 4 == 0)
            w->clockTick();
        w->meterTick();
    }
    press(*w.w, 8);
}

double centsOf(const QString &amount)
{
    return std::round(german().toDouble(amount) * 100);
}

} // namespace

// The overview opened from the main window, and a month of calls seen in it and its statement.
class OverviewWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void aDoubleClickOpensIt_data();
    void aDoubleClickOpensIt();
    void theContextMenuOpensIt_data();
    void theContextMenuOpensIt();
    void ctrlGOpensItOnce();
    void theTooltipSaysSo();
    void aMonthOfCallsWithTheSameFiguresEverywhere();
    void qtsOwnDialogsSpeakGerman();
    void theWindowOpensBeforeTheRows();
};

// The values are object names, looked up with findChild in the tests. theContextMenuOpensIt uses
// the same two rows.
void OverviewWindowTest::aDoubleClickOpensIt_data()
{
    QTest::addColumn<QString>("display");
    QTest::newRow("the month's charges") << u"n4"_s;
    QTest::newRow("the since-date") << u"mona"_s;
}

void OverviewWindowTest::aDoubleClickOpensIt()
{
    QFETCH(QString, display);
    Window w;
    w->clockTick();
    QVERIFY(!overviewOf(w));
    auto *widget = w->findChild<QWidget *>(display);
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
    QVERIFY(!overviewOf(w)); // a single click does not
    QTest::mouseDClick(widget, Qt::LeftButton);
    QVERIFY(overviewOf(w));
    QVERIFY(overviewOf(w)->isVisible());
    // The overview is a child of the main window as an object, which is how overviewOf finds it,
    // yet it has to be a window of its own on the screen.
    QVERIFY(overviewOf(w)->isWindow());
    QCOMPARE(overviewOf(w)->windowTitle(), u"Gesprächsübersicht"_s);
    QCOMPARE(chooserOf(overviewOf(w))->currentText(), u"März 1996"_s);
}

void OverviewWindowTest::theContextMenuOpensIt_data()
{
    aDoubleClickOpensIt_data();
}

void OverviewWindowTest::theContextMenuOpensIt()
{
    QFETCH(QString, display);
    Window w;
    w->clockTick();
    auto *widget = w->findChild<QWidget *>(display);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            widget->mapToGlobal(QPoint(5, 5)));
    // sendEvent returns only when the event has been handled. The menu is still open afterwards,
    // so it must not be run in a way that blocks until the user chooses.
    QApplication::sendEvent(widget, &event);
    auto *menu = w->findChild<QMenu *>(u"overviewMenu"_s);
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 1);
    QVERIFY(menu->actions().first()->text().startsWith(u"Gesprächsübersicht…"_s));
    // Showing the menu must not open the overview yet; only its entry does.
    QVERIFY(!overviewOf(w));
    menu->actions().first()->trigger();
    menu->hide();
    QVERIFY(overviewOf(w) && overviewOf(w)->isVisible());
}

void OverviewWindowTest::ctrlGOpensItOnce()
{
    Window w;
    w->clockTick();
    activate(w);
    // Typing in the notebook, as most of the time.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->ui().notiz0));
    // Kept to show that Ctrl+G is taken as a shortcut and leaves nothing in the notebook, which
    // has the focus.
    const QString notebook = w->ui().notiz0->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(overviewOf(w));
    QCOMPARE(w->ui().notiz0->text(), notebook);
    w->ui().notiz0->activateWindow();
    activate(w);
    QTest::keyClick(w->ui().notiz0, Qt::Key_G, Qt::ControlModifier);
    // The second Ctrl+G has to come back to the window already open instead of adding another.
    QCOMPARE(w->findChildren<CallOverview *>().size(), 1);
    // Closed, it opens anew.
    overviewOf(w)->close();
    // A closed overview is deleted through a posted event, which has to be delivered by hand here.
    // Until then overviewOf would still find the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!overviewOf(w));
    activate(w);
    QTest::keyClick(w->ui().notiz0, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(overviewOf(w));
}

void OverviewWindowTest::theTooltipSaysSo()
{
    Window w;
    w->clockTick();
    for (QWidget *display :
         {static_cast<QWidget *>(w->ui().n4), static_cast<QWidget *>(w->ui().mona)}) {
        // Sent directly, so the test does not have to wait for the mouse to rest on the display.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), display->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(display, &event);
        auto *tip = w->findChild<widgets::MonthChartTip *>();
        QVERIFY(tip && tip->isVisible());
        QVERIFY2(tip->accessibleDescription().endsWith(
                     u". Gesprächsübersicht: Doppelklick, Kontextmenü oder Strg+G"_s),
                 qPrintable(tip->accessibleDescription()));
        QVERIFY(display->accessibleDescription().endsWith(overview::openingHint()));
        // Hidden again so that the visibility check for the second display cannot be met by the
        // tip of the first.
        tip->hide();
    }
}

void OverviewWindowTest::aMonthOfCallsWithTheSameFiguresEverywhere()
{
    TempDataDirectory dir;
    Window w(dir.path());
    // December 2026 runs from its first day.
    w.clock.wall = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
    w->clockTick();
    w.clock.advance(1000);
    w->clockTick();
    callAt(w, QDateTime(QDate(2026, 12, 1), QTime(9, 30)), 95, 1);
    callAt(w, QDateTime(QDate(2026, 12, 4), QTime(18, 5)), 200, 4);
    callAt(w, QDateTime(QDate(2026, 12, 12), QTime(11, 0)), 61, 2);
    // 300 seconds from 23:58 end at 00:03 on the 15th. The call still counts for the day it began,
    // which the date check on rows[3] relies on.
    callAt(w, QDateTime(QDate(2026, 12, 14), QTime(23, 58)), 300, 3); // across midnight
    // A country has to be chosen before the call abroad. callAt presses button 5 once more, and
    // the choice must survive that for the row to name Belgien.
    press(*w.w, 5);
    clickRow(*w->ui().ausl, 20);
    callAt(w, QDateTime(QDate(2026, 12, 20), QTime(15, 0)), 130, 5);

    activate(w);
    QTest::keyClick(w->ui().notiz0, Qt::Key_G, Qt::ControlModifier);
    CallOverview *window = overviewOf(w);
    QVERIFY(window);
    takeRows(window);
    QCOMPARE(chooserOf(window)->currentText(), u"Dezember 2026"_s);

    // A call that ends while the window is open shows at once.
    callAt(w, QDateTime(QDate(2026, 12, 28), QTime(7, 45)), 45, 1);
    // The rows are written on the archive's thread.
    QTRY_COMPARE(store::CallList(dir.path()).records().size(), 6);
    QTRY_COMPARE(tableOf(window)->model()->rowCount(), 6);
    // Read from disk only after the waits above, when all six calls are in the file.
    const QList<store::CallRecord> list = store::CallList(dir.path()).records();
    const QStringList endLines = endLineAmounts(*w);
    QCOMPARE(endLines.size(), 6);

    const QList<QStringList> rows = shownRows(tableOf(window));
    QCOMPARE(rows.size(), 6);
    double cents = 0;
    // Table, call list and end lines are compared by position, so all three must hold the calls in
    // the order they were made.
    for (int i = 0; i < rows.size(); ++i) {
        const store::CallRecord &row = list.at(i);
        QCOMPARE(rows[i][overview::CallTableModel::datum], row.beginn.toString(u"dd.MM.yyyy"));
        QCOMPARE(rows[i][overview::CallTableModel::beginnColumn], row.beginn.toString(u"HH:mm"));
        QCOMPARE(rows[i][overview::CallTableModel::zone], store::zoneName(row.zone));
        QCOMPARE(rows[i][overview::CallTableModel::einheiten], QString::number(row.einheiten));
        QCOMPARE(rows[i][overview::CallTableModel::kosten], endLines.at(i));
        cents += centsOf(endLines.at(i));
    }
    QCOMPARE(rows[3][overview::CallTableModel::datum], u"14.12.2026"_s);
    QCOMPARE(rows[4][overview::CallTableModel::partner], u"Belgien"_s);
    // The sum is shown without its unit, so it can go through centsOf, and DM is added where the
    // other displays carry it.
    const QString total = sumsModelOf(window)->index(0, 4).data().toString();
    QCOMPARE(centsOf(total), cents);
    // All of it in December: the month's charges say the same.
    QCOMPARE(w->ui().n4->text(), total + u" DM"_s);
    QCOMPARE(barsOf(window)->bars().last().dm, w->session().monatgeb());

    // New Year: December closes and shows as a bar of its own; January runs.
    w.clock.wall = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1));
    w->clockTick();
    // The archive tells of the closed month once its thread has taken it on.
    QTRY_COMPARE(barsOf(window)->bars().size(), 2);
    const auto bars = barsOf(window)->bars();
    QCOMPARE(bars.size(), 2);
    QCOMPARE(bars.at(0).month.month, 12);
    QVERIFY(!bars.at(0).current);
    QCOMPARE(std::round(bars.at(0).dm * 100), cents);
    QCOMPARE(bars.at(1), (account::MonthBar{{2027, 1}, 0.0, true}));
    // The chooser must stay on December when January begins, since the statement made below is for
    // the chosen month.
    QCOMPARE(chooserOf(window)->currentText(), u"Dezember 2026"_s);

    // The statement of December: the same rows and the same total.
    auto *dialogs = new ScriptedStatementDialogs;
    dialogs->answer = dir.filePath(u"Gebuehren-2026-12.pdf"_s);
    // The window takes ownership here. The plain pointer is kept to read the suggestions later and
    // is good only as long as the window holds the dialogs.
    window->setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    QTest::mouseClick(pdfButtonOf(window), Qt::LeftButton);
    // The PDF has to be completely written before its text is read back.
    finishPdfWrites();
    QVERIFY(dialogs->suggestions.first().endsWith(u"/Gebuehren-2026-12.pdf"_s));
    const auto text = pdfText(dialogs->answer);
    QVERIFY(text);
    const QStringList lines = simplifiedLines(*text);
    QVERIFY(lines.contains(u"Gebührenaufstellung Dezember 2026"_s));
    QVERIFY(lines.contains(u"Gebühren seit 1.12. 26"_s));
    for (const QStringList &row : rows)
        QVERIFY2(lines.contains(asLine(row)), qPrintable(asLine(row) + u"\n"_s + *text));
    QVERIFY2(lines.contains(u"Gesamtbetrag: "_s + total + u" DM"_s), qPrintable(*text));
}

void OverviewWindowTest::qtsOwnDialogsSpeakGerman()
{
    // Before: Qt's buttons in English, as a program without the translations has them.
    QDialogButtonBox before(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    // Button texts may contain an ampersand that marks the shortcut letter, so it is removed
    // before comparing.
    QCOMPARE(before.button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"Cancel"_s);
    QTranslator *translator = installQtTranslations(*qApp, QLocale(QLocale::German));
    QVERIFY2(translator, "Qt's German translations (qt6-translations-l10n) are missing");
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text().remove(u'&'), u"Speichern"_s);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"Abbrechen"_s);
    // The file dialog the statement asks with, Qt's own.
    QFileDialog files(nullptr, u"Als PDF speichern"_s);
    // A native dialog would not offer its buttons as Qt widgets, and findChildren would have
    // nothing to read.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts;
    for (const QPushButton *button : files.findChildren<QPushButton *>())
        texts << button->text().remove(u'&');
    QVERIFY2(texts.contains(u"Speichern"_s) && texts.contains(u"Abbrechen"_s),
             qPrintable(texts.join(u", "_s)));
    QLabel *type = files.findChild<QLabel *>(u"fileTypeLabel"_s);
    QVERIFY(type);
    QVERIFY2(!type->text().contains(u"Files of type"_s), qPrintable(type->text()));
    // Taken out again so that the texts of later tests are not translated; the first check here
    // also counts on English buttons.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

void OverviewWindowTest::theWindowOpensBeforeTheRows()
{
    TempDataDirectory dir;
    {
        // This window lives in a block of its own, so that it is gone before the test changes the
        // list it wrote.
        Window w(dir.path());
        w.clock.wall = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
        w->clockTick();
        callAt(w, QDateTime(QDate(2026, 12, 1), QTime(9, 30)), 95, 1);
        callAt(w, QDateTime(QDate(2026, 12, 4), QTime(18, 5)), 200, 4);
        w->beenden();
    }
    // A row of no zone and a line of junk among them: counted, told, the file left as it is.
    QFile list(QDir(dir.path()).filePath(store::CallList::fileName));
    // Append keeps the two good rows in front of the damaged ones.
    QVERIFY(list.open(QIODevice::Append));
    list.write("2026-12-05 10:00:00;2026-12-05 10:01:00;60;9;;;1;60;0,12;;\n");
    list.write("\x01\x02\xff junk\n");
    // Closing writes out what is still buffered, so the bytes taken next are the whole file.
    list.close();
    const QByteArray bytes = fileBytes(list.fileName());
    Window w(dir.path());
    w.clock.wall = QDateTime(QDate(2026, 12, 6), QTime(8, 0));
    w->clockTick();
    w->openOverview();
    CallOverview *window = overviewOf(w);
    // Shown at once, the rows still to come, with its progress in view.
    QVERIFY(window->isVisible());
    // Has to be checked before takeRows, which lets the reading finish and the progress bar go.
    QVERIFY(window->isReading());
    QVERIFY(window->findChild<QProgressBar *>(u"progress"_s)->isVisible());
    takeRows(window);
    QVERIFY(!window->findChild<QProgressBar *>(u"progress"_s)->isVisible());
    // Four lines are in the file: the two real calls are shown, and the two added ones are counted
    // in the message below.
    QCOMPARE(tableOf(window)->model()->rowCount(), 2);
    QLabel *skipped = labelOf(window, "skipped");
    QVERIFY(skipped->isVisible());
    QCOMPARE(skipped->text(),
             u"2 Zeilen der Anrufliste sind beschädigt und wurden übergangen; die Liste liegt "
             u"unverändert in "_s +
                 QDir::toNativeSeparators(list.fileName()) + u'.');
    // Reading must not repair or drop the damaged lines; the file has to match its earlier content
    // byte for byte.
    QCOMPARE(fileBytes(list.fileName()), bytes);
}

QTEST_MAIN(OverviewWindowTest)
#include "tst_overviewwindow.moc"
