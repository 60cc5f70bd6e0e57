#include "support/overview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;
using overview::CallOverview;
using overview::RunningMonth;
using store::CallRecord;

namespace {

// November and December 2026, one call in January 2026; December runs.
QList<CallRecord> someCalls()
{
    return {
        aCall(u"2026-01-15 09:00:00"_s, 30, 1, 1),
        aCall(u"2026-11-30 23:58:00"_s, 600, 4, 10, u"Anna"_s),
        aCall(u"2026-11-03 18:30:00"_s, 125, 2, 2, u"Zoe"_s),
        aCall(u"2026-12-23 14:07:00"_s, 185, 4, 3, u"Müller"_s),
        aCall(u"2026-12-01 08:00:00"_s, 61, 1, 1),
        aCall(u"2026-12-05 20:15:00"_s, 300, 5, 14, {}, u"Belgien"_s),
    };
}

const QList<store::MonthTotal> closedMonths{{2026, 1, 0.12, 1}, {2026, 11, 1.44, 2}};

struct Fixture
{
    Fixture(QList<CallRecord> calls = someCalls())
        : window(std::make_unique<CallOverview>(calls, closedMonths, [this] { return running; }))
    {
        window->show();
    }
    CallOverview *operator->() const { return window.get(); }

    RunningMonth running{QDate(2026, 12, 28), 2.16};
    std::unique_ptr<CallOverview> window;
};

QStringList chooserTexts(const QComboBox *chooser)
{
    QStringList texts;
    for (int i = 0; i < chooser->count(); ++i)
        texts << chooser->itemText(i);
    return texts;
}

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
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 4, header->height() / 2));
}

// The sums as the window shows them: each row's texts, children after their group.
QList<QStringList> sumRows(const QStandardItemModel *model)
{
    QList<QStringList> rows;
    const auto add = [&](const QModelIndex &parent, auto &self) -> void {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(parent); ++c)
                cells << model->index(row, c, parent).data().toString();
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            rows << cells;
            self(model->index(row, 0, parent), self);
        }
    };
    add({}, add);
    return rows;
}

} // namespace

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
};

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
    QCOMPARE(barsOf(f.window.get())->chosen(), 2);
    QVERIFY(barsOf(f.window.get())->bars().last().current);
    QCOMPARE(barsOf(f.window.get())->bars().last().dm, 2.16);
}

void CallOverviewTest::germanFormsAndRightAlignedAmounts()
{
    Fixture f;
    QCOMPARE(shownRows(tableOf(f.window.get())).at(2),
             (QStringList{u"23.12.2026"_s, u"14:07"_s, u"14:10"_s, u"3:05"_s, u"Fern"_s,
                          u"Müller"_s, u"0221 4711"_s, u"3"_s, u"0,36"_s}));
    QCOMPARE(shownRows(tableOf(f.window.get())).at(1),
             (QStringList{u"05.12.2026"_s, u"20:15"_s, u"20:20"_s, u"5:00"_s, u"Ausland"_s,
                          u"Belgien"_s, u"0032"_s, u"14"_s, u"1,68"_s}));
    QStringList titles;
    for (int c = 0; c < tableOf(f.window.get())->model()->columnCount(); ++c)
        titles << tableOf(f.window.get())->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles,
             (QStringList{u"Datum"_s, u"Beginn"_s, u"Ende"_s, u"Dauer"_s, u"Zone"_s,
                          u"Gesprächspartner"_s, u"Nummer"_s, u"Einheiten"_s, u"Kosten DM"_s}));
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
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<int>("bar");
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
    QTest::keyClick(barsOf(f.window.get()), Qt::Key_End);
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Dezember 2026"_s);
    QTest::keyClick(barsOf(f.window.get()), Qt::Key_Right);
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Dezember 2026"_s);
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 3);
}

void CallOverviewTest::aCallEndingWhileOpenAppearsAtOnce()
{
    Fixture f;
    f.running.monatgeb = 2.40;
    f->addCall(aCall(u"2026-12-28 10:00:00"_s, 95, 3, 2, u"Zoe"_s));
    QCOMPARE(column(tableOf(f.window.get()), overview::CallTableModel::datum).last(),
             u"28.12.2026"_s);
    QCOMPARE(f->summary().total.anrufe, 4);
    QCOMPARE(sumsModelOf(f.window.get())->index(0, 4).data().toString(), u"2,40"_s);
    QCOMPARE(barsOf(f.window.get())->bars().last().dm, 2.40);

    // A call of another month than the one shown joins its month only.
    f->chooseMonth(account::Month{2026, 11});
    f->addCall(aCall(u"2026-12-28 11:00:00"_s, 30, 1, 1));
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 2);
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"November 2026"_s);
}

void CallOverviewTest::aMonthThatClosesAppearsAsABar()
{
    Fixture f;
    f->chooseMonth(account::Month{2026, 12});
    // New Year: December closes, January runs with nothing yet.
    f.running = {QDate(2027, 1, 1), 0.0};
    // The account kept 0,12 DM more than the calls begun in December: the bar is the calls'.
    f->addMonth({2026, 12, 2.28, 3});
    QCOMPARE(barsOf(f.window.get())->bars().size(), 4);
    const account::MonthBar december = barsOf(f.window.get())->bars().at(2);
    QCOMPARE(december.month, 12);
    QCOMPARE(december.dm, 2.16);
    QVERIFY(!december.current);
    // One line says what the account kept, and why it differs: November's last call ran into
    // December.
    const QLabel *note = labelOf(f.window.get(), "accountNote");
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(u"2,28 DM"_s) && note->text().contains(u"2,16 DM"_s) &&
                 note->text().contains(u"Monatsende"_s),
             qPrintable(note->text()));
    QCOMPARE(barsOf(f.window.get())->bars().last(), (account::MonthBar{2027, 1, 0.0, true}));
    QCOMPARE(chooserTexts(chooserOf(f.window.get())).first(), u"Januar 2027"_s);
    // What was shown stays shown.
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Dezember 2026"_s);
    QCOMPARE(barsOf(f.window.get())->chosen(), 2);
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 3);

    f->addCall(aCall(u"2027-01-01 00:05:00"_s, 60, 1, 1));
    QTest::mouseClick(barsOf(f.window.get()), Qt::LeftButton, {},
                      barsOf(f.window.get())->columnRect(3).center());
    QCOMPARE(chooserOf(f.window.get())->currentText(), u"Januar 2027"_s);
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 1);
}

void CallOverviewTest::sorting_data()
{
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
    QTest::newRow("Einheiten as numbers")
        << int(M::einheiten) << 1 << QStringList{u"1"_s, u"3"_s, u"14"_s};
    QTest::newRow("Zone in its order")
        << int(M::zone) << 1 << QStringList{u"City"_s, u"Fern"_s, u"Ausland"_s};
    QTest::newRow("Gesprächspartner")
        << int(M::partner) << 1 << QStringList{QString(), u"Belgien"_s, u"Müller"_s};
    QTest::newRow("Datum, descending")
        << int(M::datum) << 1 << QStringList{u"23.12.2026"_s, u"05.12.2026"_s, u"01.12.2026"_s};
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
    QCOMPARE(heard(2), (QStringList{u"23.12.2026, 14:07 bis 14:10, Fern, Müller, 3 Einheiten, "
                                    u"0,36 DM"_s,
                                    u"14:07"_s, u"14:10"_s, u"3:05"_s, u"Fern"_s, u"Müller"_s,
                                    u"0221 4711"_s, u"3"_s, u"0,36"_s}));
    QCOMPARE(spokenCell(table, 0, 0), u"01.12.2026, 08:00 bis 08:01, City, 1 Einheit, 0,12 DM"_s);
    QCOMPARE(spokenCell(table, 0, overview::CallTableModel::partner), u"leer"_s);
    QCOMPARE(spokenCell(table, 1, 0),
             u"05.12.2026, 20:15 bis 20:20, Ausland, Belgien, 14 Einheiten, 1,68 DM"_s);
    for (int row = 0; row < 3; ++row) {
        const QStringList cells = heard(row);
        for (int c = 1; c < cells.size(); ++c)
            QVERIFY2(cells.at(c).size() < cells.at(0).size(), qPrintable(cells.at(c)));
    }
    // Each cell names its column for a reader that asks.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(table);
    QCOMPARE(face->tableInterface()->cellAt(2, 8)->text(QAccessible::Description), u"Kosten DM"_s);
    // The arrows move by row; the reader hears the row it lands on.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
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
        QCOMPARE(chart->indexOfChild(month), i);
        QCOMPARE(month->parent(), chart);
        names << month->text(QAccessible::Name);
    }
    QCOMPARE(names, (QStringList{u"Januar 2026: 0,12 DM"_s, u"November 2026: 1,44 DM"_s,
                                 u"Dezember 2026 (laufender Monat): 2,16 DM"_s}));
    QVERIFY(chart->child(2)->state().selected);
    QVERIFY(!chart->child(1)->state().selected);
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTest::mouseClick(barsOf(f.window.get()), Qt::LeftButton, {},
                      barsOf(f.window.get())->columnRect(1).center());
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
    QPointer<CallOverview> window = f.window.release();
    QTest::keyClick(tableOf(window), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull()); // closing frees the rows
}

void CallOverviewTest::damagedRowsAreCountedNotShown()
{
    QList<CallRecord> calls = someCalls();
    CallRecord broken = aCall(u"2026-12-24 10:00:00"_s, 60, 1, 1);
    broken.zone = 9;
    calls << broken;
    Fixture f(calls);
    QCOMPARE(tableOf(f.window.get())->model()->rowCount(), 3);
    QCOMPARE(f->summary().damaged, 1);
    QCOMPARE(sumRows(sumsModelOf(f.window.get())).last(),
             QStringList{u"1 beschädigte Zeile übergangen"_s});
    f->chooseMonth(account::Month{2026, 11});
    QCOMPARE(f->summary().damaged, 0);
}

void CallOverviewTest::withoutAnyCall()
{
    CallOverview window({}, {}, [] { return RunningMonth{QDate(2026, 12, 1), 0.0}; });
    window.show();
    QCOMPARE(chooserTexts(chooserOf(&window)),
             (QStringList{u"Dezember 2026"_s, u"alle Monate"_s, u"Zeitraum …"_s}));
    QCOMPARE(tableOf(&window)->model()->rowCount(), 0);
    QCOMPARE(sumRows(sumsModelOf(&window)),
             (QList<QStringList>{{u"Dezember 2026"_s, u"0"_s, u"0"_s, u"0:00"_s, u"0,00"_s}}));
    QCOMPARE(barsOf(&window)->bars().size(), 1);
    QTest::keyClick(chooserOf(&window), Qt::Key_Down);
    QCOMPARE(chooserOf(&window)->currentText(), u"alle Monate"_s);
    QCOMPARE(barsOf(&window)->chosen(), -1);
}

QTEST_MAIN(CallOverviewTest)
#include "tst_calloverview.moc"
