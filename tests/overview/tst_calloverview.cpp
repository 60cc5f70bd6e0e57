/*
 * Drives the call overview window as a user or a screen reader would, with mouse, keys and
 * accessibility queries, and checks what it shows against figures worked out by hand or in whole
 * numbers. Tests that need no special start build a Fixture, which shows a window over a few fixed
 * calls with a fixed day as today, so no result hangs on the clock. Data then flows one way: calls
 * go in at construction, through addCall or in chunks through addCalls, a month, span or partner
 * is picked, and the table, sums, bars, chooser and announcements are read back. PDF files asked
 * for by button are written while the window goes on, so those tests call finishPdfWrites before
 * they look at the result.
 */
#include "support/heldfilesystem.h"
#include "support/overview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using overview::CallOverview;
using overview::MonthBars;
using store::CallRecord;

namespace {

// November and December 2026, one call in January 2026; December runs.
QList<CallRecord> someCalls()
{
    // Each row gives the begin, the length in seconds, the zone, the units, then the phone book
    // name and the country where there is one. The dates are out of order on purpose of the
    // checks: the table has to sort them. December adds up to 3 calls, 18 units and 61 + 300 + 185
    // = 546 seconds, which is the 9:06 minutes and 2,16 DM (18 units at 0,12) that many tests
    // expect, so a changed row here changes figures all over.
    return {
        aCall(u"2026-01-15 09:00:00"_s, 30, 1, 1),
        aCall(u"2026-11-30 23:58:00"_s, 600, 4, 10, u"Anna"_s),
        aCall(u"2026-11-03 18:30:00"_s, 125, 2, 2, u"Zoe"_s),
        aCall(u"2026-12-23 14:07:00"_s, 185, 4, 3, u"Müller"_s),
        aCall(u"2026-12-01 08:00:00"_s, 61, 1, 1),
        aCall(u"2026-12-05 20:15:00"_s, 300, 5, 14, {}, u"Belgien"_s),
    };
}

// These totals agree with someCalls: January has 1 unit, so 0,12 DM for 1 call, and November has
// 10 + 2 = 12 units, so 1,44 DM for 2 calls. December is left out because it still runs on the
// fixture's day.
const QList<store::MonthTotal> closedMonths{{{2026, 1}, 0.12, 1}, {{2026, 11}, 1.44, 2}};

// Owns a shown window and the day it takes for today. The window's callback reads the day through
// this, so a test can set f.today later and the window sees the new day when it next asks. For the
// same reason a Fixture must stay where it was built: in a moved one the callback would still
// point to the old object.
struct Fixture
{
    Fixture(QList<CallRecord> calls = someCalls())
        : window(std::make_unique<CallOverview>(calls, closedMonths, [this] { return today; }))
    {
        window->show();
    }
    CallOverview *operator->() const { return window.get(); }

    // Declared before window so that it is initialised first: members are built in the order of
    // declaration, and the window's constructor may already call back for the day.
    QDate today{2026, 12, 28};
    std::unique_ptr<CallOverview> window;
};

// Entries from top to bottom: the months with the newest first, then all months, then the span of
// days.
QStringList chooserTexts(const QComboBox *chooser)
{
    QStringList texts;
    for (int i = 0; i < chooser->count(); ++i)
        texts << chooser->itemText(i);
    return texts;
}

// Reads through shownRows, so the cells come in the order in which the table displays them after
// sorting.
QStringList column(const QTableView *table, int column)
{
    QStringList cells;
    for (const QStringList &row : shownRows(table))
        cells << row.at(column);
    return cells;
}

void clickHeader(QTableView *table, int section)
{
    QHeaderView *header = table->horizontalHeader();
    // sectionViewportPosition already takes scrolling into account, so the point is right for the
    // viewport that receives the click. It lies 4 pixels inside the section's left edge and
    // halfway down.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 4, header->height() / 2));
}

// The sums as the window shows them: each row's texts, children after their group.
QList<QStringList> sumRows(const QStandardItemModel *model)
{
    QList<QStringList> rows;
    // A lambda cannot name itself, so it gets itself as the last argument in order to recurse.
    // Visiting a row before its children puts each group's title directly above its members.
    const auto add = [&](const QModelIndex &parent, auto &self) -> void {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(parent); ++c)
                cells << model->index(row, c, parent).data().toString();
            // Only empty cells at the end are dropped. A group's title row therefore becomes a
            // single text such as "Je Zone", while an empty cell between filled ones would stay
            // and keep the columns in step.
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            rows << cells;
            // Children hang on the first column's index, as QStandardItemModel keeps them under
            // the item at the start of the row.
            self(model->index(row, 0, parent), self);
        }
    };
    add({}, add);
    return rows;
}

} // namespace

// Qt Test runs the private slots as test functions in the order they are declared. A slot whose
// name ends in _data is not a test itself: it fills the table of rows for the slot of the same
// name, which then runs once per row.
class CallOverviewTest : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheRunningMonth();
    void germanFormsAndRightAlignedAmounts();
    void theSumsBeside();
    void theChooserPicksTheMonth_data();
    void theChooserPicksTheMonth();
    void aClickOnABarPicksTheMonth();
    void arrowsMoveBetweenTheMonths();
    void aCallEndingWhileOpenAppearsAtOnce();
    void aMonthThatClosesAppearsAsABar();
    void sorting_data();
    void sorting();
    void eachRowIsReadAsOneSentence();
    void theChartsMonthsHaveNames();
    void tabReachesEveryPart();
    void escapeCloses();
    void damagedRowsAreCountedNotShown();
    void withoutAnyCall();
    void figuresInGermanForms_data();
    void figuresInGermanForms();
    void thousandsOfCallsAddUpInEveryMonth();
    void theChosenMonthAndEveryColumnInViewAtOpening();
    void sortingFromTheKeyboard_data();
    void sortingFromTheKeyboard();
    void theChosenMonthIsAnnounced();
    void enteringTheSumsReadsTheTotal();
    void aSpanOfDays();
    void onePartnerFromTheSums();
    void skippedRowsAreToldWithTheList_data();
    void skippedRowsAreToldWithTheList();
    void theSavedFileIsAnnounced();
    void theWindowAnswersWhileThePdfIsWritten();
    void aPdfWriteOutlivesItsWindow();
    void theRowsArriveInChunks();
    void followsTheDesktopFont_data();
    void followsTheDesktopFont();
};

namespace {

// Calls over sixteen months, September 2025 to December 2026: some across midnight and the
// month's end, units up to 40, a few to each of five entries, some abroad.
QList<CallRecord> generatedCalls(int count)
{
    const QString names[] = {u"Anna"_s, u"Bert"_s, u"Müller; Hans"_s, {}, u"Zoë \"Z\""_s, {}};
    QList<CallRecord> calls;
    // A fixed seed makes the list repeat from run to run, so a failure can be reproduced. The two
    // empty entries among the six names leave about a third of the calls without a phone book
    // name.
    quint64 seed = 12345;
    const auto next = [&seed](quint64 below) {
        // A linear congruential step; the unsigned product wraps at 64 bits by definition. The low
        // bits of such a sequence repeat after few steps, so the lowest 24 are shifted away before
        // the remainder is taken.
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return (seed >> 24) % below;
    };
    const QDateTime first(QDate(2025, 9, 1), QTime(0, 0));
    const qint64 span = first.secsTo(QDateTime(QDate(2026, 12, 28), QTime(0, 0)));
    for (int i = 0; i < count; ++i) {
        // Every 97th call starts at 23:58 on a month's last day, so any that lasts over two
        // minutes ends in the next month. For i = 0 that is 1 October less a day, 30 September
        // 2025; for i = 97 the remainder 7 gives eight months on, 30 April 2026. The other calls
        // begin anywhere from 1 September 2025 up to, but not including, 28 December 2026.
        const QDateTime at =
            i % 97 == 0 ? QDateTime(first.date().addMonths(1 + i % 15).addDays(-1), QTime(23, 58))
                        : first.addSecs(qint64(next(quint64(span))));
        const int zone = 1 + int(next(5));
        const QString name = names[next(6)];
        // Lengths run from 30 to 3629 seconds and units from 1 to 40. They are drawn apart from
        // each other, so a call's units do not follow from its length. Only zone 5 gets a country.
        CallRecord call = aCall(at.toString(u"yyyy-MM-dd HH:mm:ss"), 30 + qint64(next(3600)), zone,
                                1 + int(next(40)), name, zone == 5 ? u"Belgien"_s : QString());
        calls << call;
    }
    return calls;
}

// German number forms from Qt's own locale, not the program's.
const QLocale &de()
{
    // Built once at the first call and kept, so the returned reference stays valid for the whole
    // run.
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

// An amount in cents as the German forms write it, from the integer alone.
QString centsText(qint64 cents)
{
    // Works in whole cents so that no rounding comes in: 216 gives "2", a comma and "16", and 5
    // cents are padded to "0,05". It holds for amounts from zero up; a negative one would carry
    // its sign into the remainder too.
    return de().toString(cents / 100) + u',' + u"%1"_s.arg(cents % 100, 2, 10, QChar(u'0'));
}

QString minutesText(qint64 seconds)
{
    // 546 seconds give 9 and a remainder of 6, padded to "9:06". Minutes are not turned into
    // hours, so long sums get a thousands separator instead, as in 17.190:21.
    return de().toString(seconds / 60) + u':' + u"%1"_s.arg(seconds % 60, 2, 10, QChar(u'0'));
}

} // namespace

void CallOverviewTest::figuresInGermanForms_data()
{
    // Both columns are finished strings: the function under test is already called while the rows
    // are made. That lets one comparison serve counts, amounts, lengths, masked numbers and
    // sentences alike.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one call") << overview::counted(1, u"Anruf"_s, u"Anrufe"_s) << u"1 Anruf"_s;
    QTest::newRow("no call") << overview::counted(0, u"Anruf"_s, u"Anrufe"_s) << u"0 Anrufe"_s;
    QTest::newRow("a thousand units")
        << overview::counted(1000, u"Einheit"_s, u"Einheiten"_s) << u"1.000 Einheiten"_s;
    QTest::newRow("999 has no separator") << overview::countText(999) << u"999"_s;
    QTest::newRow("an amount of four digits") << overview::germanAmount(6269.28) << u"6.269,28"_s;
    QTest::newRow("millions") << overview::germanAmount(1234567.891) << u"1.234.567,89"_s;
    // Rounding to two places carries here through every digit into a new group, so the thousands
    // separator has to be set after rounding, not before.
    QTest::newRow("below a thousand") << overview::germanAmount(999.995) << u"1.000,00"_s;
    QTest::newRow("a cent") << overview::germanAmount(0.1) << u"0,10"_s;
    QTest::newRow("minutes of four digits") << overview::durationText(1031421) << u"17.190:21"_s;
    QTest::newRow("a short call") << overview::durationText(61) << u"1:01"_s;
    QTest::newRow("a number masked")
        << overview::maskedNumber(u"0761 445123"_s) << u"0761 445xxx"_s;
    // The mask takes the last three digits, not the last three characters: 1, 5 and 4 become x,
    // while the space and the dash between them stay in place.
    QTest::newRow("digits apart masked from the end")
        << overview::maskedNumber(u"0761 44-5 1"_s) << u"0761 4x-x x"_s;
    // The call has neither a phone book name nor a country, so its sentence goes straight from the
    // zone to the units. It also checks the singular "Einheit".
    QTest::newRow("a one-unit call read aloud")
        << overview::rowSentence(aCall(u"2026-12-01 08:00:00"_s, 61, 1, 1))
        << u"01.12.2026, 08:00 bis 08:01, City, 1 Einheit, 0,12 DM"_s;
    QTest::newRow("a sum of one call read aloud") << overview::sumSentence({1, 1, 61, 0.12})
                                                  << u"1 Anruf, 1 Einheit, 1:01 Minuten, 0,12 DM"_s;
}

void CallOverviewTest::figuresInGermanForms()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

void CallOverviewTest::thousandsOfCallsAddUpInEveryMonth()
{
    const QList<CallRecord> calls = generatedCalls(3000);
    // Figures computed here from whole units and seconds, by the month a call began in.
    struct Figures
    {
        qint64 calls = 0, units = 0, seconds = 0;
    };
    // Looking up a month that is not there yet creates it with zeros, and a map's entries do not
    // move when others are added, so the pointers taken in the loop below hold.
    std::map<format::Month, Figures> months;
    Figures all;
    for (const CallRecord &call : calls) {
        // Each call is added twice, to the month it began in and to the total. A call that runs
        // past midnight on the month's last day therefore counts whole in the earlier month.
        for (Figures *f : {&months[format::Month::of(call.beginn.date())], &all}) {
            ++f->calls;
            f->units += call.einheiten;
            f->seconds += call.dauerS;
        }
    }
    // September to December 2025 are 4 months and 2026 gives 12. Fewer would mean that the
    // generated list no longer covers the range and the comparison of bars below would test less.
    QCOMPARE(months.size(), std::size_t(16));
    Fixture f(calls);
    QWidget *w = f.window.get();
    const QList<account::MonthBar> bars = barsOf(w)->bars();
    QCOMPARE(bars.size(), 16);
    for (const account::MonthBar &bar : bars) {
        const Figures &expected = months[bar.month];
        // A unit costs 12 cents. The bar holds a sum of floating-point amounts, so it is rounded
        // to whole cents before it is compared with the exact integer.
        QCOMPARE(std::llround(bar.dm * 100), expected.units * 12);
        f->chooseMonth(bar.month);
        QCOMPARE(sumRows(sumsModelOf(w)).first(),
                 (QStringList{bar.month.name(), de().toString(expected.calls),
                              de().toString(expected.units), minutesText(expected.seconds),
                              centsText(expected.units * 12)}));
        // The table has to follow the same month as the sums: one row for each call that began in
        // it.
        QCOMPARE(tableOf(w)->model()->rowCount(), expected.calls);
    }
    // Every month: thousands separators in each figure.
    f->chooseMonth(std::nullopt);
    const QStringList total = sumRows(sumsModelOf(w)).first();
    QCOMPARE(total, (QStringList{u"alle Monate"_s, u"3.000"_s, de().toString(all.units),
                                 minutesText(all.seconds), centsText(all.units * 12)}));
    // Guards the test itself: if the generated figures ever fell below a thousand, the comparison
    // above would still pass but no longer show that separators are set.
    QVERIFY2(total.at(2).contains(u'.') && total.at(3).contains(u'.') && total.at(4).contains(u'.'),
             qPrintable(total.join(u" | "_s)));
    QCOMPARE(labelOf(w, "callCount")->text(), u"3.000 Gespräche"_s);

    // The statement of the last whole month says the same, read back from its PDF.
    const format::Month november{2026, 11};
    f->chooseMonth(november);
    // Deletes itself and the PDF in it when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"november.pdf"_s);
    QCOMPARE(f->statement().writePdf(path), std::nullopt);
    const auto text = pdfText(path);
    QVERIFY(text);
    const QStringList lines = simplifiedLines(*text);
    // Matches the start of a printed call: its date in November followed by two times, the begin
    // and the end. Lines such as the period or the total have no two times after a date and are
    // not counted.
    const QRegularExpression callLine(uR"(^\d\d\.11\.2026 \d\d:\d\d \d\d:\d\d )"_s);
    const auto printedCalls = std::count_if(lines.begin(), lines.end(), [&](const QString &line) {
        return callLine.match(line).hasMatch();
    });
    QCOMPARE(printedCalls, months[november].calls);
    QVERIFY2(
        lines.contains(u"Gesamtbetrag: "_s + centsText(months[november].units * 12) + u" DM"_s),
        qPrintable(*text));
}

void CallOverviewTest::theChosenMonthAndEveryColumnInViewAtOpening()
{
    // Sixteen months: the running one lies far right of a strip that starts with the oldest.
    CallOverview window(generatedCalls(400), {}, [] { return QDate(2026, 12, 28); });
    // The limits come from the real screen the test runs on, so the window's first size has to fit
    // each screen it is started on.
    const QRect screen = window.screen()->availableGeometry();
    // 800 × 800 here, 1024 × 768 in tst_calloverview_xga.
    QVERIFY2(screen.width() <= 1024, "the test screen is at most 1024 wide");
    window.show();
    QVERIFY(window.frameGeometry().width() <= screen.width());
    QVERIFY(window.frameGeometry().height() <= screen.height());
    auto *area = window.findChild<QScrollArea *>(u"monthBarsArea"_s);
    MonthBars *bars = barsOf(&window);
    // Bars are counted from 0 with the oldest first, so the running December is the last of
    // sixteen, 15.
    QCOMPARE(bars->chosen(), 15);
    QVERIFY(bars->width() > area->viewport()->width()); // the strip scrolls at all
    // The column's rectangle is in the strip's coordinates. Mapped to the viewport it shows how
    // far the strip has been scrolled, and only a rectangle wholly inside the viewport is in view.
    const QRect chosen(bars->mapTo(area->viewport(), bars->columnRect(15).topLeft()),
                       bars->columnRect(15).size());
    QVERIFY2(area->viewport()->rect().contains(chosen),
             qPrintable(u"%1 in %2"_s.arg(chosen.x()).arg(area->viewport()->width())));
    // On the screen: the chosen month's black frame stands where the strip shows it.
    const QImage shot = area->viewport()->grab().toImage();
    int dark = 0;
    // Walks down one pixel inside the column's left edge, leaving out the rows at both ends, and
    // counts the dark ones. More than half have to be dark: a column 100 pixels high needs over
    // 46.
    for (int y = chosen.top() + 4; y < chosen.bottom() - 4; ++y)
        dark += qGray(shot.pixel(chosen.left() + 1, y)) < 64;
    QVERIFY2(dark > (chosen.height() - 8) / 2, qPrintable(QString::number(dark)));
    // Every column of the table whole in view, no horizontal scrolling.
    QTableView *table = tableOf(&window);
    QHeaderView *header = table->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        QVERIFY2(header->sectionViewportPosition(c) >= 0, qPrintable(QString::number(c)));
        QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <=
                     table->viewport()->width(),
                 qPrintable(QString::number(c)));
        // Each title fits its column.
        QVERIFY2(header->sectionSize(c) >=
                     header->fontMetrics().horizontalAdvance(
                         table->model()->headerData(c, Qt::Horizontal).toString()),
                 qPrintable(QString::number(c)));
    }
    QVERIFY(!table->horizontalScrollBar()->isVisible());
}

void CallOverviewTest::sortingFromTheKeyboard_data()
{
    sorting_data();
}

void CallOverviewTest::sortingFromTheKeyboard()
{
    QFETCH(int, section);
    QFETCH(int, clicks);
    QFETCH(QStringList, expected);
    Fixture f;
    QWidget *w = f.window.get();
    // The table opens sorted by date, ascending: a click on Datum turns it round.
    const bool descending =
        section == overview::CallTableModel::datum ? clicks % 2 == 1 : clicks % 2 == 0;
    QComboBox *sort = sortChooserOf(w);
    sort->setFocus();
    // Starts from the first entry, so that the number of Down keys equals the index that is
    // wanted.
    QTest::keyClick(sort, Qt::Key_Home);
    // The chooser has two entries for each column, ascending before descending. Kosten DM is
    // column 8, so its descending order takes 8 * 2 + 1 = 17 steps; Datum descending takes 1.
    for (int i = 0; i < section * 2 + (descending ? 1 : 0); ++i)
        QTest::keyClick(sort, Qt::Key_Down);
    QCOMPARE(column(tableOf(w), section), expected);
    QCOMPARE(tableOf(w)->horizontalHeader()->sortIndicatorSection(), section);
    const QString title = overview::CallTableModel::columnTitle(section);
    QCOMPARE(announcerOf(w)->message(),
             u"Sortiert nach "_s + title + (descending ? u", absteigend"_s : u", aufsteigend"_s));
    // A click on the header shows in the chooser.
    QHeaderView *header = tableOf(w)->horizontalHeader();
    clickHeader(tableOf(w), overview::CallTableModel::kosten);
    // The direction is read from the header, not fixed: a click on Kosten DM turns the order round
    // if the row just tested had already sorted by it, and starts ascending if not.
    QCOMPARE(sort->currentIndex(),
             overview::CallTableModel::kosten * 2 +
                 (header->sortIndicatorOrder() == Qt::AscendingOrder ? 0 : 1));
}

void CallOverviewTest::theChosenMonthIsAnnounced()
{
    Fixture f;
    QWidget *w = f.window.get();
    chooserOf(w)->setFocus();
    // The chooser lists the newest month first, so Down goes back in time: December to November,
    // then to January, as months without calls have no entry.
    QTest::keyClick(chooserOf(w), Qt::Key_Down);
    QCOMPARE(announcerOf(w)->message(),
             u"November 2026 gewählt: 2 Anrufe, 12 Einheiten, 12:05 Minuten, 1,44 DM"_s);
    QTest::keyClick(chooserOf(w), Qt::Key_Down);
    QCOMPARE(announcerOf(w)->message(),
             u"Januar 2026 gewählt: 1 Anruf, 1 Einheit, 0:30 Minuten, 0,12 DM"_s);
}

void CallOverviewTest::enteringTheSumsReadsTheTotal()
{
    Fixture f;
    QWidget *w = f.window.get();
    // Keyboard focus, and with it focusWidget, is only set in an active window, so the test waits
    // for that before it sends Tab.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    tableOf(w)->setFocus();
    // Two steps, because the sort chooser stands between the table and the sums in the Tab order.
    QTest::keyClick(tableOf(w), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), sumsViewOf(w));
    const QModelIndex current = sumsViewOf(w)->currentIndex();
    QCOMPARE(current.row(), 0);
    QVERIFY(!current.parent().isValid());
    QStringList heard;
    for (int c = 0; c < sumsModelOf(w)->columnCount(); ++c)
        heard << current.siblingAtColumn(c).data(Qt::AccessibleTextRole).toString();
    // The first cell is left out, since it names the month rather than a figure. The others speak
    // their unit with them, which the plain cell text does not have.
    QCOMPARE(heard.mid(1),
             (QStringList{u"3 Anrufe"_s, u"18 Einheiten"_s, u"9:06 Minuten"_s, u"2,16 DM"_s}));
    QCOMPARE(current.data().toString(), u"Dezember 2026"_s);
    // Left on a partner and entered again, the total comes first once more.
    sumsViewOf(w)->setCurrentIndex(sumsModelOf(w)->index(1, 0));
    QTest::keyClick(sumsViewOf(w), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != sumsViewOf(w));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), sumsViewOf(w));
    // Lets posted events run first, so that a change of the current row that is queued when focus
    // arrives has also taken effect.
    QCoreApplication::processEvents();
    QCOMPARE(sumsViewOf(w)->currentIndex(), sumsModelOf(w)->index(0, 0));
}

void CallOverviewTest::aSpanOfDays()
{
    Fixture f;
    QWidget *w = f.window.get();
    // The span is the chooser's last entry, whatever number of months stands before it.
    const int span = chooserOf(w)->count() - 1;
    QCOMPARE(chooserOf(w)->itemText(span), u"Zeitraum …"_s);
    chooserOf(w)->setCurrentIndex(span);
    // QComboBox sends activated only when a user picks an entry, not on setCurrentIndex, so the
    // test sends the signal itself.
    emit chooserOf(w)->activated(span);
    auto *from = w->findChild<QDateEdit *>(u"spanFrom"_s);
    auto *to = w->findChild<QDateEdit *>(u"spanTo"_s);
    QVERIFY(from->isVisible() && to->isVisible());
    // A bill period from the 3rd of November to the 5th of December: across the month's end.
    from->setDate(QDate(2026, 11, 3));
    to->setDate(QDate(2026, 12, 5));
    // Both ends count: the call on the evening of 3 November and the one on the evening of 5
    // December are in. Together the four have 2 + 10 + 1 + 14 = 27 units, 3,24 DM, and 1086
    // seconds, 18:06.
    QCOMPARE(column(tableOf(w), overview::CallTableModel::datum),
             (QStringList{u"03.11.2026"_s, u"30.11.2026"_s, u"01.12.2026"_s, u"05.12.2026"_s}));
    QCOMPARE(sumRows(sumsModelOf(w)).first(),
             (QStringList{u"03.11.2026 bis 05.12.2026"_s, u"4"_s, u"27"_s, u"18:06"_s, u"3,24"_s}));
    // No single bar stands for a span, so none is marked.
    QCOMPARE(barsOf(w)->chosen(), -1);
    QCOMPARE(f->statement().title(), u"Gebührenaufstellung 03.11.2026 bis 05.12.2026"_s);
    QCOMPARE(f->statement().periodText(), u"Zeitraum: 03.11.2026 bis 05.12.2026"_s);
    // Dates given the wrong way round still make the span.
    from->setDate(QDate(2026, 12, 30));
    // The first field now holds the later day, 30 December against 5 December; the selection puts
    // them in order.
    QCOMPARE(f->selection().from, QDate(2026, 12, 5));
    QCOMPARE(f->selection().to, QDate(2026, 12, 30));
    // A span that makes a whole month stays a span to change, its dates in view.
    from->setDate(QDate(2026, 11, 1));
    to->setDate(QDate(2026, 11, 30));
    // The selection is equal to the month of November, yet the chooser stays on the span. How a
    // period was picked is thus kept apart from the period itself, otherwise the date fields would
    // vanish while someone is still changing them.
    QCOMPARE(f->month(), account::MonthChoice(format::Month{2026, 11}));
    QVERIFY(from->isVisible());
    QCOMPARE(chooserOf(w)->currentText(), u"Zeitraum …"_s);
    // A month chosen again hides the dates.
    f->chooseMonth(format::Month{2026, 11});
    QVERIFY(!from->isVisible());
    QCOMPARE(chooserOf(w)->currentText(), u"November 2026"_s);
}

void CallOverviewTest::onePartnerFromTheSums()
{
    QList<CallRecord> calls = someCalls();
    calls << aCall(u"2026-12-27 19:00:00"_s, 90, 2, 2, u"Müller"_s)
          << aCall(u"2026-11-20 19:00:00"_s, 90, 2, 5, u"Müller"_s);
    Fixture f(calls);
    QWidget *w = f.window.get();
    QTreeView *sums = sumsViewOf(w);
    // The partners' group: Müller has the largest amount in December after Belgien.
    const QModelIndex partners = sumsModelOf(w)->index(2, 0);
    QCOMPARE(partners.data().toString(), u"Je Gesprächspartner"_s);
    QModelIndex mueller;
    // Finds the partner by its text, so the test does not depend on where the group's sorting puts
    // it.
    for (int row = 0; row < sumsModelOf(w)->rowCount(partners); ++row)
        if (sumsModelOf(w)->index(row, 0, partners).data().toString() == u"Müller"_s)
            mueller = sumsModelOf(w)->index(row, 0, partners);
    QVERIFY(mueller.isValid());
    sums->setFocus();
    sums->setCurrentIndex(mueller);
    // Return on a partner's row narrows the whole window to that partner. His December calls have
    // 3 + 2 units and 185 + 90 = 275 seconds, hence 4:35 minutes and 0,60 DM.
    QTest::keyClick(sums, Qt::Key_Return);
    QCOMPARE(column(tableOf(w), overview::CallTableModel::partner),
             (QStringList{u"Müller"_s, u"Müller"_s}));
    QCOMPARE(sumRows(sumsModelOf(w)).first(),
             (QStringList{u"Dezember 2026, nur Müller"_s, u"2"_s, u"5"_s, u"4:35"_s, u"0,60"_s}));
    QVERIFY(w->findChild<QLabel *>(u"partner"_s)->isVisible());
    QCOMPARE(announcerOf(w)->message(),
             u"Dezember 2026, nur Müller: 2 Anrufe, 5 Einheiten, 4:35 Minuten, 0,60 DM"_s);
    // Its own statement.
    QCOMPARE(f->statement().title(), u"Gebührenaufstellung Dezember 2026, nur Müller"_s);
    QCOMPARE(f->statement().calls().size(), 2);
    // Another month keeps the partner; all months give all of Müller's calls.
    f->chooseMonth(std::nullopt);
    // Müller's two calls in December and the one in November. The button then brings back all 8,
    // since the choice of all months outlasts the partner.
    QCOMPARE(tableOf(w)->model()->rowCount(), 3);
    QTest::mouseClick(w->findChild<QPushButton *>(u"allPartners"_s), Qt::LeftButton);
    QCOMPARE(tableOf(w)->model()->rowCount(), 8);
    QVERIFY(!w->findChild<QLabel *>(u"partner"_s)->isVisible());
}

void CallOverviewTest::skippedRowsAreToldWithTheList_data()
{
    // One and two rows are both needed: noun, verb and participle all change from singular to
    // plural in the German text.
    QTest::addColumn<int>("damaged");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << 1
                         << u"1 Zeile der Anrufliste ist beschädigt und wurde übergangen; die "
                            u"Liste liegt unverändert in /daten/anrufe.csv."_s;
    QTest::newRow("two") << 2
                         << u"2 Zeilen der Anrufliste sind beschädigt und wurden übergangen; die "
                            u"Liste liegt unverändert in /daten/anrufe.csv."_s;
}

void CallOverviewTest::skippedRowsAreToldWithTheList()
{
    QFETCH(int, damaged);
    QFETCH(QString, expected);
    QList<CallRecord> calls = someCalls();
    for (int i = 0; i < damaged; ++i) {
        CallRecord broken = aCall(u"2025-06-24 10:00:00"_s, 60, 1, 1);
        // A negative cost makes the row a damaged one. Its date in June 2025 lies in no month the
        // test shows, so the notice cannot come from the month's own count.
        broken.kostenDm = -1.0;
        calls << broken;
    }
    CallOverview window({}, closedMonths, [] { return QDate(2026, 12, 28); });
    window.setListPath(u"/daten/anrufe.csv"_s);
    window.show();
    // The window starts empty and gets its rows through a reading instead. The number given here
    // has to come back with addCalls, and the true at its end closes the reading.
    window.beginReading(1);
    window.addCalls(1, calls, calls.size(), calls.size(), 0, true);
    QLabel *skipped = labelOf(&window, "skipped");
    QVERIFY(skipped->isVisible());
    QCOMPARE(skipped->text(), expected);
    // In a month elsewhere too: the rows are of no month shown.
    window.chooseMonth(format::Month{2026, 11});
    QVERIFY(skipped->isVisible());
}

void CallOverviewTest::theSavedFileIsAnnounced()
{
    QTemporaryDir dir;
    Fixture f;
    // The window takes ownership of the dialogs with setDialogs. The plain pointer is kept to
    // change the answer and to read the messages, and is valid only while the window has them.
    auto *dialogs = new ScriptedStatementDialogs;
    dialogs->answer = dir.filePath(u"dezember.pdf"_s);
    f->setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    QTest::mouseClick(pdfButtonOf(f.window.get()), Qt::LeftButton);
    // The file is written after the click has returned, so the announcement can only be checked
    // once the writes have finished.
    finishPdfWrites();
    const QString told = u"Gespeichert: dezember.pdf im Ordner "_s + dir.path();
    QCOMPARE(announcerOf(f.window.get())->message(), told);
    QCOMPARE(labelOf(f.window.get(), "status")->text(), told);
    // Nothing said of a file that was not written.
    dialogs->answer = dir.filePath(u"fehlt/dezember.pdf"_s);
    const int said = announcerOf(f.window.get())->count();
    QTest::mouseClick(pdfButtonOf(f.window.get()), Qt::LeftButton);
    finishPdfWrites();
    QCOMPARE(dialogs->informed.size(), 1);
    QCOMPARE(announcerOf(f.window.get())->count(), said);
}

void CallOverviewTest::theWindowAnswersWhileThePdfIsWritten()
{
    QTemporaryDir dir;
    Fixture f;
    HeldFileSystem disk;
    f->setFileSystem(disk);
    auto *dialogs = new ScriptedStatementDialogs;
    dialogs->answer = dir.filePath(u"dezember.pdf"_s);
    f->setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    ui::Announcer *announcer = announcerOf(f.window.get());
    QTest::mouseClick(pdfButtonOf(f.window.get()), Qt::LeftButton);
    // Waits until the write has reached the held file system. Without it the checks below could
    // pass merely because the writing had not begun.
    disk.waitUntilHeld();

    // The write is held, and the window goes on: another month is chosen and told.
    QCoreApplication::processEvents();
    QVERIFY(!QFile::exists(dialogs->answer));
    QVERIFY(!announcer->message().startsWith(u"Gespeichert"_s));
    // A key press that changes the month and its announcement shows that the window still handles
    // input during the write.
    QTest::keyClick(chooserOf(f.window.get()), Qt::Key_Down);
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"November 2026"_s);
    QVERIFY2(announcer->message().startsWith(u"November 2026 gewählt: "_s),
             qPrintable(announcer->message()));
    QVERIFY(!labelOf(f.window.get(), "status")->text().startsWith(u"Gespeichert"_s));

    // Told once it is written, of the file it was asked for.
    disk.release();
    finishPdfWrites();
    const QString told = u"Gespeichert: dezember.pdf im Ordner "_s + dir.path();
    QCOMPARE(announcer->message(), told);
    QCOMPARE(labelOf(f.window.get(), "status")->text(), told);
    QVERIFY(QFileInfo(dialogs->answer).size() > 0);
    QCOMPARE(dialogs->informed, QStringList());
}

void CallOverviewTest::aPdfWriteOutlivesItsWindow()
{
    QTemporaryDir dir;
    Fixture f;
    HeldFileSystem disk;
    f->setFileSystem(disk);
    auto *dialogs = new ScriptedStatementDialogs;
    dialogs->answer = dir.filePath(u"dezember.pdf"_s);
    f->setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    // The dialogs go with the window, so the path is copied while they still exist; reading
    // dialogs->answer after the reset would touch freed memory.
    const QString path = dialogs->answer;
    QTest::mouseClick(pdfButtonOf(f.window.get()), Qt::LeftButton);
    disk.waitUntilHeld();
    // The window goes while the write is held. Its destructor must not wait for the write, or the
    // test would hang here, since the release only comes in the next line.
    f.window.reset();
    disk.release();
    finishPdfWrites();
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // A PDF begins with this mark and ends with the end-of-file mark, so both together tell a
    // whole file from one that was cut off. Trimming allows for a line break after the last mark.
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
}

void CallOverviewTest::theRowsArriveInChunks()
{
    const QList<CallRecord> calls = someCalls();
    const QDate today{2026, 12, 28};
    CallOverview window({}, closedMonths, [today] { return today; });
    // From here on the window takes only rows that carry the number 7, until a chunk marked as the
    // last one arrives.
    window.beginReading(7);
    window.show();
    auto *progress = window.findChild<QProgressBar *>(u"progress"_s);
    QVERIFY(window.isReading());
    QVERIFY(progress->isVisible());
    QCOMPARE(tableOf(&window)->model()->rowCount(), 0);
    // The first four rows, with 4 of 6 read so far; those two figures become the progress bar's
    // value and maximum. The false at the end says that more follows.
    window.addCalls(7, calls.mid(0, 4), 4, 6, 0, false);
    QCOMPARE(progress->value(), 4);
    QCOMPARE(progress->maximum(), 6);
    // A call logged while the list is read is among its rows: not shown twice.
    window.addCall(calls.at(5));
    // Rows of an earlier window's request are not for this one.
    window.addCalls(6, calls, 6, 6, 0, true);
    QVERIFY(window.isReading());
    window.addCalls(7, calls.mid(4), 6, 6, 0, true);
    QVERIFY(!window.isReading());
    QVERIFY(!progress->isVisible());
    // The rows came in neither date order nor one piece, and the table still opens sorted by date
    // with the running month.
    QCOMPARE(column(tableOf(&window), overview::CallTableModel::datum),
             (QStringList{u"01.12.2026"_s, u"05.12.2026"_s, u"23.12.2026"_s}));
    QCOMPARE(sumRows(sumsModelOf(&window)).first(),
             (QStringList{u"Dezember 2026"_s, u"3"_s, u"18"_s, u"9:06"_s, u"2,16"_s}));
    QCOMPARE(barsOf(&window)->bars().size(), 3);
    // From now on a call that ends shows at once.
    window.addCall(aCall(u"2026-12-28 09:00:00"_s, 60, 1, 1));
    QCOMPARE(tableOf(&window)->model()->rowCount(), 4);
}

void CallOverviewTest::followsTheDesktopFont_data()
{
    QTest::addColumn<int>("points");
    QTest::newRow("9 pt") << 9;
    QTest::newRow("16 pt") << 16;
    QTest::newRow("24 pt") << 24;
}

void CallOverviewTest::followsTheDesktopFont()
{
    QFETCH(int, points);
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(points);
    QApplication::setFont(large);
    {
        Fixture f;
        QTableView *table = tableOf(f.window.get());
        QHeaderView *header = table->horizontalHeader();
        QCOMPARE(table->font().pointSize(), points);
        const QFontMetrics metrics(header->font());
        QVERIFY(header->height() >= metrics.height());
        for (int c = 0; c < header->count(); ++c) {
            const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
            // A title that is wider than its column would be cut off, so each width is measured
            // with the header's own font at the chosen size.
            QVERIFY2(header->sectionSize(c) >= metrics.horizontalAdvance(title),
                     qPrintable(u"%1: %2 < %3"_s.arg(title)
                                    .arg(header->sectionSize(c))
                                    .arg(metrics.horizontalAdvance(title))));
        }
        QVERIFY(table->verticalHeader()->defaultSectionSize() >= table->fontMetrics().height());
    }
    QApplication::setFont(before);
    // Changed while the window is open: the columns follow.
    Fixture f;
    QTableView *table = tableOf(f.window.get());
    QApplication::setFont(large);
    // Runs what the change of font has posted, such as layout requests, so that the sizes are read
    // after the window has adjusted.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(table->font().pointSize(), points);
    const QFontMetrics metrics(table->horizontalHeader()->font());
    for (int c = 0; c < table->horizontalHeader()->count(); ++c) {
        const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(table->horizontalHeader()->sectionSize(c) >= metrics.horizontalAdvance(title),
                 qPrintable(title));
    }
    // The font belongs to the whole application, so it is put back for the tests that run after
    // this one.
    QApplication::setFont(before);
}

void CallOverviewTest::opensOnTheRunningMonth()
{
    Fixture f;
    QCOMPARE(f->windowTitle(), u"Gesprächsübersicht"_s);
    QVERIFY(!f->isModal());
    QCOMPARE(chooserTexts(chooserOf(f.window.get())),
             (QStringList{u"Dezember 2026"_s, u"November 2026"_s, u"Januar 2026"_s,
                          u"alle Monate"_s, u"Zeitraum …"_s}));
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Dezember 2026"_s);
    QCOMPARE(column(tableOf(f.window.get()), overview::CallTableModel::datum),
             (QStringList{u"01.12.2026"_s, u"05.12.2026"_s, u"23.12.2026"_s}));
    QCOMPARE(barsOf(f.window.get())->bars().size(), 3);
    // The bars run from the oldest month to the newest, the other way round from the chooser:
    // December is bar 2 here but the chooser's first entry.
    QCOMPARE(barsOf(f.window.get())->chosen(), 2);
    QVERIFY(barsOf(f.window.get())->bars().last().current);
    QCOMPARE(barsOf(f.window.get())->bars().last().dm, 2.16);
}

void CallOverviewTest::germanFormsAndRightAlignedAmounts()
{
    Fixture f;
    // The call begins at 14:07:00 and lasts 185 seconds, so it ends at 14:10:05; the end is shown
    // without its seconds, the length with them.
    QCOMPARE(shownRows(tableOf(f.window.get())).at(2),
             (QStringList{u"23.12.2026"_s, u"14:07"_s, u"14:10"_s, u"3:05"_s, u"Fern"_s,
                          u"Müller"_s, u"0221 4711"_s, u"3"_s, u"0,36"_s}));
    // This call has no phone book name, so the country stands in the partner's column.
    QCOMPARE(shownRows(tableOf(f.window.get())).at(1),
             (QStringList{u"05.12.2026"_s, u"20:15"_s, u"20:20"_s, u"5:00"_s, u"Ausland"_s,
                          u"Belgien"_s, u"0032"_s, u"14"_s, u"1,68"_s}));
    QStringList titles;
    for (int c = 0; c < tableOf(f.window.get())->model()->columnCount(); ++c)
        titles << tableOf(f.window.get())->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles,
             (QStringList{u"Datum"_s, u"Beginn"_s, u"Ende"_s, u"Dauer"_s, u"Zone"_s,
                          u"Gesprächspartner"_s, u"Nummer"_s, u"Einheiten"_s, u"Kosten DM"_s}));
    // Dauer, Einheiten and Kosten DM, the columns whose figures line up by their last digit.
    for (int c : {3, 7, 8}) {
        const auto alignment =
            tableOf(f.window.get())->model()->index(0, c).data(Qt::TextAlignmentRole);
        QVERIFY2(alignment.value<Qt::Alignment>() & Qt::AlignRight, qPrintable(titles.at(c)));
    }
    const auto left = tableOf(f.window.get())->model()->index(0, 5).data(Qt::TextAlignmentRole);
    QVERIFY(left.value<Qt::Alignment>() & Qt::AlignLeft);
}

void CallOverviewTest::theSumsBeside()
{
    Fixture f;
    // Each group divides the same total, so the amounts of the zones and of the partners both add
    // up to 2,16 DM. Within a group the larger amounts come first. A call without a name is
    // counted under its country if it has one, and otherwise in the last row's collective entry.
    QCOMPARE(sumRows(sumsModelOf(f.window.get())),
             (QList<QStringList>{
                 {u"Dezember 2026"_s, u"3"_s, u"18"_s, u"9:06"_s, u"2,16"_s},
                 {u"Je Zone"_s},
                 {u"Ausland"_s, u"1"_s, u"14"_s, u"5:00"_s, u"1,68"_s},
                 {u"Fern"_s, u"1"_s, u"3"_s, u"3:05"_s, u"0,36"_s},
                 {u"City"_s, u"1"_s, u"1"_s, u"1:01"_s, u"0,12"_s},
                 {u"Je Gesprächspartner"_s},
                 {u"Belgien"_s, u"1"_s, u"14"_s, u"5:00"_s, u"1,68"_s},
                 {u"Müller"_s, u"1"_s, u"3"_s, u"3:05"_s, u"0,36"_s},
                 {u"(ohne Telefonbucheintrag)"_s, u"1"_s, u"1"_s, u"1:01"_s, u"0,12"_s},
             }));
    QStringList headers;
    for (int c = 0; c < sumsModelOf(f.window.get())->columnCount(); ++c)
        headers << sumsModelOf(f.window.get())->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers,
             (QStringList{QString(), u"Anrufe"_s, u"Einheiten"_s, u"Minuten"_s, u"Kosten DM"_s}));
}

void CallOverviewTest::theChooserPicksTheMonth_data()
{
    // The number of Down keys and the bar run in opposite directions: one step down from December
    // is November, bar 1, two are January, bar 0. All months have no bar of their own, hence -1.
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<int>("bar");
    // The call of 30 November begins at 23:58 and lasts ten minutes, so it ends on 1 December; it
    // stays in the month it began in.
    QTest::newRow("November: a call across its end counts with it")
        << 1 << u"November 2026"_s << QStringList{u"03.11.2026"_s, u"30.11.2026"_s} << 1;
    QTest::newRow("January") << 2 << u"Januar 2026"_s << QStringList{u"15.01.2026"_s} << 0;
    QTest::newRow("all months") << 3 << u"alle Monate"_s
                                << QStringList{u"15.01.2026"_s, u"03.11.2026"_s, u"30.11.2026"_s,
                                               u"01.12.2026"_s, u"05.12.2026"_s, u"23.12.2026"_s}
                                << -1;
}

void CallOverviewTest::theChooserPicksTheMonth()
{
    QFETCH(int, downs);
    QFETCH(QString, month);
    QFETCH(QStringList, dates);
    QFETCH(int, bar);
    Fixture f;
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(chooserOf(f.window.get()), Qt::Key_Down);
    QCOMPARE(chooserOf(f.window.get())->currentText(), month);
    QCOMPARE(column(tableOf(f.window.get()), overview::CallTableModel::datum), dates);
    QCOMPARE(barsOf(f.window.get())->chosen(), bar);
    QCOMPARE(f->summary().total.anrufe, dates.size());
    QCOMPARE(sumsModelOf(f.window.get())->index(0, 0).data().toString(), month);
}

void CallOverviewTest::aClickOnABarPicksTheMonth()
{
    Fixture f;
    QTest::mouseClick(barsOf(f.window.get()), Qt::LeftButton, {},
                      barsOf(f.window.get())->columnRect(1).center());
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"November 2026"_s);
    QCOMPARE(column(tableOf(f.window.get()), overview::CallTableModel::datum),
             (QStringList{u"03.11.2026"_s, u"30.11.2026"_s}));
    QCOMPARE(barsOf(f.window.get())->chosen(), 1);
    // January's bar is the lowest of the three, 0,12 DM against 1,44 and 2,16, and the click lands
    // in the top left corner of its column. The whole column answers, not just the part its amount
    // fills.
    QTest::mouseClick(barsOf(f.window.get()), Qt::LeftButton, {},
                      barsOf(f.window.get())->columnRect(0).topLeft() + QPoint(2, 2));
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Januar 2026"_s);
    QCOMPARE(f->summary().total.dm, 0.12);
}

void CallOverviewTest::arrowsMoveBetweenTheMonths()
{
    Fixture f;
    barsOf(f.window.get())->setFocus();
    QTest::keyClick(barsOf(f.window.get()), Qt::Key_Left);
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"November 2026"_s);
    QTest::keyClick(barsOf(f.window.get()), Qt::Key_Left);
    QTest::keyClick(barsOf(f.window.get()), Qt::Key_Left); // stays on the first
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Januar 2026"_s);
    // End jumps to the newest month, and Right has nowhere to go from there, so the choice stays
    // as it is at either end.
    QTest::keyClick(barsOf(f.window.get()), Qt::Key_End);
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Dezember 2026"_s);
    QTest::keyClick(barsOf(f.window.get()), Qt::Key_Right);
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Dezember 2026"_s);
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 3);
}

void CallOverviewTest::aCallEndingWhileOpenAppearsAtOnce()
{
    Fixture f;
    // Two more units make 20 in December, so 2,40 DM, which has to arrive in the table, the
    // summary, the sums and the bar together.
    f->addCall(aCall(u"2026-12-28 10:00:00"_s, 95, 3, 2, u"Zoe"_s));
    QCOMPARE(column(tableOf(f.window.get()), overview::CallTableModel::datum).last(),
             u"28.12.2026"_s);
    QCOMPARE(f->summary().total.anrufe, 4);
    QCOMPARE(sumsModelOf(f.window.get())->index(0, 4).data().toString(), u"2,40"_s);
    QCOMPARE(barsOf(f.window.get())->bars().last().dm, 2.40);

    // A call of another month than the one shown joins its month only.
    f->chooseMonth(format::Month{2026, 11});
    f->addCall(aCall(u"2026-12-28 11:00:00"_s, 30, 1, 1));
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 2);
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"November 2026"_s);
}

void CallOverviewTest::aMonthThatClosesAppearsAsABar()
{
    Fixture f;
    // December is picked outright, so that the test can show that the choice survives the new
    // month.
    f->chooseMonth(format::Month{2026, 12});
    // New Year: December closes, January runs with nothing yet.
    f.today = QDate(2027, 1, 1);
    // The account kept 0,12 DM more than the calls begun in December: the bar is the calls'.
    f->addMonth({{2026, 12}, 2.28, 3});
    QCOMPARE(barsOf(f.window.get())->bars().size(), 4);
    const account::MonthBar december = barsOf(f.window.get())->bars().at(2);
    QCOMPARE(december.month.month, 12);
    QCOMPARE(december.dm, 2.16);
    QVERIFY(!december.current);
    // One line says what the account kept, and why it differs: November's last call ran into
    // December.
    const QLabel *note = labelOf(f.window.get(), "accountNote");
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(u"2,28 DM"_s) && note->text().contains(u"2,16 DM"_s) &&
                 note->text().contains(u"Monatsende"_s),
             qPrintable(note->text()));
    // The new running month gets a bar of 0,00 DM although it has no call, and it alone is marked
    // as current.
    QCOMPARE(barsOf(f.window.get())->bars().last(), (account::MonthBar{{2027, 1}, 0.0, true}));
    QCOMPARE(chooserTexts(chooserOf(f.window.get())).first(), u"Januar 2027"_s);
    // What was shown stays shown.
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Dezember 2026"_s);
    QCOMPARE(barsOf(f.window.get())->chosen(), 2);
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 3);

    f->addCall(aCall(u"2027-01-01 00:05:00"_s, 60, 1, 1));
    // Bar 3 is the new January. The call added just before gives it a row, while the January of
    // 2026 keeps its own bar 0.
    QTest::mouseClick(barsOf(f.window.get()), Qt::LeftButton, {},
                      barsOf(f.window.get())->columnRect(3).center());
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Januar 2027"_s);
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 1);
}

void CallOverviewTest::sorting_data()
{
    // These rows serve the test by mouse and the one by keyboard, so a row added here is checked
    // both ways.
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("expected"); // the sorted column, top to bottom
    using M = overview::CallTableModel;
    QTest::newRow("Kosten DM, ascending")
        << int(M::kosten) << 1 << QStringList{u"0,12"_s, u"0,36"_s, u"1,68"_s};
    QTest::newRow("Kosten DM, descending")
        << int(M::kosten) << 2 << QStringList{u"1,68"_s, u"0,36"_s, u"0,12"_s};
    QTest::newRow("Dauer as a length, not as text")
        << int(M::dauer) << 1 << QStringList{u"1:01"_s, u"3:05"_s, u"5:00"_s};
    // As text, 14 would come before 3.
    QTest::newRow("Einheiten as numbers")
        << int(M::einheiten) << 1 << QStringList{u"1"_s, u"3"_s, u"14"_s};
    // The order is that of the zone numbers 1, 4 and 5; by the alphabet Ausland would be first.
    QTest::newRow("Zone in its order")
        << int(M::zone) << 1 << QStringList{u"City"_s, u"Fern"_s, u"Ausland"_s};
    // The call without a name has an empty cell, which sorts before all names.
    QTest::newRow("Gesprächspartner")
        << int(M::partner) << 1 << QStringList{QString(), u"Belgien"_s, u"Müller"_s};
    QTest::newRow("Datum, descending")
        << int(M::datum) << 1 << QStringList{u"23.12.2026"_s, u"05.12.2026"_s, u"01.12.2026"_s};
    // The times follow the whole date and time, not the hour: 20:15 on 5 December comes before
    // 14:07 on 23 December. The column Ende behaves the same way.
    QTest::newRow("Beginn") << int(M::beginnColumn) << 1
                            << QStringList{u"08:00"_s, u"20:15"_s, u"14:07"_s};
    QTest::newRow("Ende") << int(M::endeColumn) << 1
                          << QStringList{u"08:01"_s, u"20:20"_s, u"14:10"_s};
    QTest::newRow("Nummer") << int(M::nummer) << 1
                            << QStringList{QString(), u"0032"_s, u"0221 4711"_s};
}

void CallOverviewTest::sorting()
{
    QFETCH(int, section);
    QFETCH(int, clicks);
    QFETCH(QStringList, expected);
    Fixture f;
    // A click on the same header again turns the order round, so two clicks give the descending
    // one.
    for (int i = 0; i < clicks; ++i)
        clickHeader(tableOf(f.window.get()), section);
    QCOMPARE(column(tableOf(f.window.get()), section), expected);
}

void CallOverviewTest::eachRowIsReadAsOneSentence()
{
    // A reader reads a table's row cell by cell: together they make the call's sentence, and
    // no cell repeats it, so a Down is heard once.
    Fixture f;
    QTableView *table = tableOf(f.window.get());
    const auto heard = [&](int row) {
        QStringList cells;
        for (int c = 0; c < overview::CallTableModel::columns; ++c)
            cells << spokenCell(table, row, c);
        return cells;
    };
    // Only the first cell speaks the whole sentence; the others give just their own text.
    QCOMPARE(heard(2), (QStringList{u"23.12.2026, 14:07 bis 14:10, Fern, Müller, 3 Einheiten, "
                                    u"0,36 DM"_s,
                                    u"14:07"_s, u"14:10"_s, u"3:05"_s, u"Fern"_s, u"Müller"_s,
                                    u"0221 4711"_s, u"3"_s, u"0,36"_s}));
    QCOMPARE(spokenCell(table, 0, 0), u"01.12.2026, 08:00 bis 08:01, City, 1 Einheit, 0,12 DM"_s);
    // An empty cell is spoken as "leer", so that a listener can tell it from one that was skipped.
    QCOMPARE(spokenCell(table, 0, overview::CallTableModel::partner), u"leer"_s);
    QCOMPARE(spokenCell(table, 1, 0),
             u"05.12.2026, 20:15 bis 20:20, Ausland, Belgien, 14 Einheiten, 1,68 DM"_s);
    for (int row = 0; row < 3; ++row) {
        const QStringList cells = heard(row);
        // A cell as long as the first would be a sign that the sentence is repeated in it.
        for (int c = 1; c < cells.size(); ++c)
            QVERIFY2(cells.at(c).size() < cells.at(0).size(), qPrintable(cells.at(c)));
    }
    // Each cell names its column for a reader that asks.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(table);
    QCOMPARE(face->tableInterface()->cellAt(2, 8)->text(QAccessible::Description), u"Kosten DM"_s);
    // The arrows move by row; the reader hears the row it lands on.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    // The current index moves by one row and the whole row is selected with it, so what is spoken
    // and what is marked agree.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 1);
    QVERIFY(table->selectionModel()->isRowSelected(1, {}));
    QCOMPARE(table->currentIndex().data(Qt::AccessibleTextRole).toString(),
             u"05.12.2026, 20:15 bis 20:20, Ausland, Belgien, 14 Einheiten, 1,68 DM"_s);
}

void CallOverviewTest::theChartsMonthsHaveNames()
{
    Fixture f;
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(barsOf(f.window.get()));
    QVERIFY(chart);
    QCOMPARE(chart->role(), QAccessible::List);
    QCOMPARE(chart->text(QAccessible::Name), u"Gebühren je Monat"_s);
    QStringList names;
    for (int i = 0; i < chart->childCount(); ++i) {
        QAccessibleInterface *month = chart->child(i);
        QCOMPARE(month->role(), QAccessible::ListItem);
        // Parent and child have to agree in both directions, since a screen reader walks the tree
        // up as well as down.
        QCOMPARE(chart->indexOfChild(month), i);
        QCOMPARE(month->parent(), chart);
        names << month->text(QAccessible::Name);
    }
    QCOMPARE(names, (QStringList{u"Januar 2026: 0,12 DM"_s, u"November 2026: 1,44 DM"_s,
                                 u"Dezember 2026 (laufender Monat): 2,16 DM"_s}));
    QVERIFY(chart->child(2)->state().selected);
    QVERIFY(!chart->child(1)->state().selected);
    // The focused state checked below is only given in an active window.
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTest::mouseClick(barsOf(f.window.get()), Qt::LeftButton, {},
                      barsOf(f.window.get())->columnRect(1).center());
    // The child is asked for anew after the click instead of using an interface kept from before
    // it.
    QVERIFY(chart->child(1)->state().selected);
    QVERIFY(chart->child(1)->state().focused);
    QCOMPARE(chart->text(QAccessible::Value), u"November 2026: 1,44 DM"_s);
}

void CallOverviewTest::tabReachesEveryPart()
{
    Fixture f;
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    barsOf(f.window.get())->setFocus();
    QWidget *w = f.window.get();
    // The full round, starting after the bars and ending on them, so a part that drops out or
    // changes its place fails at its own step. Hidden widgets are no stops, which is why the date
    // fields of the span are missing here.
    const QList<QWidget *> expected{chooserOf(w),
                                    tableOf(w),
                                    sortChooserOf(w),
                                    sumsViewOf(w),
                                    w->findChild<QCheckBox *>(u"maskNumbers"_s),
                                    printButtonOf(w),
                                    pdfButtonOf(w),
                                    barsOf(w)};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), pdfButtonOf(f.window.get()));
}

void CallOverviewTest::escapeCloses()
{
    Fixture f;
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    tableOf(f.window.get())->setFocus();
    // The window deletes itself once it is closed, so the fixture has to give it up first or it
    // would be deleted twice. The QPointer turns null by itself when the window is gone.
    QPointer<CallOverview> window = f.window.release();
    QTest::keyClick(tableOf(window), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    // The deletion is put off to the event loop, which does not run here, so exactly these events
    // are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull()); // closing frees the rows
}

void CallOverviewTest::damagedRowsAreCountedNotShown()
{
    QList<CallRecord> calls = someCalls();
    CallRecord broken = aCall(u"2026-12-24 10:00:00"_s, 60, 1, 1);
    // A zone that does not exist makes the row damaged. The row keeps a date in December, so it is
    // counted with that month and not with November.
    broken.zone = 9;
    calls << broken;
    Fixture f(calls);
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 3);
    QCOMPARE(f->summary().damaged, 1);
    QCOMPARE(sumRows(sumsModelOf(f.window.get())).last(),
             QStringList{u"1 beschädigte Zeile übergangen"_s});
    f->chooseMonth(format::Month{2026, 11});
    QCOMPARE(f->summary().damaged, 0);
}

void CallOverviewTest::withoutAnyCall()
{
    CallOverview window({}, {}, [] { return QDate(2026, 12, 1); });
    window.show();
    QCOMPARE(chooserTexts(chooserOf(&window)),
             (QStringList{u"Dezember 2026"_s, u"alle Monate"_s, u"Zeitraum …"_s}));
    QCOMPARE(tableOf(&window)->model()->rowCount(), 0);
    // Without calls there is only the total with its zeros: the groups by zone and by partner are
    // left out altogether, not shown empty.
    QCOMPARE(sumRows(sumsModelOf(&window)),
             (QList<QStringList>{{u"Dezember 2026"_s, u"0"_s, u"0"_s, u"0:00"_s, u"0,00"_s}}));
    // The running month has a bar even when there is nothing to show, so the chart is never empty
    // here.
    QCOMPARE(barsOf(&window)->bars().size(), 1);
    QTest::keyClick(chooserOf(&window), Qt::Key_Down);
    QCOMPARE(chooserOf(&window)->currentText(), u"alle Monate"_s);
    QCOMPARE(barsOf(&window)->chosen(), -1);
}

// Makes the main function with a QApplication, which widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in a source file, and it has to come after that
// class.
QTEST_MAIN(CallOverviewTest)
#include "tst_calloverview.moc"
