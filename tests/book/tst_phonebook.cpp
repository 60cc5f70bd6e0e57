/*
 * Checks the phone book, its list model and the sorted view laid over that model. PhoneBook keeps
 * names and numbers as two parallel lists in order of entry, PhoneBookModel changes the book and
 * reports its rows, and SortedNames shows those rows in German order without touching the book.
 * The tests cover adding, looking up and removing, the limit on entries, loading from stored
 * lists, and the rule that names the order holds equal stay in order of entry. That last rule
 * makes the shown list the same whether it is filled at once or name by name.
 */
#include "book/phonebook.h"
#include "book/phonebookmodel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The rows of a model from the top.
QStringList rowsOf(const QAbstractItemModel &model)
{
    QStringList rows;
    // data() without a role asks for the display text, so this is what a user would read in the
    // list.
    for (int i = 0; i < model.rowCount(); ++i)
        rows << model.index(i, 0).data().toString();
    return rows;
}

// The list the window shows, with each name stored after the one before.
QStringList storedOneByOne(const QStringList &names)
{
    // The model works on the book and the view on the model, so they are declared in this order
    // and destroyed in the reverse one.
    book::PhoneBook book;
    book::PhoneBookModel entries(book);
    const book::SortedNames sorted(&entries);
    // The view is attached before the first name arrives, so it has to place each new row among
    // those already there instead of sorting a finished list.
    for (const QString &name : names)
        entries.add(name, QString());
    return rowsOf(sorted);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own book, so the tests do not depend on their order.
class PhoneBookTest : public QObject
{
    Q_OBJECT

private slots:
    void numberStaysAsTyped();
    void entriesKeepOrderOfEntryWhileTheListSorts();
    void lookupIsExactAndCaseSensitive();
    void sameNameShowsTheLastEntered();
    void removingASharedNameRemovesTheLastEntered();
    void emptyNameAndNumberAreAnEntry();
    void identicalEntriesAreKeptApart();
    void removingTheOnlyEntryLeavesAnEmptyBook();
    void removingInTheMiddleKeepsTheNumbers();
    void removingAnUnknownNameChangesNothing();
    void the502ndEntryIsRefused();
    void storedLists_data();
    void storedLists();
    void sortedPosition_data();
    void sortedPosition();
    void sortedNamesMatchOneByOneInsertion();
    void modelFollowsTheBook();
    void orderAfterARemovalIsTheOrderAfterARestart();
    void germanOrder_data();
    void germanOrder();
};

void PhoneBookTest::numberStaysAsTyped()
{
    book::PhoneBook book;
    QVERIFY(book.add(u"Müller"_s, u"0221 4711"_s));
    // The number is kept as text: the leading zero and the blank would be lost in a numeric type.
    QCOMPARE(book.lookup(u"Müller"_s), u"0221 4711"_s);
    // buchletzt is the index of the last entry, not a count, so a book with one entry gives 0.
    QCOMPARE(book.buchletzt(), 0);
}

void PhoneBookTest::entriesKeepOrderOfEntryWhileTheListSorts()
{
    book::PhoneBook book;
    book.add(u"Zoe"_s, u"1"_s);
    book.add(u"Anna"_s, u"2"_s);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(book.buchnamen(), (QStringList{u"Zoe"_s, u"Anna"_s}));
    QCOMPARE(book.buchnummern(), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(storedOneByOne(book.buchnamen()), (QStringList{u"Anna"_s, u"Zoe"_s}));
}

void PhoneBookTest::lookupIsExactAndCaseSensitive()
{
    book::PhoneBook book;
    book.add(u"Meier"_s, u"1"_s);
    // A name that is not found gives nullopt, which differs from the empty string of an entry
    // stored without a number.
    QCOMPARE(book.lookup(u"meier"_s), std::nullopt);
    QCOMPARE(book.lookup(u"Meier "_s), std::nullopt);
    QCOMPARE(book.lookup(u"Meier"_s), u"1"_s);
}

void PhoneBookTest::sameNameShowsTheLastEntered()
{
    book::PhoneBook book;
    book.add(u"Meier"_s, u"1"_s);
    // Schulz separates the two Meier entries, so the search has to work for equal names that are
    // not neighbours.
    book.add(u"Schulz"_s, u"3"_s);
    book.add(u"Meier"_s, u"2"_s);
    QCOMPARE(book.lookup(u"Meier"_s), u"2"_s);
}

void PhoneBookTest::removingASharedNameRemovesTheLastEntered()
{
    book::PhoneBook book;
    book.add(u"Meier"_s, u"1"_s);
    book.add(u"Meier"_s, u"2"_s);
    // One call takes out one entry, the later one with number 2. The older entry then becomes the
    // last match, and lookup falls back to its number 1.
    QVERIFY(book.remove(u"Meier"_s));
    QCOMPARE(book.buchnummern(), QStringList{u"1"_s});
    QCOMPARE(book.lookup(u"Meier"_s), u"1"_s);
}

void PhoneBookTest::emptyNameAndNumberAreAnEntry()
{
    book::PhoneBook book;
    book.add(u"Zoe"_s, u"1"_s);
    QVERIFY(book.add(QString(), QString()));
    QCOMPARE(book.size(), 2);
    // The result holds an empty string. A nullopt would not compare equal to it, so this also
    // shows that the empty name was found.
    QCOMPARE(book.lookup(QString()), QString());
    QCOMPARE(storedOneByOne(book.buchnamen()), (QStringList{QString(), u"Zoe"_s}));
}

void PhoneBookTest::identicalEntriesAreKeptApart()
{
    book::PhoneBook book;
    book.add(u"Anna"_s, u"030 123"_s);
    // Adding does not merge equal entries, even when name and number both match; the one removal
    // below therefore leaves a complete entry behind.
    book.add(u"Anna"_s, u"030 123"_s);
    QCOMPARE(book.size(), 2);
    QVERIFY(book.remove(u"Anna"_s));
    QCOMPARE(book.buchnamen(), QStringList{u"Anna"_s});
    QCOMPARE(book.lookup(u"Anna"_s), u"030 123"_s);
}

void PhoneBookTest::removingTheOnlyEntryLeavesAnEmptyBook()
{
    book::PhoneBook book;
    book.add(u"Anna"_s, u"1"_s);
    QVERIFY(book.remove(u"Anna"_s));
    // With no entry left the last index is -1, so buchletzt() + 1 is the number of entries here
    // too.
    QCOMPARE(book.buchletzt(), -1);
    QVERIFY(book.buchnamen().isEmpty());
    QVERIFY(book.buchnummern().isEmpty());
    QCOMPARE(book.lookup(u"Anna"_s), std::nullopt);
}

void PhoneBookTest::removingInTheMiddleKeepsTheNumbers()
{
    book::PhoneBook book;
    book.add(u"Anna"_s, u"1"_s);
    book.add(u"Bernd"_s, u"2"_s);
    book.add(u"Clara"_s, u"3"_s);
    book.add(u"Dora"_s, u"4"_s);
    // Both lists must close the gap together. Clara moves from index 1 + 1 to index 1 and her
    // number 3 moves with her; if one list stayed behind, she would show the number of a
    // neighbour.
    QVERIFY(book.remove(u"Bernd"_s));
    QCOMPARE(book.buchletzt(), 2);
    QCOMPARE(book.buchnamen(), (QStringList{u"Anna"_s, u"Clara"_s, u"Dora"_s}));
    QCOMPARE(book.buchnummern(), (QStringList{u"1"_s, u"3"_s, u"4"_s}));

    // As after a restart: the stored lists give the same book.
    const book::PhoneBook reloaded(book.buchnamen(), book.buchnummern());
    // Loading pairs name and number by index alone, so these lookups succeed only if the two lists
    // were still in step when they were read.
    QCOMPARE(reloaded.lookup(u"Clara"_s), u"3"_s);
    QCOMPARE(reloaded.lookup(u"Dora"_s), u"4"_s);
    QCOMPARE(reloaded.lookup(u"Bernd"_s), std::nullopt);
}

void PhoneBookTest::removingAnUnknownNameChangesNothing()
{
    book::PhoneBook book;
    book.add(u"Anna"_s, u"1"_s);
    // Removal compares names as exactly as lookup does, so the lower-case spelling finds nothing
    // and returns false.
    QVERIFY(!book.remove(u"anna"_s));
    QCOMPARE(book.buchnamen(), QStringList{u"Anna"_s});
    QCOMPARE(book.buchnummern(), QStringList{u"1"_s});
}

void PhoneBookTest::the502ndEntryIsRefused()
{
    book::PhoneBook book;
    for (int i = 0; i < book::PhoneBook::capacity; ++i)
        QVERIFY(book.add(u"Name %1"_s.arg(i), QString::number(i)));
    QVERIFY(book.isFull());
    // The indexes run from 0 to 500, which makes 501 entries; the next one would be the 502nd.
    QCOMPARE(book.buchletzt(), 500);

    // The copy is taken before the refused call, so the comparisons below show that the refusal
    // left neither list with half an entry.
    const book::PhoneBook before = book;
    QVERIFY(!book.add(u"Zuviel"_s, u"0"_s));
    QCOMPARE(book.buchnamen(), before.buchnamen());
    QCOMPARE(book.buchnummern(), before.buchnummern());
    QCOMPARE(book.lookup(u"Zuviel"_s), std::nullopt);

    // Removing one makes room again.
    QVERIFY(book.remove(u"Name 7"_s));
    QVERIFY(book.add(u"Zuviel"_s, u"0"_s));
    // One entry out and one in: 501 - 1 + 1 = 501, so the last index is 500 again.
    QCOMPARE(book.buchletzt(), 500);
}

// The two stored lists can differ in length. The names decide how many entries there are, and the
// numbers are filled up or cut to match.
void PhoneBookTest::storedLists_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("expectedNames");
    QTest::addColumn<QStringList>("expectedNumbers");

    const QStringList ab{u"Anna"_s, u"Bernd"_s};
    QTest::newRow("matching lists are taken as they are")
        << ab << QStringList{u"1"_s, u"2"_s} << ab << QStringList{u"1"_s, u"2"_s};
    // Bernd has no number at index 1, so he gets an empty one and stays in the book.
    QTest::newRow("missing numbers are empty")
        << ab << QStringList{u"1"_s} << ab << QStringList{u"1"_s, QString()};
    QTest::newRow("numbers without a name are dropped")
        << ab << QStringList{u"1"_s, u"2"_s, u"3"_s} << ab << QStringList{u"1"_s, u"2"_s};
    QTest::newRow("empty lists give an empty book")
        << QStringList() << QStringList() << QStringList() << QStringList();

    QStringList many;
    // The texts 0 to 599 serve as names and as numbers; the book should keep 0 to 500, the first
    // 501 of them.
    for (int i = 0; i < 600; ++i)
        many.append(QString::number(i));
    QTest::newRow("entries past 501 are dropped")
        << many << many << many.first(book::PhoneBook::capacity)
        << many.first(book::PhoneBook::capacity);
}

void PhoneBookTest::storedLists()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, expectedNames);
    QFETCH(QStringList, expectedNumbers);
    const book::PhoneBook book(names, numbers);
    QCOMPARE(book.buchnamen(), expectedNames);
    QCOMPARE(book.buchnummern(), expectedNumbers);
    // This holds at both ends of the table: 501 names give 500, and empty lists give -1.
    QCOMPARE(book.buchletzt(), int(expectedNames.size()) - 1);
}

void PhoneBookTest::sortedPosition_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("name");
    // The values in the rows are written as qsizetype(...) because Qt Test demands the exact
    // column type, and a plain 0 would be an int.
    QTest::addColumn<qsizetype>("position");

    // Positions count from 0, so 1 in this list of two lies between Anna and Berta, and 2 is the
    // end.
    const QStringList annaBerta{u"Anna"_s, u"Berta"_s};
    QTest::newRow("into an empty list at the top") << QStringList() << u"Anna"_s << qsizetype(0);
    QTest::newRow("Ärger stands with the A names") << annaBerta << u"Ärger"_s << qsizetype(1);
    QTest::newRow("Zoe after lower-case anna")
        << QStringList{u"anna"_s} << u"Zoe"_s << qsizetype(1);
    QTest::newRow("lower-case bernd between Anna and Zoe")
        << QStringList{u"Anna"_s, u"Zoe"_s} << u"bernd"_s << qsizetype(1);
    QTest::newRow("Österreich with the O names, between Oma and Peter")
        << QStringList{u"Oma"_s, u"Peter"_s} << u"Österreich"_s << qsizetype(1);
    // Equal but for case is a tie, whichever case comes first: a case-sensitive order would put
    // Anna before ANNA, a byte order between ANNA and anna.
    QTest::newRow("after rows equal but for case")
        << QStringList{u"ANNA"_s, u"anna"_s, u"Berta"_s} << u"Anna"_s << qsizetype(2);
    QTest::newRow("Äpfel after Apfel, before Bach")
        << QStringList{u"Apfel"_s, u"Bach"_s} << u"Äpfel"_s << qsizetype(1);
    QTest::newRow("Straße after Strasse, before Zander")
        << QStringList{u"Strasse"_s, u"Zander"_s} << u"Straße"_s << qsizetype(1);
    // An empty name sorts before any letter. Among other empty names it goes last, as the next row
    // shows, because equal names keep their order of entry.
    QTest::newRow("an empty name to the top") << annaBerta << QString() << qsizetype(0);
    QTest::newRow("an empty name after other empty rows")
        << QStringList{QString(), u"Anna"_s} << QString() << qsizetype(1);
    QTest::newRow("to the end after the last") << annaBerta << u"Zoe"_s << qsizetype(2);
}

void PhoneBookTest::sortedPosition()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, name);
    QFETCH(qsizetype, position);
    // rows are stored in their shown order, then name after them.
    book::PhoneBook book;
    book::PhoneBookModel entries(book);
    const book::SortedNames sorted(&entries);
    for (const QString &row : rows)
        entries.add(row, QString());
    // The rows must already stand in the order the table gives; otherwise the expected position
    // would refer to a different list.
    QCOMPARE(rowsOf(sorted), rows);
    entries.add(name, u"neu"_s);
    // The new entry is the last one in the book, so its source row is buchletzt(). Mapping that
    // row finds the entry itself, even where other rows have the same or an equal name, which a
    // search by text could not tell apart.
    const QModelIndex added = sorted.mapFromSource(entries.index(book.buchletzt(), 0));
    QCOMPARE(qsizetype(added.row()), position);
    QCOMPARE(added.data().toString(), name);
}

void PhoneBookTest::sortedNamesMatchOneByOneInsertion()
{
    const QStringList names{u"Zoe"_s,   u"anna"_s,  u"Ärger"_s, QString(), u"Anna"_s,
                            u"Meier"_s, u"meier"_s, u"Öl"_s,    u"Ober"_s, u"Meier"_s};
    book::PhoneBook loaded;
    book::PhoneBookModel entries(loaded);
    const book::SortedNames sorted(&entries);
    // The view is already attached when the whole book is exchanged, so it has to sort ten rows at
    // once, while storedOneByOne places them singly.
    entries.reset(book::PhoneBook(names, names));
    QCOMPARE(rowsOf(sorted), storedOneByOne(names));
    // The comparison above would pass if both ways were wrong alike, so the order is spelled out
    // too. The ties follow entry: anna came second and Anna fifth, while the three Meier spellings
    // came sixth, seventh and tenth.
    QCOMPARE(rowsOf(sorted), QStringList({QString(), u"anna"_s, u"Anna"_s, u"Ärger"_s, u"Meier"_s,
                                          u"meier"_s, u"Meier"_s, u"Ober"_s, u"Öl"_s, u"Zoe"_s}));
}

void PhoneBookTest::modelFollowsTheBook()
{
    book::PhoneBook book;
    book::PhoneBookModel entries(book);
    // Not const here, because the tester takes a pointer to a model it may change.
    book::SortedNames sorted(&entries);
    // The testers listen to the signals of both models and check them against the rows. They are
    // attached before the first change so that the reset and the later insertions and removals are
    // watched.
    QAbstractItemModelTester entriesTester(&entries);
    QAbstractItemModelTester sortedTester(&sorted);
    entries.reset(book::PhoneBook({u"Zoe"_s, u"Berta"_s}, {u"1"_s, u"2"_s}));
    QVERIFY(entries.add(u"Anna"_s, u"3"_s));
    QCOMPARE(rowsOf(entries), QStringList({u"Zoe"_s, u"Berta"_s, u"Anna"_s}));
    QCOMPARE(rowsOf(sorted), QStringList({u"Anna"_s, u"Berta"_s, u"Zoe"_s}));
    QVERIFY(entries.remove(u"Berta"_s));
    // The first call took out the one Berta, so the second finds nothing and must report false.
    QVERIFY(!entries.remove(u"Berta"_s));
    QCOMPARE(rowsOf(sorted), QStringList({u"Anna"_s, u"Zoe"_s}));
    // The change made through the model has reached the book: Berta's number 2 is gone, and 1 and
    // 3 stay in order of entry.
    QCOMPARE(book.buchnummern(), QStringList({u"1"_s, u"3"_s}));
    QCOMPARE(entries.rowCount(), book.buchletzt() + 1);
    QCOMPARE(entries.index(0, 0).data(Qt::AccessibleTextRole).toString(), u"Zoe"_s);

    // The book holds two entries at this point, so the loop adds 499 and stops at 501. The testers
    // are still attached, so these insertions are checked as well.
    for (int i = book.size(); i < book::PhoneBook::capacity; ++i)
        QVERIFY(entries.add(u"Name %1"_s.arg(i), QString()));
    QVERIFY(!entries.add(u"Zuviel"_s, QString()));
    // The refused entry must not leave a row in the view either.
    QCOMPARE(sorted.rowCount(), book::PhoneBook::capacity);
}

void PhoneBookTest::orderAfterARemovalIsTheOrderAfterARestart()
{
    // Names the order holds equal although their letters differ.
    book::PhoneBook book;
    book::PhoneBookModel entries(book);
    const book::SortedNames sorted(&entries);
    for (const QString &name : {u"Meier"_s, u"meier"_s, u"Meier"_s, u"MEIER"_s})
        entries.add(name, QString());
    // This takes the third entry, the later of the two spelled exactly Meier, and leaves Meier,
    // meier, MEIER. Taking the first would leave meier, Meier, MEIER, which the next check would
    // catch.
    entries.remove(u"Meier"_s);
    QCOMPARE(book.buchnamen(), QStringList({u"Meier"_s, u"meier"_s, u"MEIER"_s}));
    // The three remaining names tie in the sort order, so the shown order is simply the order of
    // entry.
    QCOMPARE(rowsOf(sorted), book.buchnamen());

    book::PhoneBook restarted;
    book::PhoneBookModel again(restarted);
    const book::SortedNames sortedAgain(&again);
    // The stored lists carry nothing but the order of entry, so that order has to be enough to
    // rebuild the same shown list.
    again.reset(book::PhoneBook(book.buchnamen(), book.buchnummern()));
    QCOMPARE(rowsOf(sortedAgain), rowsOf(sorted));
}

void PhoneBookTest::germanOrder_data()
{
    QTest::addColumn<QStringList>("entered");
    QTest::addColumn<QStringList>("shown");

    // Case ignored, so names equal but for case keep their order of entry; Ä with A, after the
    // A of the same word; ß as ss, after it. A byte order would put the lower-case and the
    // umlaut names last, a case-sensitive one anna always before Anna.
    QTest::newRow("entered anna first")
        << QStringList{u"anna"_s,   u"Anna"_s,    u"Äpfel"_s, u"Apfel"_s,
                       u"Straße"_s, u"Strasse"_s, u"Zander"_s}
        << QStringList{u"anna"_s,    u"Anna"_s,   u"Apfel"_s, u"Äpfel"_s,
                       u"Strasse"_s, u"Straße"_s, u"Zander"_s};
    // The same seven names as above in another order. Anna and anna change places because they
    // tie; the others come out as before because the order does tell them apart.
    QTest::newRow("entered in reverse")
        << QStringList{u"Zander"_s, u"Strasse"_s, u"Straße"_s, u"Apfel"_s,
                       u"Äpfel"_s,  u"Anna"_s,    u"anna"_s}
        << QStringList{u"Anna"_s,    u"anna"_s,   u"Apfel"_s, u"Äpfel"_s,
                       u"Strasse"_s, u"Straße"_s, u"Zander"_s};
    // Maß counts as Mass, which is the beginning of Masse and so stands before it, and Mast
    // follows because t comes after s. Öl is placed as Ol, after Ober, and Übel as Ubel, before
    // Ufer.
    QTest::newRow("umlauts among their letters")
        << QStringList{u"Zoe"_s,  u"Öl"_s,   u"Ober"_s, u"Ärger"_s, u"Bernd"_s,
                       u"Übel"_s, u"Ufer"_s, u"Maß"_s,  u"Masse"_s, u"Mast"_s}
        << QStringList{u"Ärger"_s, u"Bernd"_s, u"Maß"_s,  u"Masse"_s, u"Mast"_s,
                       u"Ober"_s,  u"Öl"_s,    u"Übel"_s, u"Ufer"_s,  u"Zoe"_s};
    QTest::newRow("empty names on top, equal names in order of entry")
        << QStringList{u"Meier"_s, QString(), u"meier"_s, u"Anna"_s, u"MEIER"_s, QString()}
        << QStringList{QString(), QString(), u"Anna"_s, u"Meier"_s, u"meier"_s, u"MEIER"_s};
}

void PhoneBookTest::germanOrder()
{
    QFETCH(QStringList, entered);
    QFETCH(QStringList, shown);
    // Both ways the window fills its list: all at once at start-up, one by one when storing.
    book::PhoneBook loaded;
    book::PhoneBookModel entries(loaded);
    const book::SortedNames sorted(&entries);
    // The names stand in for the numbers as well, which does no harm because the rows show the
    // names.
    entries.reset(book::PhoneBook(entered, entered));
    QCOMPARE(rowsOf(sorted), shown);
    QCOMPARE(storedOneByOne(entered), shown);
}

QTEST_APPLESS_MAIN(PhoneBookTest)
#include "tst_phonebook.moc"
