/*
 * Opens the real main window on a temporary data directory, drives it with a clock set by hand,
 * and compares displays, session values and the exact bytes on disk. Files have to be written
 * before the Window is built, because construction is what reads them. Time moves only in steps: a
 * test sets or advances the clock, then calls clockTick for the calendar side or meterTick for the
 * running call. The first clockTick settles the month and the second brings the date label up to
 * date, so tests of the label tick twice. Button 8 starts and ends a call, button 10 ends the
 * program and saves.
 */
#include "support/window.h"

#include "support/ordinaryuser.h"

#include "store/datafiles.h"
#include "ui/textdisplay.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <unistd.h>

// Start-up reads the four files, "Beenden" and every other ordinary end write them back.
class StartupWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and data row. Window texts such as "0,00 DM" depend on the
    // default locale, so it has to be set before a window is built.
    void init() { QLocale::setDefault(german()); }

    void firstStartWithoutFiles();
    void notebookPreparation_data();
    void notebookPreparation();
    void threeStartsAddThreeLineBreaks();
    void largeNotebook();
    void moreEntriesNamedThanStored();
    void startInANewMonth();
    void beendenWritesTheExactFiles();
    void exitRightAfterStartUpWritesBackWhatWasRead();
    void closingThroughTheFrameSaves();
    void endingDuringACallWritesTheEndLine();
    void unwritableFileIsReportedAndTheOthersWritten();
    void unwritableDirectoryKeepsTheOldFiles();
    void callAcrossMidnightAtTheEndOfAMonth();
    void sinceDateOctoberToDecember_data();
    void sinceDateOctoberToDecember();
};

void StartupWindowTest::firstStartWithoutFiles()
{
    Window w;
    QCOMPARE(w->ui().notiz0->toPlainText(), QStringLiteral("Notizbuch\n\n"));
    QCOMPARE(w->ui().notiz0->textCursor().blockNumber(), 2);
    QCOMPARE(w->ui().liste1->model()->rowCount(), 0);
    // The index of the last entry, not a count: -1 is an empty phone book, 0 a book with one
    // entry.
    QCOMPARE(w->session().buch().buchletzt(), -1);
    QCOMPARE(w->ui().n3->text(), QStringLiteral("0,00 DM"));
    QCOMPARE(w->ui().n4->text(), QStringLiteral("0,00 DM"));
    QCOMPARE(w->ui().ausl->count(), 230);
    w->clockTick();
    // The label is made from the month known before this tick. With no file that month is still
    // empty, hence "1.." without a number; the tick then settles the month and the next one shows
    // it.
    QCOMPARE(w->ui().mona->text(), QStringLiteral("1.. 96"));
    w->clockTick();
    QCOMPARE(w->ui().mona->text(), QStringLiteral("1.3. 96"));
    QCOMPARE(w->session().monat(), QStringLiteral("3"));
}

// A text of at most two characters counts as no notebook and gives way to the heading with two
// line breaks; a lone CR LF is two characters, so it falls under this too. From three characters
// on the text stays and gains one line break, as "abc" becomes "abc\n". The heading alone is the
// exception and gets two.
void StartupWindowTest::notebookPreparation_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a single line break") << QByteArray("\"\r\n\"\r\n") << "Notizbuch\n\n";
    QTest::newRow("two letters") << QByteArray("\"ab\"\r\n") << "Notizbuch\n\n";
    QTest::newRow("empty") << QByteArray("\"\"\r\n") << "Notizbuch\n\n";
    QTest::newRow("three letters stay") << QByteArray("\"abc\"\r\n") << "abc\n";
    QTest::newRow("the heading alone") << QByteArray("\"Notizbuch\"\r\n") << "Notizbuch\n\n";
    // The file ends in two line breaks after the amount; the start adds the third.
    QTest::newRow("a notebook with calls")
        << QByteArray("\"Notizbuch\r\n\r\nStart: 05.3.96  14:07\r\nEnde: 14:10      0,36 DM\r\n"
                      "\r\n\"\r\n")
        << "Notizbuch\n\nStart: 05.3.96  14:07\nEnde: 14:10      0,36 DM\n\n\n";
}

void StartupWindowTest::notebookPreparation()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    TempDataDirectory dir;
    QVERIFY(dir.write(store::DataFiles::notizen, file));
    Window w(dir.path());
    QCOMPARE(w->ui().notiz0->toPlainText(), shown);
    QVERIFY(w->ui().notiz0->textCursor().atEnd());
}

// Each start adds one line break and each end saves it, so the breaks pile up across restarts: one
// from the first window and one from each restart make three, on screen and in the file.
void StartupWindowTest::threeStartsAddThreeLineBreaks()
{
    TempDataDirectory dir;
    QVERIFY(dir.write(store::DataFiles::notizen, "\"Meine Notizen\"\r\n"));
    Window w(dir.path());
    w.restart();
    w.restart();
    QCOMPARE(w->ui().notiz0->toPlainText(), QStringLiteral("Meine Notizen\n\n\n"));
    w->beenden();
    QCOMPARE(dir.bytes(store::DataFiles::notizen), QByteArray("\"Meine Notizen\r\n\r\n\r\n\"\r\n"));
}

// A notebook of this size is not in the text field when the constructor returns; the event loop
// fills it in later. Anything that needs the text earlier (saving, typing, logging a call) must
// still see all of it, and each block below takes one of these paths with no event loop run in
// between.
void StartupWindowTest::largeNotebook()
{
    TempDataDirectory dir;
    QByteArray lines;
    while (lines.size() < 300'000)
        lines += "Start: 05.3.96  14:07\r\nEnde: 14:10      0,36 DM\r\n\r\n";
    QVERIFY(dir.write(store::DataFiles::notizen, '"' + lines + "\"\r\n"));

    // Ended before the event loop ever ran: the whole notebook is saved all the same.
    {
        Window w(dir.path());
        press(*w.w, 10);
    }
    // The loop's text plus the one line break of this start, although the field was never filled
    // by the event loop.
    QCOMPARE(dir.bytes(store::DataFiles::notizen), '"' + lines + "\r\n\"\r\n");

    // The windows below start a call, which is saved at once: each has a copy of the files.
    const QByteArray saved = dir.bytes(store::DataFiles::notizen);
    TempDataDirectory typing;
    TempDataDirectory calling;
    QVERIFY(typing.write(store::DataFiles::notizen, saved));
    QVERIFY(calling.write(store::DataFiles::notizen, saved));

    // Typed before the event loop ran: the keys land behind the text, where the caret is.
    Window w(typing.path());
    QTest::keyClicks(w->ui().notiz0, QStringLiteral("ok"));
    // Four breaks follow the amount: two from the generated lines, one from the start that saved
    // them and one from this start.
    QVERIFY(w->ui().notiz0->toPlainText().endsWith(QStringLiteral("0,36 DM\n\n\n\nok")));
    press(*w.w, 8);
    // The log line goes directly behind the typed text; no line break is put between them.
    QVERIFY(w->ui().notiz0->toPlainText().endsWith(QStringLiteral("\nokStart: 06.3.96  10:00\n")));

    // A call started before the event loop ran is logged behind the whole text.
    {
        Window call(calling.path());
        press(*call.w, 8);
        const QString text = call->ui().notiz0->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Start: 05.3.96  14:07\n")));
        QVERIFY(text.endsWith(QStringLiteral("0,36 DM\n\n\n\nStart: 06.3.96  10:00\n")));
    }

    // After the first frame the event loop fills it.
    Window later(dir.path());
    // Must be checked before any events are processed, otherwise the delayed filling would go
    // unnoticed.
    QVERIFY(later->ui().notiz0->toPlainText().isEmpty());
    // Showing the window and filling it are a few rounds of the event loop, no waiting.
    for (int round = 0; round < 10 && later->ui().notiz0->toPlainText().isEmpty(); ++round)
        QCoreApplication::processEvents();
    // The saved text with the line breaks of two starts.
    QVERIFY(later->ui().notiz0->toPlainText().endsWith(QStringLiteral("0,36 DM\n\n\n\n")));
    QVERIFY(later->ui().notiz0->textCursor().atEnd());
}

// The first line of the teldat file decides the size of the book: last index 3 means four entries,
// though only two names and one number are stored. The missing ones become empty strings. The list
// is sorted, so the two empty names come before Anna and Zoe, while the numbers keep file order
// and "0301" stays at index 0.
void StartupWindowTest::moreEntriesNamedThanStored()
{
    TempDataDirectory dir;
    QVERIFY(dir.write(store::DataFiles::teldat, "3\r\n\"3\"\r\n1.2\r\n"));
    QVERIFY(dir.write(store::DataFiles::telbucha, "\"Zoe\"\r\n\"Anna\"\r\n"));
    QVERIFY(dir.write(store::DataFiles::telbuchb, "\"0301\"\r\n"));
    Window w(dir.path());
    QCOMPARE(w->ui().liste1->model()->rowCount(), 4);
    QCOMPARE(rowTexts(*w->ui().liste1).at(0), QString());
    QCOMPARE(rowTexts(*w->ui().liste1).at(1), QString());
    QCOMPARE(rowTexts(*w->ui().liste1).at(2), QStringLiteral("Anna"));
    QCOMPARE(w->session().buch().buchnummern(),
             QStringList({QStringLiteral("0301"), QString(), QString(), QString()}));
    QCOMPARE(w->ui().n4->text(), QStringLiteral("1,20 DM"));
}

// The file holds 5 DM for month 2 and the clock stands in March. The first tick clears the month's
// sum in the session, but the displayed text keeps the old amount until the meter ticks during a
// call.
void StartupWindowTest::startInANewMonth()
{
    TempDataDirectory dir;
    QVERIFY(dir.write(store::DataFiles::teldat, "-1\r\n\"2\"\r\n5\r\n"));
    Window w(dir.path());
    QCOMPARE(w->ui().n4->text(), QStringLiteral("5,00 DM"));
    w->clockTick();
    QCOMPARE(w->session().monatgeb(), 0.0);
    QCOMPARE(w->ui().n4->text(), QStringLiteral("5,00 DM"));
    w->clockTick();
    QCOMPARE(w->ui().mona->text(), QStringLiteral("1.3. 96"));
    press(*w.w, 8);
    w.clock.advance(100);
    w->meterTick();
    // Only the unit charged at the start of the call; 5,12 DM would mean that February's sum had
    // been carried over.
    QCOMPARE(w->ui().n4->text(), QStringLiteral("0,12 DM"));
}

// Pins the file formats byte for byte: CR LF line ends, text in quotes, and a decimal point in
// teldat even though the window and the notebook use a comma. Three units of 0.12 are charged in
// the 180 seconds, giving 0.36.
void StartupWindowTest::beendenWritesTheExactFiles()
{
    TempDataDirectory dir;
    Window w(dir.path());
    w.clock.wall = QDateTime(QDate(1996, 3, 5), QTime(14, 7));
    w->clockTick();
    QSignalSpy finished(w.w.get(), &Telgeb::finished);
    press(*w.w, 8);
    for (int s = 0; s < 180; ++s) {
        w.clock.advance(1000);
        w->meterTick();
    }
    press(*w.w, 8);
    press(*w.w, 10);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dir.bytes(store::DataFiles::notizen),
             QByteArray("\"Notizbuch\r\n\r\nStart: 05.3.96  14:07\r\nEnde: 14:10      0,36 DM"
                        "\r\n\r\n\"\r\n"));
    QCOMPARE(dir.bytes(store::DataFiles::teldat), QByteArray("-1\r\n\"3\"\r\n0.36\r\n"));
    QCOMPARE(dir.bytes(store::DataFiles::telbucha), QByteArray());
    QCOMPARE(dir.bytes(store::DataFiles::telbuchb), QByteArray());
    QVERIFY(w.dialogs.saveProblems.isEmpty());
}

// Reading and writing back must lose nothing: the single-byte umlaut, the comma inside a name, the
// empty number and the unsorted order of the entries all return unchanged. The stored month is the
// clock's month, so the tick leaves 12.36 alone. Only the notebook differs, by the line break of
// the start.
void StartupWindowTest::exitRightAfterStartUpWritesBackWhatWasRead()
{
    TempDataDirectory dir;
    const QByteArray teldat("1\r\n\"3\"\r\n12.36\r\n");
    const QByteArray names("\"M\xFCller\"\r\n\"Anna, B.\"\r\n");
    const QByteArray numbers("\"0221 / 12 34\"\r\n\"\"\r\n");
    QVERIFY(dir.write(store::DataFiles::notizen, "\"Notizbuch\r\n\r\nZahnarzt, 9 Uhr\r\n\"\r\n"));
    QVERIFY(dir.write(store::DataFiles::teldat, teldat));
    QVERIFY(dir.write(store::DataFiles::telbucha, names));
    QVERIFY(dir.write(store::DataFiles::telbuchb, numbers));
    Window w(dir.path());
    w->clockTick();
    press(*w.w, 10);
    QCOMPARE(dir.bytes(store::DataFiles::notizen),
             QByteArray("\"Notizbuch\r\n\r\nZahnarzt, 9 Uhr\r\n\r\n\"\r\n"));
    QCOMPARE(dir.bytes(store::DataFiles::teldat), teldat);
    QCOMPARE(dir.bytes(store::DataFiles::telbucha), names);
    QCOMPARE(dir.bytes(store::DataFiles::telbuchb), numbers);
}

void StartupWindowTest::closingThroughTheFrameSaves()
{
    TempDataDirectory dir;
    Window w(dir.path());
    w->clockTick();
    w->close();
    // A zero sum is written as a bare 0, without decimals.
    QCOMPARE(dir.bytes(store::DataFiles::teldat), QByteArray("-1\r\n\"3\"\r\n0\r\n"));
    QCOMPARE(dir.bytes(store::DataFiles::notizen), QByteArray("\"Notizbuch\r\n\r\n\"\r\n"));
}

// Ending the program first ends the running call, so the notebook gets its "Ende" line and the sum
// is saved with the unit already charged.
void StartupWindowTest::endingDuringACallWritesTheEndLine()
{
    TempDataDirectory dir;
    Window w(dir.path());
    w->clockTick();
    press(*w.w, 8);
    w.clock.advance(1500);
    w->meterTick();
    press(*w.w, 10);
    QVERIFY(!w->session().gespraech());
    QVERIFY(dir.bytes(store::DataFiles::notizen)
                .endsWith("Start: 06.3.96  10:00\r\nEnde: 10:00      0,12 DM\r\n\r\n\"\r\n"));
    QCOMPARE(dir.bytes(store::DataFiles::teldat), QByteArray("-1\r\n\"3\"\r\n0.12\r\n"));
}

void StartupWindowTest::unwritableFileIsReportedAndTheOthersWritten()
{
    TempDataDirectory dir;
    // A directory where a data file belongs cannot be replaced, whoever we are.
    QVERIFY(QDir(dir.path()).mkdir(store::DataFiles::telbucha));
    Window w(dir.path());
    w->clockTick();
    // The answers are used up in order: retry brings the same failure and a second report, discard
    // then lets the program end. Hence two reports.
    w.dialogs.answers = {Dialogs::SaveChoice::retry, Dialogs::SaveChoice::discard};
    press(*w.w, 10);
    QCOMPARE(w.dialogs.saveProblems.size(), 2);
    QVERIFY(w.dialogs.saveProblems.first().contains(store::DataFiles::telbucha));
    QVERIFY(!w.dialogs.saveProblems.first().contains(store::DataFiles::notizen));
    // The phone book's three files change together: with the names file, none is written. The
    // notebook is written on its own.
    QVERIFY(w.dialogs.saveProblems.first().contains(store::DataFiles::teldat));
    QVERIFY(!QFile::exists(dir.filePath(store::DataFiles::teldat)));
    QVERIFY(!QFile::exists(dir.filePath(store::DataFiles::telbuchb)));
    QCOMPARE(dir.bytes(store::DataFiles::notizen), QByteArray("\"Notizbuch\r\n\r\n\"\r\n"));
}

void StartupWindowTest::unwritableDirectoryKeepsTheOldFiles()
{
    TempDataDirectory dir;
    // Before the window, so that the archive's thread meets permissions as an ordinary user too.
    const OrdinaryUser user(dir.path());
    if (!user.works())
        QSKIP("Root cannot take on an ordinary user's identity here, so permissions do not hold");
    const QByteArray teldat("0\r\n\"3\"\r\n1.2\r\n");
    QVERIFY(dir.write(store::DataFiles::teldat, teldat));
    QVERIFY(dir.write(store::DataFiles::telbucha, "\"Anna\"\r\n"));
    QVERIFY(dir.write(store::DataFiles::telbuchb, "\"0301\"\r\n"));
    Window w(dir.path());
    // Taken away only after start-up has read the files. Without write permission on the directory
    // no entry in it can be created or replaced.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    press(*w.w, 10);
    // Given back at once, since files in a directory without write permission cannot be deleted
    // either.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(w.dialogs.saveProblems.size(), 1);
    QCOMPARE(dir.bytes(store::DataFiles::teldat), teldat);
    QCOMPARE(dir.bytes(store::DataFiles::telbucha), QByteArray("\"Anna\"\r\n"));
}

void StartupWindowTest::callAcrossMidnightAtTheEndOfAMonth()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 31), QTime(23, 59, 0)); // Sunday night: 240 s
    w->clockTick();
    press(*w.w, 8);
    QCOMPARE(w->session().monatgeb(), 0.12);
    for (int s = 0; s < 300; ++s) {
        // Both ticks run every second, as the month changes through clockTick while the units come
        // through meterTick.
        w.clock.advance(1000);
        w->meterTick();
        w->clockTick();
    }
    // The unit charged before midnight went with March; the one after it opens April.
    QCOMPARE(w->session().monat(), QStringLiteral("4"));
    QCOMPARE(w->session().kosten(), 0.24);
    QCOMPARE(w->session().monatgeb(), 0.12);
    QCOMPARE(w->ui().mona->text(), QStringLiteral("1.4. 96"));
}

// Months with two digits must appear in full in the date label.
void StartupWindowTest::sinceDateOctoberToDecember_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("text");
    QTest::newRow("October") << 10 << "1.10. 96";
    QTest::newRow("November") << 11 << "1.11. 96";
    QTest::newRow("December") << 12 << "1.12. 96";
}

void StartupWindowTest::sinceDateOctoberToDecember()
{
    QFETCH(int, month);
    QFETCH(QString, text);
    Window w;
    w.clock.wall = QDateTime(QDate(1996, month, 15), QTime(12, 0));
    w->clockTick();
    // The second tick is needed because the label lags one tick behind the month.
    w->clockTick();
    QCOMPARE(w->ui().mona->text(), text);
}

QTEST_MAIN(StartupWindowTest)
#include "tst_startupwindow.moc"
