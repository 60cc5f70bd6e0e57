/*
 * Checks which prefix and which number of seconds a chosen country gives at a certain moment. The
 * test finds the country by name in CountryTable and passes its row and the moment to selectedSek.
 * Five countries must give the same seconds at each of four moments, while Frankreich changes with
 * the hour, the weekend and holidays.
 */
#include "countries/countrytable.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A text that does not fit the pattern gives an invalid QDateTime, which selection() checks for
// before it uses the moment.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
}

// 6 March 1996 is a Wednesday and no holiday.
const QString wednesday = u"1996-03-06"_s;

} // namespace

class CountrySelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void selection_data();
    void selection();
    void emptyRowsGiveTwoSecondsAndNoPrefix();

private:
    const countries::CountryTable table;
};

void CountrySelectionTest::selection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("vorwahl");
    QTest::addColumn<int>("sek");

    const struct
    {
        QString name;
        QString vorwahl;
        int sek;
    } fixed[] = {
        {u"Ägypten"_s, u"0020"_s, 6}, {u"Vereinigte Staaten"_s, u"001"_s, 5},
        {u"China"_s, u"0086"_s, 2},   {u"Japan"_s, u"0081"_s, 3},
        {u"Ungarn"_s, u"0036"_s, 6},
    };
    const struct
    {
        const char *label;
        QDateTime moment;
    } hours[] = {
        {"Wednesday 12:00", at(wednesday + u" 12:00:00"_s)},
        {"Wednesday 19:30", at(wednesday + u" 19:30:00"_s)},
        {"Wednesday 07:00", at(wednesday + u" 07:00:00"_s)},
        {"Saturday 12:00", at(u"1996-03-09 12:00:00"_s)},
    };
    // Each of the five countries meets each of the four moments, which makes 20 rows.
    for (const auto &country : fixed) {
        for (const auto &hour : hours) {
            QTest::addRow("%s gives %d on %s", qPrintable(country.name), country.sek, hour.label)
                << country.name << hour.moment << country.vorwahl << country.sek;
        }
    }

    // Frankreich gives 7 on working days from 08:00:00 up to 17:59:59 and 9 otherwise, so the rows
    // sit one second either side of both limits. 4 October 1996 is a Friday and gives 7 again,
    // which pins the 9 of the day before to the holiday. The row from 2025, also a Friday, shows
    // that the holiday does not hang on the year.
    const struct
    {
        const char *label;
        QString moment;
        int sek;
    } frankreich[] = {
        {"a Wednesday at 12:00", wednesday + u" 12:00:00"_s, 7},
        {"a Wednesday at 17:59:59", wednesday + u" 17:59:59"_s, 7},
        {"a Wednesday at 18:00:00", wednesday + u" 18:00:00"_s, 9},
        {"a Wednesday at 19:30", wednesday + u" 19:30:00"_s, 9},
        {"a Wednesday at midnight", wednesday + u" 00:00:00"_s, 9},
        {"a Wednesday at 07:00", wednesday + u" 07:00:00"_s, 9},
        {"a Wednesday at 07:59:59", wednesday + u" 07:59:59"_s, 9},
        {"a Wednesday at 08:00:00", wednesday + u" 08:00:00"_s, 7},
        {"a Saturday at 12:00", u"1996-03-09 12:00:00"_s, 9},
        {"a Sunday at 10:00", u"1996-03-10 10:00:00"_s, 9},
        {"3 October at 12:00", u"1996-10-03 12:00:00"_s, 9},
        {"4 October at 12:00", u"1996-10-04 12:00:00"_s, 7},
        {"26 December at 12:00", u"1996-12-26 12:00:00"_s, 9},
        {"3 October of another year", u"2025-10-03 12:00:00"_s, 9},
    };
    for (const auto &c : frankreich) {
        QTest::addRow("Frankreich gives %d on %s", c.sek, c.label)
            << u"Frankreich"_s << at(c.moment) << u"0033"_s << c.sek;
    }
}

void CountrySelectionTest::selection()
{
    QFETCH(QString, name);
    QFETCH(QDateTime, moment);
    QFETCH(QString, vorwahl);
    QFETCH(int, sek);
    QVERIFY(moment.isValid());

    // The list counts from 0 and the table from 1. An unknown name gives -1 + 1 = 0, which the
    // next check stops.
    const int row = int(table.names().indexOf(name)) + 1;
    QVERIFY2(row > 0, qPrintable(name));
    QCOMPARE(table.row(row).vorwahl, vorwahl);
    QCOMPARE(countries::selectedSek(table.row(row), moment), sek);
}

void CountrySelectionTest::emptyRowsGiveTwoSecondsAndNoPrefix()
{
    for (int r = 221; r <= countries::CountryTable::rowCount; ++r) {
        const countries::Land &land = table.row(r);
        QVERIFY(land.vorwahl.isEmpty());
        QCOMPARE(countries::selectedSek(land, at(wednesday + u" 12:00:00"_s)), 2);
        // The evening makes no difference here: a row without a country gives 2 seconds at both
        // times.
        QCOMPARE(countries::selectedSek(land, at(wednesday + u" 19:30:00"_s)), 2);
    }
}

QTEST_APPLESS_MAIN(CountrySelectionTest)
#include "tst_countryselection.moc"
