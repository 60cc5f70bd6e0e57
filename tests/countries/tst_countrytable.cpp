/*
 * Checks the built-in country table against a typed list of countries and against its own rules.
 * countryRows() is the raw data and CountryTable gives access to it by row number, counted from 1;
 * listed::countries() holds the expected values. Some tests compare the two row by row, others
 * look at the table alone: its order, the form of the prefixes, prefixes shared by several
 * countries and the number of countries per class. The typed list is checked as well, because a
 * gap or a double entry in it would weaken the comparisons.
 */
#include "countries/countrydata.h"
#include "countries/countrytable.h"
#include "countryrows.h"

#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Rows 1 to 220 hold a country; the rows after them up to 230 are empty.
constexpr int filledRows = 220;

// The order the list is kept in: case ignored, Ä, Ö, Ü read as Ae, Oe, Ue, every other
// character compared by its code, "ß" included.
QString orderKey(const QString &name)
{
    // Lower case comes first so that the three replacements below also catch capital umlauts:
    // Ägypten becomes ägypten and then aegypten.
    QString key = name.toLower();
    key.replace(u"ä"_s, u"ae"_s);
    key.replace(u"ö"_s, u"oe"_s);
    key.replace(u"ü"_s, u"ue"_s);
    return key;
}

// Returns the names in row order, and an empty list if no row has the prefix.
QStringList namesWithPrefix(const countries::CountryTable &table, const QString &vorwahl)
{
    QStringList names;
    for (int r = 1; r <= countries::CountryTable::rowCount; ++r) {
        if (table.row(r).vorwahl == vorwahl)
            names.append(table.row(r).name);
    }
    return names;
}

} // namespace

class CountryTableTest : public QObject
{
    Q_OBJECT

private slots:
    void dataListsEveryRowOnceInOrder();
    void listedRowsAreEachRowOnce();
    void everyListedRow_data();
    void everyListedRow();
    void rowsUpTo220AreFilledAndTheRestEmpty();
    void namesFollowRowOrder();
    void rowsOutsideTheTableAreEmpty();
    void classCounts_data();
    void classCounts();
    void everyPrefixIsThreeToSixDigitsAfterTheAccessCode();
    void rowsFollowTheOrderRule();
    void sharedPrefixes_data();
    void sharedPrefixes();
    void spotRows_data();
    void spotRows();

private:
    // Shared by the tests and const, so no test can change what another one sees.
    const countries::CountryTable table;
};

void CountryTableTest::dataListsEveryRowOnceInOrder()
{
    // The span counts from 0, so row r is found at r - 1.
    const std::span<const countries::Land> rows = countries::countryRows();
    QCOMPARE(qsizetype(rows.size()), qsizetype(230));

    // Once: every listed country has exactly one row, and no filled row is left over.
    QHash<QString, QList<int>> rowsByName;
    // Rows are collected by name, so a country entered twice shows up as one name with two row
    // numbers.
    for (int r = 1; r <= int(rows.size()); ++r) {
        if (!rows[r - 1].name.isEmpty())
            rowsByName[rows[r - 1].name].append(r);
    }
    // 220 different names are expected. Together with the loop below, which looks for each listed
    // country, this leaves no room for a name that is not in the list.
    QCOMPARE(rowsByName.size(), qsizetype(filledRows));
    // In order: at the row number it is listed with.
    for (const listed::Country &country : listed::countries()) {
        // Checked first for the sake of the message: a missing name would otherwise appear below
        // as an empty list of rows.
        QVERIFY2(rowsByName.contains(country.name), qPrintable(country.name + u" is missing"_s));
        // Comparing with a list of one number covers two mistakes at once, a wrong row and a
        // second row with the same name.
        QCOMPARE(rowsByName.value(country.name), QList<int>{country.row});
    }
}

void CountryTableTest::listedRowsAreEachRowOnce()
{
    // The typed list itself: rows 1 to 220, each once, and the counts of the classes.
    QList<int> numbers;
    QHash<int, int> perClass;
    for (const listed::Country &country : listed::countries()) {
        numbers.append(country.row);
        ++perClass[country.sek];
    }
    // Sorting makes the check independent of the order in which the list was typed. A row given
    // twice or left out then shifts the numbers against 1 to 220.
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int r = 1; r <= filledRows; ++r)
        expected.append(r);
    QCOMPARE(numbers, expected);
    // 28 + 28 + 2 + 19 + 143 = 220, so these five classes account for the whole list and no
    // country can have another value.
    QCOMPARE(perClass.value(7), 28);
    QCOMPARE(perClass.value(6), 28);
    QCOMPARE(perClass.value(5), 2);
    QCOMPARE(perClass.value(3), 19);
    QCOMPARE(perClass.value(0), 143);
}

void CountryTableTest::everyListedRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vorwahl");
    QTest::addColumn<int>("sek");
    for (const listed::Country &country : listed::countries()) {
        // Row number and name go into the label of the test row, so a failure names the country it
        // belongs to.
        QTest::addRow("%d %s", country.row, qPrintable(country.name))
            << country.row << country.name << country.vorwahl << country.sek;
    }
}

void CountryTableTest::everyListedRow()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, vorwahl);
    QFETCH(int, sek);
    const countries::Land &land = table.row(row);
    QCOMPARE(land.name, name);
    QCOMPARE(land.sek, sek);
    // A null prefix means that the list gives no expected value, so the form alone is checked: 00
    // and one to four digits. The test is for null and not for empty, so a prefix typed as an
    // empty text would still be compared and fail.
    if (vorwahl.isNull())
        QVERIFY2(QRegularExpression(u"^00[0-9]{1,4}$"_s).match(land.vorwahl).hasMatch(),
                 qPrintable(land.vorwahl));
    else
        QCOMPARE(land.vorwahl, vorwahl);
    // The list shows the row one place up.
    QCOMPARE(table.names().at(row - 1), name);
}

void CountryTableTest::rowsUpTo220AreFilledAndTheRestEmpty()
{
    for (int r = 1; r <= filledRows; ++r) {
        QVERIFY2(!table.row(r).name.isEmpty(), qPrintable(u"row %1 has no name"_s.arg(r)));
        QVERIFY2(!table.row(r).vorwahl.isEmpty(), qPrintable(u"row %1 has no prefix"_s.arg(r)));
        // The limit is reached exactly by "Jugoslawien (Serbien und Montenegro)", which has 36
        // characters.
        QVERIFY2(table.row(r).name.size() <= 36, qPrintable(table.row(r).name));
    }
    for (int r = filledRows + 1; r <= countries::CountryTable::rowCount; ++r) {
        QVERIFY(table.row(r).name.isEmpty());
        QVERIFY(table.row(r).vorwahl.isEmpty());
        // The empty rows share the value 0 with 143 of the filled ones, so sek cannot tell whether
        // a row holds a country; name and prefix can.
        QCOMPARE(table.row(r).sek, 0);
    }
}

void CountryTableTest::namesFollowRowOrder()
{
    const QStringList names = table.names();
    // The list includes the empty rows, so that an index k in it stands for row k + 1 throughout.
    QCOMPARE(names.size(), countries::CountryTable::rowCount);
    for (int k = 0; k < names.size(); ++k)
        QCOMPARE(names.at(k), table.row(k + 1).name);
    QCOMPARE(names.first(), u"Ägypten"_s);
    // Index 219 is row 220, the last one with a country; names.last() would be an empty text.
    QCOMPARE(names.at(219), u"Zypern"_s);
}

void CountryTableTest::rowsOutsideTheTableAreEmpty()
{
    // The values lie just outside both ends, and 0 is the likely slip of a caller who counts from
    // 0. row() must answer them with an empty row.
    for (int r : {-1, 0, countries::CountryTable::rowCount + 1}) {
        QVERIFY(table.row(r).name.isEmpty());
        QVERIFY(table.row(r).vorwahl.isEmpty());
        QCOMPARE(table.row(r).sek, 0);
    }
}

// The same counts as for the typed list, this time taken from the table itself.
void CountryTableTest::classCounts_data()
{
    QTest::addColumn<int>("sek");
    QTest::addColumn<int>("count");
    QTest::newRow("28 rows of 7 seconds") << 7 << 28;
    QTest::newRow("28 rows of 6 seconds") << 6 << 28;
    QTest::newRow("2 rows of 5 seconds") << 5 << 2;
    QTest::newRow("19 rows of 3 seconds") << 3 << 19;
    QTest::newRow("143 rows of the 2.31-second class") << 0 << 143;
}

void CountryTableTest::classCounts()
{
    QFETCH(int, sek);
    QFETCH(int, count);
    int found = 0;
    // The loop stops at row 220 because the ten empty rows also hold 0 and would raise the count
    // of that class from 143 to 153.
    for (int r = 1; r <= filledRows; ++r) {
        if (table.row(r).sek == sek)
            ++found;
    }
    QCOMPARE(found, count);
}

void CountryTableTest::everyPrefixIsThreeToSixDigitsAfterTheAccessCode()
{
    // The access code 00 and one to four digits make three to six characters in total, from 007 to
    // 006723. The anchors at both ends rule out blanks and other additions.
    static const QRegularExpression digits(u"^00[0-9]{1,4}$"_s);
    for (int r = 1; r <= filledRows; ++r) {
        const countries::Land &land = table.row(r);
        QVERIFY2(digits.match(land.vorwahl).hasMatch(),
                 qPrintable(u"row %1 %2: \"%3\""_s.arg(r).arg(land.name, land.vorwahl)));
    }
}

void CountryTableTest::rowsFollowTheOrderRule()
{
    // Row r is compared with the row after it, so the loop ends one before the last filled row; at
    // 220 it would compare Zypern with an empty name.
    for (int r = 1; r < filledRows; ++r) {
        const QString &a = table.row(r).name;
        const QString &b = table.row(r + 1).name;
        // The comparison is strict, so two equal names in a row fail as well. For Äthiopien and
        // Albanien the keys are aethiopien and albanien, and e comes before l.
        QVERIFY2(orderKey(a) < orderKey(b),
                 qPrintable(u"row %1 \"%2\" should sort before \"%3\""_s.arg(r).arg(a, b)));
    }
}

void CountryTableTest::sharedPrefixes_data()
{
    QTest::addColumn<QString>("vorwahl");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("names"); // all of them, or a few for the long Caribbean list

    // Five names stand for the 19 rows here. In the rows below, the names given are as many as the
    // count.
    QTest::newRow("001809 by 19 Caribbean rows")
        << u"001809"_s << 19
        << QStringList{u"Amerikanische Jungferninseln"_s, u"Dominikanische Republik"_s,
                       u"Jamaika"_s, u"Puerto Rico"_s, u"Turks- und Caicos-Inseln"_s};
    QTest::newRow("007 by six rows")
        << u"007"_s << 6
        << QStringList{u"Kasachstan"_s,    u"Kirgisistan"_s,  u"Russische Föderation"_s,
                       u"Tadschikistan"_s, u"Turkmenistan"_s, u"Usbekistan"_s};
    QTest::newRow("0033 by three rows")
        << u"0033"_s << 3 << QStringList{u"Andorra"_s, u"Frankreich"_s, u"Monaco"_s};
    QTest::newRow("0044 by three rows")
        << u"0044"_s << 3
        << QStringList{u"Großbritannien und Nordirland"_s, u"Insel Man"_s, u"Nordirland"_s};
    QTest::newRow("0039 by two rows")
        << u"0039"_s << 2 << QStringList{u"Italien"_s, u"Vatikanstadt"_s};
    QTest::newRow("0041 by two rows")
        << u"0041"_s << 2 << QStringList{u"Liechtenstein"_s, u"Schweiz"_s};
    QTest::newRow("0042 by two rows")
        << u"0042"_s << 2 << QStringList{u"Slowakische Republik"_s, u"Tschechische Republik"_s};
    QTest::newRow("001 by two rows")
        << u"001"_s << 2 << QStringList{u"Kanada"_s, u"Vereinigte Staaten"_s};
    QTest::newRow("00226 by two rows")
        << u"00226"_s << 2 << QStringList{u"Burkina Faso"_s, u"Obervolta"_s};
}

void CountryTableTest::sharedPrefixes()
{
    QFETCH(QString, vorwahl);
    QFETCH(int, count);
    QFETCH(QStringList, names);
    const QStringList found = namesWithPrefix(table, vorwahl);
    // The count finds a row too many and the loop below a wrong one. Where the names are complete,
    // the two together fix the group exactly.
    QCOMPARE(found.size(), count);
    for (const QString &name : names)
        QVERIFY2(found.contains(name), qPrintable(name));
}

void CountryTableTest::spotRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vorwahl");
    QTest::addColumn<int>("sek");

    // The rows are picked where a mistake is most likely: at both ends of the list, around umlauts
    // and ß, with signs in the name, with six-digit prefixes, and where countries share a prefix
    // but not a class.
    QTest::newRow("Ägypten opens the list") << 1 << u"Ägypten"_s << u"0020"_s << 6;
    QTest::newRow("Äthiopien before Albanien") << 3 << u"Äthiopien"_s << u"00251"_s << 0;
    QTest::newRow("Albanien after the Ä rows") << 4 << u"Albanien"_s << u"00355"_s << 6;
    QTest::newRow("Angola has six digits") << 9 << u"Angola"_s << u"002442"_s << 0;
    QTest::newRow("Cote d'Ivoire with its apostrophe")
        << 40 << u"Cote d'Ivoire"_s << u"00225"_s << 0;
    QTest::newRow("Dominikanische Republik differs from its prefix group")
        << 43 << u"Dominikanische Republik"_s << u"001809"_s << 3;
    // Färöer sorts as faeroeer, so it comes before Falklandinseln; read as a plain a, the umlaut
    // would put it after.
    QTest::newRow("Färöer before Falklandinseln") << 49 << u"Färöer"_s << u"00298"_s << 7;
    QTest::newRow("Falklandinseln after Färöer") << 50 << u"Falklandinseln"_s << u"00500"_s << 0;
    // Grönland sorts as groenland. The ß is compared by its own code, which is higher than that of
    // e, so Großbritannien comes after it.
    QTest::newRow("Großbritannien with ß after Grönland")
        << 64 << u"Großbritannien und Nordirland"_s << u"0044"_s << 7;
    QTest::newRow("Jugoslawien with brackets")
        << 87 << u"Jugoslawien (Serbien und Montenegro)"_s << u"00381"_s << 6;
    // The class belongs to the country and not to the prefix: Kasachstan has 3 and Russische
    // Föderation 6, although both are reached with 007.
    QTest::newRow("Kasachstan has 3 among the 007 rows") << 92 << u"Kasachstan"_s << u"007"_s << 3;
    QTest::newRow("Lesotho") << 105 << u"Lesotho"_s << u"00266"_s << 0;
    QTest::newRow("Norfolkinsel has six digits") << 147 << u"Norfolkinsel"_s << u"006723"_s << 0;
    // Österreich sorts as oesterreich, so its second letter e puts it between the b of Obervolta
    // and the m of Oman.
    QTest::newRow("Obervolta before Österreich") << 149 << u"Obervolta"_s << u"00226"_s << 0;
    QTest::newRow("Österreich") << 150 << u"Österreich"_s << u"0043"_s << 7;
    QTest::newRow("Oman after Österreich") << 151 << u"Oman"_s << u"00968"_s << 0;
    QTest::newRow("Russische Föderation has 6 among the 007 rows")
        << 165 << u"Russische Föderation"_s << u"007"_s << 6;
    QTest::newRow("St. Helena with its full stop") << 184 << u"St. Helena"_s << u"00290"_s << 0;
    QTest::newRow("Zypern closes the list") << 220 << u"Zypern"_s << u"00357"_s << 6;
}

void CountryTableTest::spotRows()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, vorwahl);
    QFETCH(int, sek);
    // The expected values are written out in this test and do not come from listed::countries(),
    // so a mistake made alike in the table and in that list can still be noticed here.
    QCOMPARE(table.row(row).name, name);
    QCOMPARE(table.row(row).vorwahl, vorwahl);
    QCOMPARE(table.row(row).sek, sek);
}

QTEST_APPLESS_MAIN(CountryTableTest)
#include "tst_countrytable.moc"
