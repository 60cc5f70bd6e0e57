/*
 * Compares store::csv::toAmount with Qt's own number parser and demands the same double to the
 * last bit, or a refusal from both. generally() supplies the reference value, same() compares and
 * shown() words the difference. One test takes hand-picked spellings from a table; the other
 * builds amounts in a loop, written with comma, with point and with a minus sign.
 */
#include "store/csvfile.h"

#include <QTest>

#include <bit>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The amount as the general parser reads it: blanks trimmed, a decimal comma taken for a point.
std::optional<double> generally(const QString &text)
{
    bool ok = false;
    const double value = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Equal to the last bit: QCOMPARE would let doubles differ a little.
bool same(std::optional<double> a, std::optional<double> b)
{
    // Two refusals agree; a refusal against a number does not.
    if (!a || !b)
        return !a && !b;
    // With == the values 0.0 and -0.0 would pass as equal and nan would differ from itself. The
    // bit patterns decide both cases.
    return std::bit_cast<quint64>(*a) == std::bit_cast<quint64>(*b);
}

QString shown(std::optional<double> value)
{
    // 17 significant digits tell any two different doubles apart.
    return value ? QString::number(*value, 'g', 17) + (std::signbit(*value) ? u" (-)"_s : u""_s)
                 : u"none"_s;
}

} // namespace

class CsvAmountTest : public QObject
{
    Q_OBJECT

private slots:
    void asTheGeneralParser_data();
    void asTheGeneralParser();
    void everyAmountOfAListAsTheGeneralParser();
};

void CsvAmountTest::asTheGeneralParser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");

    QTest::newRow("decimal comma") << u"0,36"_s << true;
    QTest::newRow("decimal point") << u"0.36"_s << true;
    QTest::newRow("whole DM") << u"12,00"_s << true;
    QTest::newRow("no decimals") << u"3"_s << true;
    QTest::newRow("one decimal") << u"0,1"_s << true;
    QTest::newRow("three tenths") << u"0,3"_s << true;
    QTest::newRow("leading zeros") << u"007,50"_s << true;
    QTest::newRow("negative") << u"-1,20"_s << true;
    QTest::newRow("negative zero") << u"-0,00"_s << true;
    QTest::newRow("15 digits") << u"1234567890,12345"_s << true;
    QTest::newRow("15 decimals") << u"0,123456789012345"_s << true;
    QTest::newRow("16 digits") << u"1234567890,123456"_s << true;
    QTest::newRow("beyond 2^53") << u"9007199254740993"_s << true;
    QTest::newRow("many decimals") << u"0,1000000000000000055511151231257827"_s << true;
    QTest::newRow("blanks around") << u" 0,36 "_s << true;
    QTest::newRow("tab before") << u"\t0,36"_s << true;
    QTest::newRow("plus sign") << u"+1,20"_s << true;
    QTest::newRow("exponent") << u"1e3"_s << true;
    QTest::newRow("point first") << u",5"_s << true;
    QTest::newRow("point last") << u"5,"_s << true;
    QTest::newRow("infinity") << u"inf"_s << true;
    QTest::newRow("not a number") << u"nan"_s << true;

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("minus only") << u"-"_s << false;
    QTest::newRow("two separators") << u"1,2,3"_s << false;
    QTest::newRow("comma and point") << u"1.234,5"_s << false;
    QTest::newRow("two minus signs") << u"--1"_s << false;
    QTest::newRow("minus behind") << u"1-"_s << false;
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("unit") << u"0,36 DM"_s << false;
    QTest::newRow("blank inside") << u"0, 36"_s << false;
    QTest::newRow("Arabic-Indic digits") << u"\u0660,\u0663\u0666"_s << false;
    QTest::newRow("full-width digit") << u"\uFF10,36"_s << false;
}

void CsvAmountTest::asTheGeneralParser()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    const auto read = store::csv::toAmount(text);
    const auto general = generally(text);
    // Pins the reference first: were both parsers to refuse a good text, the comparison below
    // would still pass.
    QCOMPARE(general.has_value(), number);
    QVERIFY2(same(read, general), qPrintable(shown(read) + u" / "_s + shown(general)));
}

void CsvAmountTest::everyAmountOfAListAsTheGeneralParser()
{
    // Every amount in Pfennig up to 3,000 DM, and a spread up to 100,000 DM, with comma and point.
    for (qint64 pfennig = 0; pfennig < 10'000'000; pfennig += pfennig < 300'000 ? 1 : 997) {
        // 1205 gives "12" and "05", joined to "12,05". Without the padding it would read "12,5",
        // another amount.
        const QString comma = QString::number(pfennig / 100) + u',' +
                              QString::number(pfennig % 100).rightJustified(2, u'0');
        const QString point = QString(comma).replace(u',', u'.');
        // The first round also yields "-0,00", so the sign of zero is tested here too.
        for (const QString &text : {comma, point, QString(u'-' + comma)}) {
            const auto read = store::csv::toAmount(text);
            if (!same(read, generally(text)))
                QFAIL(qPrintable(text + u": "_s + shown(read) + u" / "_s + shown(generally(text))));
        }
    }
}

QTEST_GUILESS_MAIN(CsvAmountTest)
#include "tst_csvamount.moc"
