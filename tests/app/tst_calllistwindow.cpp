/*
 * Runs the window against a temporary data directory and checks what it leaves in the call list
 * and the months file. A test sets the clock, chooses a zone by button, makes a call with makeCall
 * and then calls beenden; only after that does it read the rows back through Python's CSV reader.
 * Most expected charges follow one rule: a unit costs 0,12 DM, the first is charged at the start
 * and another each time the unit length has run out. The months file gets its row when a clock
 * tick finds that the stored month is over.
 */
#include "support/window.h"

#include "store/calllist.h"
#include "store/monthhistory.h"

#include "support/pythoncsv.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// A file of the data directory as a spreadsheet reads it: header first.
QList<QStringList> rowsOf(const TempDataDirectory &dir, const QString &name)
{
    // A failed read is turned into an empty list, so callers compare the number of rows first:
    // QCOMPARE then leaves the test before at() could reach past the end.
    const auto rows = pythonCsvRows(dir.filePath(name));
    if (!rows) {
        qWarning("python3 could not read %s", qPrintable(name));
        return {};
    }
    return *rows;
}

// The amount of the notebook's last end line, "0,24 DM" as "0,24".
QString lastEndLineAmount(const Window &w)
{
    // An empty string stands for a notebook without an end line, which makes a comparison with an
    // expected amount fail instead of last() being called on an empty list.
    const QStringList amounts = endLineAmounts(*w);
    return amounts.isEmpty() ? QString() : amounts.last();
}

// A call of the given length, metered a second at a time.
void makeCall(Window &w, int seconds)
{
    // Button 8 both starts and ends a call, so the two presses must stay paired. The clock moves
    // before each tick because the tick charges the time that has passed since the start. No clock
    // tick happens in here: the unit length must have been set beforehand.
    press(*w.w, 8);
    for (int s = 0; s < seconds; ++s) {
        w.clock.advance(1000);
        w->meterTick();
    }
    press(*w.w, 8);
}

// A click on the phone-book row that shows name.
void clickEntry(Window &w, const QString &name)
{
    // The phone book has to be in view before its rows can be clicked.
    press(*w.w, 6);
    const qsizetype row = rowTexts(*w->ui().liste1).indexOf(name);
    // QVERIFY in a helper returns from the helper only. An unknown name, with indexOf giving -1,
    // is recorded as a failure, but the calling test runs on.
    QVERIFY(row >= 0);
    clickRow(*w->ui().liste1, int(row));
}

} // namespace

// The call list and the months file, written by the window as calls end and months close.
class CallListWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function and each of its data rows, so no test depends on
    // a locale left behind by another.
    void init() { QLocale::setDefault(german()); }

    void aRowForEveryCall_data();
    void aRowForEveryCall();
    void aCallRunningAtExitGetsARow();
    void anUnwritableCallListLosesNoCharge();
    void aClosedMonthIsAppended_data();
    void aClosedMonthIsAppended();
    void aWeekOfCallsAndAChangeOfMonth();
    void aCallAcrossTheMonthsEndCountsWhereItBegan();
    void whoWasCalled_data();
    void whoWasCalled();
    void anOldCallListGetsTheNewColumnsInItsNewRows();
    void unitsOfLongerCalls_data();
    void unitsOfLongerCalls();
    void aTotalOfNoMonthIsKeptUnderItsText_data();
    void aTotalOfNoMonthIsKeptUnderItsText();
};

void CallListWindowTest::aRowForEveryCall_data()
{
    // The expected list holds the first nine columns of the call list, Beginn to Kosten_DM; the
    // two for name and number stay empty in all these rows and are added when comparing.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("country"); // row of the country list, -1 for none
    QTest::addColumn<QStringList>("expected");
    // Wednesday 6 March 1996, 10:00, 95 seconds.
    const QString beginn = u"1996-03-06 10:00:00"_s;
    const QString ende = u"1996-03-06 10:01:35"_s;
    // Units are one at the start plus one per full unit length. City: 1 + 95 / 90 = 2, so 0,24.
    // Region 50: 1 + 95 / 26 = 4, so 0,48. With 12 seconds: 1 + 95 / 12 = 8, so 0,96.
    QTest::newRow("City") << 1 << -1 << QStringList{beginn, ende,   u"95"_s, u"City"_s, {},
                                                    {},     u"2"_s, u"90"_s, u"0,24"_s};
    QTest::newRow("Region 50") << 2 << -1
                               << QStringList{beginn, ende,   u"95"_s, u"Region 50"_s, {},
                                              {},     u"4"_s, u"26"_s, u"0,48"_s};
    QTest::newRow("Region 200") << 3 << -1
                                << QStringList{beginn, ende,   u"95"_s, u"Region 200"_s, {},
                                               {},     u"8"_s, u"12"_s, u"0,96"_s};
    QTest::newRow("Fern") << 4 << -1 << QStringList{beginn, ende,   u"95"_s, u"Fern"_s, {},
                                                    {},     u"8"_s, u"12"_s, u"0,96"_s};
    // Only a call abroad fills Land and Vorwahl. Row 20 has a 7 second unit, so 1 + 95 / 7 = 14
    // units and 1,68.
    QTest::newRow("abroad: Belgien")
        << 5 << 20 << QStringList{beginn,    ende,    u"95"_s, u"Ausland"_s, u"Belgien"_s,
                                  u"0032"_s, u"14"_s, u"7"_s,  u"1,68"_s};
}

void CallListWindowTest::aRowForEveryCall()
{
    QFETCH(int, button);
    QFETCH(int, country);
    QFETCH(QStringList, expected);
    TempDataDirectory dir;
    Window w(dir.path());
    w->clockTick();
    press(*w.w, button);
    if (country >= 0) {
        clickRow(*w->ui().ausl, country);
        // The highlight moved on afterwards picks nothing.
        w->ui().ausl->setCurrentRow(country + 1);
    }
    // For the domestic zones this tick brings the unit length of the button just pressed; without
    // it the call would still be metered with the earlier one. A country's unit was already set by
    // the click and is left alone.
    w->clockTick();
    makeCall(w, 95);
    w->beenden(); // once the archive's thread has written the row

    const QList<QStringList> rows = rowsOf(dir, store::CallList::fileName);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), (QStringList{u"Beginn"_s, u"Ende"_s, u"Dauer_s"_s, u"Zone"_s, u"Land"_s,
                                      u"Vorwahl"_s, u"Einheiten"_s, u"Sekunden_je_Einheit"_s,
                                      u"Kosten_DM"_s, u"Name"_s, u"Nummer"_s}));
    // Nobody was looked up, so Name and Nummer are empty but present: 9 + 2 = 11 fields.
    QCOMPARE(rows.at(1), expected + QStringList(2, QString()));
    // The file and the notebook must state the same charge for the same call.
    QCOMPARE(rows.at(1).at(8), lastEndLineAmount(w));
}

void CallListWindowTest::aCallRunningAtExitGetsARow()
{
    TempDataDirectory dir;
    Window w(dir.path());
    w->clockTick();
    press(*w.w, 8);
    // Half a minute passes in a single tick, and button 8 is not pressed again: beenden itself has
    // to end the call. 30 of 90 seconds are within the first unit, hence 0,12.
    w.clock.advance(30'000);
    w->meterTick();
    w->beenden();
    const QList<QStringList> rows = rowsOf(dir, store::CallList::fileName);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).at(2), u"30"_s);
    QCOMPARE(rows.at(1).at(8), u"0,12"_s);
}

void CallListWindowTest::anUnwritableCallListLosesNoCharge()
{
    TempDataDirectory dir;
    // A directory where the call list belongs: no row can be appended.
    QVERIFY(QDir(dir.path()).mkdir(store::CallList::fileName));
    Window w(dir.path());
    w->clockTick();
    makeCall(w, 95);
    // 95 seconds in City, the zone at start-up, make two units. The month's total and the notebook
    // must hold them although the row could not be written.
    QCOMPARE(w->session().monatgeb(), 0.24);
    QCOMPARE(lastEndLineAmount(w), u"0,24"_s);
    QVERIFY(w->ui().notiz0->text().contains(u"Start: 06.3.96  10:00"_s));
    // Nothing interrupts the user during the call or right after it.
    QVERIFY(w.dialogs.saveProblems.isEmpty());
    QVERIFY(w.dialogs.informed.isEmpty());
    QVERIFY(w.dialogs.notes.isEmpty());

    // At the exit it is told like any file that could not be saved; the others are saved.
    w->beenden();
    QCOMPARE(w.dialogs.saveProblems.size(), 1);
    QVERIFY(w.dialogs.saveProblems.first().contains(store::CallList::fileName));
    QVERIFY(dir.bytes(store::DataFiles::notizen).contains("0,24 DM"));
}

void CallListWindowTest::aClosedMonthIsAppended_data()
{
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("later");
    QTest::addColumn<QString>("monat");
    // Both cases have exactly one month to close. In the second, December to February pass without
    // a run of the program and must not get rows of their own.
    QTest::newRow("December to January")
        << QDateTime(QDate(1996, 12, 30), QTime(10, 0))
        << QDateTime(QDate(1997, 1, 2), QTime(10, 0)) << u"1996-12"_s;
    QTest::newRow("after a pause of months")
        << QDateTime(QDate(1996, 11, 4), QTime(10, 0)) << QDateTime(QDate(1997, 3, 3), QTime(10, 0))
        << u"1996-11"_s;
}

void CallListWindowTest::aClosedMonthIsAppended()
{
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, later);
    QFETCH(QString, monat);
    TempDataDirectory dir;
    {
        // The inner scope destroys the first window before the second opens the same directory, so
        // the second one knows the earlier month only from the saved files.
        Window w(dir.path());
        w.clock.wall = first;
        w->clockTick();
        makeCall(w, 95);
        makeCall(w, 5);
        w->beenden();
    }
    Window w(dir.path());
    w.clock.wall = later;
    // The first clock tick compares the saved month with the clock, closes the old month and sets
    // the total back to zero.
    w->clockTick();
    QCOMPARE(w->session().monatgeb(), 0.0);
    w->beenden(); // once the archive's thread has written the row
    const QList<QStringList> rows = rowsOf(dir, store::MonthHistory::fileName);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), (QStringList{u"Monat"_s, u"Gebuehren_DM"_s, u"Anrufe"_s}));
    // Two units for the 95 seconds and one for the 5 seconds: 3 * 0,12 = 0,36 in two calls.
    QCOMPARE(rows.at(1), (QStringList{monat, u"0,36"_s, u"2"_s}));
}

void CallListWindowTest::aWeekOfCallsAndAChangeOfMonth()
{
    TempDataDirectory dir;
    Window w(dir.path());
    // From Thursday 28 March 1996 to Wednesday 3 April, two calls a day, Fern.
    w.clock.wall = QDateTime(QDate(1996, 3, 28), QTime(9, 30));
    w->clockTick();
    press(*w.w, 4);
    double march = 0;
    int marchCalls = 0;
    int calls = 0;
    for (int day = 0; day < 7; ++day) {
        for (const QTime time : {QTime(9, 30), QTime(20, 15)}) {
            w.clock.wall = QDateTime(QDate(1996, 3, 28).addDays(day), time);
            // This tick has to come before the call: on 1 April it closes March, and the call that
            // follows belongs to the new month's total.
            w->clockTick();
            const double before = w->session().monatgeb();
            // Lengths grow from 60 seconds on the first day to 102 on the seventh. The charge is
            // read from the session as a difference, so the test needs no tariff of its own for
            // evenings and the weekend.
            makeCall(w, 60 + 7 * day);
            ++calls;
            if (w.clock.wall.date().month() == 3) {
                march += w->session().monatgeb() - before;
                ++marchCalls;
            }
        }
    }
    w->beenden();

    const QList<QStringList> callRows = rowsOf(dir, store::CallList::fileName);
    // Seven days with two calls make 14 rows, plus the header.
    QCOMPARE(callRows.size(), calls + 1);
    double summed = 0;
    int counted = 0;
    for (const QStringList &row : callRows.mid(1)) {
        if (row.at(0).startsWith(u"1996-03"_s)) {
            summed += QLocale(QLocale::German).toDouble(row.at(8));
            ++counted;
        }
    }
    // 28 to 31 March are four days, so eight of the calls count.
    QCOMPARE(counted, marchCalls);
    // Compared in whole hundredths, because sums of doubles built up in a different order may
    // differ in their last digits.
    QCOMPARE(qRound(summed * 100), qRound(march * 100));

    const QList<QStringList> months = rowsOf(dir, store::MonthHistory::fileName);
    // Only March has a row; April is still open when the window exits.
    QCOMPARE(months.size(), 2);
    QCOMPARE(months.at(1).at(0), u"1996-03"_s);
    QCOMPARE(months.at(1).at(1), QLocale(QLocale::German).toString(march, 'f', 2));
    QCOMPARE(months.at(1).at(2), QString::number(marchCalls));
}

void CallListWindowTest::aCallAcrossTheMonthsEndCountsWhereItBegan()
{
    TempDataDirectory dir;
    Window w(dir.path());
    // One call on 31 March before it, one running from 23:59 into April.
    w.clock.wall = QDateTime(QDate(1996, 3, 31), QTime(20, 0));
    w->clockTick();
    makeCall(w, 30);
    w.clock.wall = QDateTime(QDate(1996, 3, 31), QTime(23, 59, 0));
    w->clockTick();
    press(*w.w, 8);
    for (int s = 0; s < 120; ++s) {
        w.clock.advance(1000);
        w.clock.wall = w.clock.wall.addSecs(1);
        // The clock tick runs during the call, so the month closes while the call is still being
        // metered.
        w->clockTick();
        w->meterTick();
    }
    press(*w.w, 8);
    w->beenden();
    const QList<QStringList> months = rowsOf(dir, store::MonthHistory::fileName);
    QCOMPARE(months.size(), 2);
    QCOMPARE(months.at(1).at(0), u"1996-03"_s);
    // Both began in March, the second still running when the month closed.
    QCOMPARE(months.at(1).at(2), u"2"_s);
    const QList<QStringList> calls = rowsOf(dir, store::CallList::fileName);
    QCOMPARE(calls.size(), 3);
    // The row keeps the start time in March, although the call was ended in April.
    QVERIFY(calls.at(2).at(0).startsWith(u"1996-03-31 23:59"_s));
}

void CallListWindowTest::whoWasCalled_data()
{
    QTest::addColumn<QString>("before"); // what the user does before the call
    // Land, Vorwahl, Name, Nummer of the call's row.
    QTest::addColumn<QStringList>("expected");

    // Four empty fields: the call cannot be tied to an entry, and the zone is not abroad.
    const QStringList nobody(4, QString());
    QTest::newRow("after a look-up")
        << u"look up Müller"_s << QStringList{{}, {}, u"Müller"_s, u"0221 / 55 5"_s};
    QTest::newRow("after a look-up of another entry, then this one")
        << u"look up Anna, look up Müller"_s << QStringList{{}, {}, u"Müller"_s, u"0221 / 55 5"_s};
    QTest::newRow("abroad after a look-up")
        << u"look up Müller, Ausland, Belgien"_s
        << QStringList{u"Belgien"_s, u"0032"_s, QString(), QString()};
    QTest::newRow("n2 empty") << u"nothing"_s << nobody;
    // The name now gives another number than the one shown.
    QTest::newRow("the looked-up name stored again with another number")
        << u"look up Anna, store Anna 0999 / 1"_s << nobody;
    QTest::newRow("the entry removed after the look-up")
        << u"look up Anna, remove Anna"_s << nobody;
    // n2 still shows Belgium's prefix, but the call is made in zone City, so neither the country
    // nor the prefix may reach the row.
    QTest::newRow("a country's prefix left in n2, then City")
        << u"look up Anna, Ausland, Belgien, City"_s << nobody;
}

void CallListWindowTest::whoWasCalled()
{
    QFETCH(QString, before);
    QFETCH(QStringList, expected);
    TempDataDirectory dir;
    Window w(dir.path());
    w->clockTick();
    storeEntry(w, u"Anna"_s, u"0301 / 12 34"_s);
    storeEntry(w, u"Müller"_s, u"0221 / 55 5"_s);
    // Starts each case in zone Fern; the steps "Ausland" and "City" change it afterwards.
    press(*w.w, 4);
    // Each step is recognised by its opening words, and mid() cuts these off: 8 characters for
    // "look up ", 11 for "store Anna ", 7 for "remove ". A step that matches no branch, such as
    // "nothing", does nothing. Names and numbers must not contain ", ", which separates the steps.
    for (const QString &step : before.split(u", "_s)) {
        if (step.startsWith(u"look up "_s)) {
            clickEntry(w, step.mid(8));
        } else if (step.startsWith(u"store Anna "_s)) {
            storeEntry(w, u"Anna"_s, step.mid(11));
        } else if (step.startsWith(u"remove "_s)) {
            press(*w.w, 6);
            selectRow(*w->ui().liste1, int(rowTexts(*w->ui().liste1).indexOf(step.mid(7))));
            press(w->ui().bild6);
        } else if (step == u"Ausland"_s) {
            press(*w.w, 5);
        } else if (step == u"Belgien"_s) {
            clickRow(*w->ui().ausl, 20);
        } else if (step == u"City"_s) {
            press(*w.w, 1);
        }
    }
    w->clockTick();
    makeCall(w, 95);
    w->beenden(); // once the archive's thread has written the row

    const QList<QStringList> rows = rowsOf(dir, store::CallList::fileName);
    QCOMPARE(rows.size(), 2);
    const QStringList row = rows.at(1);
    QCOMPARE(row.size(), 11);
    // Columns 4 and 5 are Land and Vorwahl, 9 and 10 are Name and Nummer.
    QCOMPARE((QStringList{row.at(4), row.at(5), row.at(9), row.at(10)}), expected);
    // What the call list reads back.
    const QList<store::CallRecord> records = store::CallList(dir.path()).records();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().name, expected.at(2));
    QCOMPARE(records.first().nummer, expected.at(3));
}

void CallListWindowTest::anOldCallListGetsTheNewColumnsInItsNewRows()
{
    TempDataDirectory dir;
    // A list with nine columns, without Name and Nummer, and one finished call in it.
    const QByteArray old =
        "\xEF\xBB\xBF"
        "Beginn;Ende;Dauer_s;Zone;Land;Vorwahl;Einheiten;Sekunden_je_Einheit;Kosten_DM\r\n"
        "1996-03-01 10:00:00;1996-03-01 10:01:35;95;City;;;2;90;0,24\r\n"_ba;
    QVERIFY(dir.write(store::CallList::fileName, old));
    Window w(dir.path());
    w->clockTick();
    storeEntry(w, u"Anna"_s, u"0301 / 12 34"_s);
    clickEntry(w, u"Anna"_s);
    makeCall(w, 95);
    w->beenden(); // once the archive's thread has written the row

    // The existing bytes, header included, must stay as they were; rows are only appended.
    QVERIFY(dir.bytes(store::CallList::fileName).startsWith(old));
    const QList<QStringList> rows = rowsOf(dir, store::CallList::fileName);
    QCOMPARE(rows.size(), 3);
    // The file then holds rows of different lengths: 9 fields in the old one, 11 in the new one.
    // Whoever reads it has to allow for both.
    QCOMPARE(rows.at(1).size(), 9);
    QCOMPARE(rows.at(2).mid(9), (QStringList{u"Anna"_s, u"0301 / 12 34"_s}));
    // Both calls count for the month when it closes.
    w.clock.wall = QDateTime(QDate(1996, 4, 1), QTime(9, 0));
    w->clockTick();
    const QList<QStringList> months = rowsOf(dir, store::MonthHistory::fileName);
    QCOMPARE(months.size(), 2);
    // The two values have different sources. The count of 2 includes the row that was in the file
    // beforehand, while 0,24 is just the call made in this window, as the session's total never
    // held the older one.
    QCOMPARE(months.at(1), (QStringList{u"1996-03"_s, u"0,24"_s, u"2"_s}));
}

void CallListWindowTest::unitsOfLongerCalls_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("einheiten");
    QTest::addColumn<QString>("kosten");
    // Fern on a weekday at 10:00: 12 seconds a unit, the first charged at the start. From 77
    // units on the summed cost lies just below the multiple of 0.12, so only rounding gives the
    // units back.
    QTest::newRow("3 units") << 30 << u"3"_s << u"0,36"_s;
    QTest::newRow("7 units") << 80 << u"7"_s << u"0,84"_s;
    QTest::newRow("10 units") << 110 << u"10"_s << u"1,20"_s;
    // 1 + 920 / 12 = 77 units, the first length at which cutting off instead of rounding would
    // give 76.
    QTest::newRow("77 units") << 920 << u"77"_s << u"9,24"_s;
    QTest::newRow("100 units") << 1190 << u"100"_s << u"12,00"_s;
}

void CallListWindowTest::unitsOfLongerCalls()
{
    QFETCH(int, seconds);
    QFETCH(QString, einheiten);
    QFETCH(QString, kosten);
    TempDataDirectory dir;
    Window w(dir.path());
    w->clockTick();
    press(*w.w, 4);
    // Takes over the 12 second unit of Fern, which the button alone does not do.
    w->clockTick();
    makeCall(w, seconds);
    w->beenden(); // once the archive's thread has written the row

    const QList<QStringList> rows = rowsOf(dir, store::CallList::fileName);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).at(3), u"Fern"_s);
    QCOMPARE(rows.at(1).at(6), einheiten);
    QCOMPARE(rows.at(1).at(7), u"12"_s);
    QCOMPARE(rows.at(1).at(8), kosten);
    QCOMPARE(lastEndLineAmount(w), kosten);
}

void CallListWindowTest::aTotalOfNoMonthIsKeptUnderItsText_data()
{
    QTest::addColumn<QString>("monat");
    QTest::newRow("13") << u"13"_s;
    QTest::newRow("Dez") << u"Dez"_s;
    // The session writes March as "3", so "03" is not the current month and is not read as a month
    // number either.
    QTest::newRow("a leading zero") << u"03"_s;
}

void CallListWindowTest::aTotalOfNoMonthIsKeptUnderItsText()
{
    QFETCH(QString, monat);
    TempDataDirectory dir;
    // The stored month is the quoted second line, the total the third. The file uses a decimal
    // point, the months file a comma: 2.4 becomes "2,40".
    QVERIFY(dir.write(store::DataFiles::teldat, "-1\r\n\"" + monat.toLatin1() + "\"\r\n2.4\r\n"));

    Window w(dir.path());
    w->clockTick();

    QCOMPARE(w->session().monatgeb(), 0.0);
    QCOMPARE(w->session().monat(), u"3"_s);
    w->beenden(); // once the archive's thread has written the row
    const QList<QStringList> rows = rowsOf(dir, store::MonthHistory::fileName);
    QCOMPARE(rows.size(), 2);
    // The total is kept under the text as it stood. The count is empty rather than 0, since no
    // calls can be assigned to such a month.
    QCOMPARE(rows.at(1), (QStringList{monat, u"2,40"_s, QString()}));
}

// The include below must stay at the end: a class with Q_OBJECT that is defined in a .cpp file
// needs its generated code there.
QTEST_MAIN(CallListWindowTest)
#include "tst_calllistwindow.moc"
