/*
 * Checks how values are written to and read from text files in Windows-1252. ValueWriter turns
 * texts into quoted lines, ValueReader takes a decoded file apart value by value, and wholeValue()
 * takes a file as one single value. Tables fix the exact bytes and texts for each direction, and
 * round trips show that what is written comes back unchanged. Numbers are covered the same way,
 * with fallbacks for text that is no number.
 */
#include "store/valueformat.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace store;
using namespace Qt::StringLiterals;

class ValueFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void writingText_data();
    void writingText();
    // A test without a _data slot beside it runs once, without a table.
    void everyByteSurvivesDecodeAndEncode();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void wholeValue_data();
    void wholeValue();
    void writtenTextReadsBackWhole_data();
    void writtenTextReadsBackWhole();
    void formatNumber_data();
    void formatNumber();
    void sumsOfUnitsReadBackToTheCent();
    void toNumber_data();
    void toNumber();
    void integerValue_data();
    void integerValue();
};

void ValueFormatTest::reading_data()
{
    // The file as raw bytes, and the values that next() must give from it, in order.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("a quoted text keeps its commas and line breaks")
        << QByteArray("\"a, b\r\nc,\"\r\n") << QStringList{u"a, b\r\nc,"_s};
    QTest::newRow("spaces before a value are skipped")
        << QByteArray("   \"x\"\r\n  7  \r\n") << QStringList{u"x"_s, u"7"_s};
    QTest::newRow("an unquoted value ends at a comma, without its spaces")
        << QByteArray("1,2 , 3\r\n") << QStringList{u"1"_s, u"2"_s, u"3"_s};
    // A null QString equals an empty one in these comparisons, so QString() stands for either.
    QTest::newRow("an empty line is an empty value")
        << QByteArray("\r\n\"b\"\r\n") << QStringList{QString(), u"b"_s};
    QTest::newRow("a line of spaces is an empty value")
        << QByteArray("   \r\n5\r\n") << QStringList{QString(), u"5"_s};
    QTest::newRow("two quotes are an empty text")
        << QByteArray("\"\"\r\n\"n\"\r\n") << QStringList{QString(), u"n"_s};
    // The quote in the dropped rest opens nothing: reading goes on with "b" on the next line.
    QTest::newRow("the rest of the line behind a closing quote is dropped")
        << QByteArray("\"a\"xyz \"q\r\n\"b\"\r\n") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("behind a closing quote, a comma ends the value")
        << QByteArray("\"a\" x,\"b\"\r\n") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("a lone LF ends a line")
        << QByteArray("1\n\"2\"\n3") << QStringList{u"1"_s, u"2"_s, u"3"_s};
    // Of the three quotes at the end of the first line, two make one quote and the third closes
    // the value. The four on the second line are opening, pair and closing, which leaves a single
    // quote.
    QTest::newRow("a doubled quote reads as one quote")
        << QByteArray("\"sag \"\"hallo\"\"\"\r\n\"\"\"\"\r\n")
        << QStringList{u"sag \"hallo\""_s, u"\""_s};
    QTest::newRow("a quote inside an unquoted value is part of it")
        << QByteArray("ab\"c\r\n") << QStringList{u"ab\"c"_s};
    QTest::newRow("a file ending inside a quoted value gives what was there")
        << QByteArray("\"Notizbuch\r\nab") << QStringList{u"Notizbuch\r\nab"_s};
    QTest::newRow("a lone quote at the end is an empty value")
        << QByteArray("7\r\n\"") << QStringList{u"7"_s, QString()};
    QTest::newRow("a last value without a line end") << QByteArray("5") << QStringList{u"5"_s};
    // With no values expected, the loop in reading() does nothing and only the checks at the end
    // of the file remain.
    QTest::newRow("an empty file gives empty values") << QByteArray() << QStringList{};
    // Byte 80 tells the code page from Latin-1, where it is a control character and not the euro
    // sign.
    QTest::newRow("bytes are Windows-1252")
        << QByteArray("\"M\xfcller \x80\"\r\n") << QStringList{u"Müller €"_s};
}

void ValueFormatTest::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, values);

    ValueReader reader(decode1252(file));
    for (const QString &value : values)
        QCOMPARE(reader.next(), value);
    // The line end behind the last value must have been used up too, or the reader would still see
    // something to read.
    QVERIFY(reader.atEnd());
    // At the end of the file every further value is empty.
    QCOMPARE(reader.next(), QString());
    QCOMPARE(reader.next(), QString());
}

void ValueFormatTest::writingText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("an empty text is two quotes") << QString() << QByteArray("\"\"\r\n");
    // fromHex() skips the blanks, which only set the parts apart: quote, word, two line ends,
    // quote, line end. Line ends inside the text stay as they are.
    QTest::newRow("a new notebook")
        << u"Notizbuch\r\n\r\n"_s << QByteArray::fromHex("22 4e6f74697a62756368 0d0a 0d0a 22 0d0a");
    QTest::newRow("an umlaut is one byte, ü is FC") << u"ü"_s << QByteArray("\"\xfc\"\r\n");
    QTest::newRow("the euro sign is 80") << u"5 €"_s << QByteArray("\"5 \x80\"\r\n");
    QTest::newRow("a quote is doubled") << u"a\"b"_s << QByteArray("\"a\"\"b\"\r\n");
    QTest::newRow("a character outside the code page becomes ?")
        << u"Ж1"_s << QByteArray("\"?1\"\r\n");
    // The character takes two QChars, a surrogate pair, yet must give one ? and not two.
    QTest::newRow("a character beyond the BMP becomes one ?")
        << u"a😀b"_s << QByteArray("\"a?b\"\r\n");
    // SUB is a valid byte of its own, so it must not be mixed up with the mark for a character
    // that cannot be encoded.
    QTest::newRow("a control character SUB stays itself")
        << u"a\x1aЖ"_s << QByteArray("\"a\x1a?\"\r\n");
    // Half a surrogate pair with nothing behind it: the encoder must not wait for, or read, a
    // second half.
    QTest::newRow("a lone surrogate at the end becomes ?")
        << (u"a"_s + QChar(0xd83d)) << QByteArray("\"a?\"\r\n");
}

void ValueFormatTest::writingText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    ValueWriter writer;
    writer.writeText(text);
    QCOMPARE(writer.bytes(), bytes);
}

// Windows-1252 leaves five byte values undefined, 81, 8D, 8F, 90 and 9D. They too must decode to
// something that encodes back to the same byte.
void ValueFormatTest::everyByteSurvivesDecodeAndEncode()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(encode1252(decode1252(all)), all);
}

// These rows also serve writtenTextReadsBackWhole(), so a new one has to hold for both ways of
// reading.
void ValueFormatTest::writtenTextReadsBack_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("a notebook with commas and line breaks")
        << u"Notizbuch\r\n\r\n06.03.96 10:00:00, Anruf, 0,24 DM\r\n"_s;
    QTest::newRow("quotes everywhere") << u"\"\"x\"\r\n\"\""_s;
    QTest::newRow("leading and trailing spaces") << u"  0301 / 12 34  "_s;
    // Neither may be turned into CR LF on the way.
    QTest::newRow("a lone CR and a lone LF") << u"a\rb\nc"_s;
    QTest::newRow("a NUL byte") << (u"a"_s + QChar(0) + u"b"_s);
}

void ValueFormatTest::writtenTextReadsBack()
{
    QFETCH(QString, text);

    ValueWriter writer;
    writer.writeText(text);
    // A second value shows that the reader stops exactly behind the first: a closing quote found
    // too early or too late would spoil this one.
    writer.writeText(u"danach"_s);
    ValueReader reader(decode1252(writer.bytes()));
    QCOMPARE(reader.next(), text);
    QCOMPARE(reader.next(), u"danach"_s);
    QVERIFY(reader.atEnd());
}

void ValueFormatTest::wholeValue_data()
{
    // Already decoded text, unlike the bytes in reading_data().
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("value");

    QTest::newRow("as written: in quotes, then CR LF")
        << u"\"Notizbuch\r\n\r\n\"\r\n"_s << u"Notizbuch\r\n\r\n"_s;
    QTest::newRow("doubled quotes are one")
        << u"\"er sagte \"\"ja\"\"\"\r\n"_s << u"er sagte \"ja\""_s;
    // next() would end the value at the quote before Meyer; here only the last quote of the file
    // can close it.
    QTest::newRow("an older file with a bare quote inside")
        << u"\"Firma \"Meyer\" angerufen\"\r\n"_s << u"Firma \"Meyer\" angerufen"_s;
    QTest::newRow("a bare quote and a comma behind it")
        << u"\"Notizbuch\r\nFirma \"Meyer\", 3 Uhr\r\nZeile\"\r\n"_s
        << u"Notizbuch\r\nFirma \"Meyer\", 3 Uhr\r\nZeile"_s;
    // Without an opening quote commas do not divide, and just the final line end is taken off.
    QTest::newRow("plain text with commas is kept whole")
        << u"Anruf bei Meyer, 3 Uhr, wegen Rechnung\r\nzweite Zeile, auch\r\n"_s
        << u"Anruf bei Meyer, 3 Uhr, wegen Rechnung\r\nzweite Zeile, auch"_s;
    QTest::newRow("plain text with a quote inside")
        << u"Firma \"Meyer\" angerufen\n"_s << u"Firma \"Meyer\" angerufen"_s;
    QTest::newRow("plain text without a last line end") << u"a, b"_s << u"a, b"_s;
    // Leading spaces belong to the text unless a quote follows them, as in the row after next.
    QTest::newRow("spaces before plain text stay")
        << u"  eingerückt, ja"_s << u"  eingerückt, ja"_s;
    QTest::newRow("spaces before the opening quote are skipped") << u"  \"x\"\r\n"_s << u"x"_s;
    QTest::newRow("white space behind the closing quote") << u"\"x, y\"  \r\n\r\n"_s << u"x, y"_s;
    // With no closing quote, nothing marks the last line end as added by the writer, so it stays
    // in the value.
    QTest::newRow("a file ending inside the value keeps all of it")
        << u"\"Notizbuch\r\n06.03.96 10:15\r\n"_s << u"Notizbuch\r\n06.03.96 10:15\r\n"_s;
    // Since b follows the last quote, that quote is not a closing one. Only the opening quote
    // goes; the rest stays, with its line end.
    QTest::newRow("text behind the last quote: the value runs to the end")
        << u"\"a\" b\r\n"_s << u"a\" b\r\n"_s;
    QTest::newRow("an empty value") << u"\"\"\r\n"_s << QString();
    QTest::newRow("a lone quote") << u"\""_s << QString();
    QTest::newRow("an empty line") << u"\r\n"_s << QString();
    QTest::newRow("a line feed alone ends the value") << u"\"a\"\n"_s << u"a"_s;
    QTest::newRow("nothing") << QString() << QString();
}

void ValueFormatTest::wholeValue()
{
    QFETCH(QString, file);
    QFETCH(QString, value);
    // The prefix is needed: inside the class the bare name means the test slot, which hides the
    // function. The same goes for the number functions below.
    QCOMPARE(store::wholeValue(file), value);
}

void ValueFormatTest::writtenTextReadsBackWhole_data()
{
    // Has to come first, as it adds the column that the rows below fill.
    writtenTextReadsBack_data();
    // Written, this ends in three quotes: a pair for the text's own and one that closes.
    QTest::newRow("a quote at the end") << u"ende\""_s;
    // Within the written value a quote is followed by white space only up to the line's end, yet
    // the real closing quote comes after that line.
    QTest::newRow("a quote and spaces at the end") << u"ende\" \r\n"_s;
    QTest::newRow("only quotes") << u"\"\"\""_s;
}

void ValueFormatTest::writtenTextReadsBackWhole()
{
    QFETCH(QString, text);

    ValueWriter writer;
    writer.writeText(text);
    QCOMPARE(store::wholeValue(decode1252(writer.bytes())), text);
}

void ValueFormatTest::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero is a single digit") << 0.0 << u"0"_s;
    QTest::newRow("negative zero is zero") << -0.0 << u"0"_s;
    QTest::newRow("three units without the binary tail") << 0.12 + 0.12 + 0.12 << u"0.36"_s;
    QTest::newRow("a month total") << 12.36 << u"12.36"_s;
    QTest::newRow("minus one") << -1.0 << u"-1"_s;
    QTest::newRow("a whole number has no point") << 500.0 << u"500"_s;
    QTest::newRow("small values without exponent") << 1e-7 << u"0.0000001"_s;
    QTest::newRow("large values without exponent") << 1e20 << u"100000000000000000000"_s;
    // Ten digits stand before the point, which leaves five behind it.
    QTest::newRow("at most 15 significant digits") << 1234567890.123456789 << u"1234567890.12346"_s;
    // All 15 digits stand before the point and the half is exact in binary, so it is a true tie:
    // 952 is kept because 2 is even.
    QTest::newRow("a tie at the 15th digit rounds to the even digit")
        << 152225651674952.5 << u"152225651674952"_s;
    QTest::newRow("not a number is written as 0")
        << std::numeric_limits<double>::quiet_NaN() << u"0"_s;
    QTest::newRow("infinity is written as 0") << std::numeric_limits<double>::infinity() << u"0"_s;
}

void ValueFormatTest::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    QCOMPARE(store::formatNumber(value), text);
}

// Adds 0.12 a hundred thousand times, up to about 12000, and sends each running total through text
// and back. Adding, unlike multiplying, lets the rounding errors pile up.
void ValueFormatTest::sumsOfUnitsReadBackToTheCent()
{
    double total = 0.0;
    for (int units = 1; units <= 100000; ++units) {
        total += 0.12;
        // Should the text not be readable, the fallback gives -100 cents, which matches no total
        // here.
        const double back = store::toNumber(store::formatNumber(total), -1.0);
        // Compares whole cents, since the last binary digits may be lost in the 15 digits written.
        if (std::llround(back * 100) != std::llround(total * 100))
            QFAIL(qPrintable(u"%1 units read back as %2"_s.arg(units).arg(back)));
    }
}

void ValueFormatTest::toNumber_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("number");

    QTest::newRow("with a point") << u"12.36"_s << 12.36;
    QTest::newRow("with a leading zero") << u"0.12"_s << 0.12;
    QTest::newRow("without a leading zero") << u".12"_s << 0.12;
    QTest::newRow("negative") << u"-3"_s << -3.0;
    // The CR is what is left of a CR LF line when only the LF was cut off.
    QTest::newRow("surrounded by white space") << u" 4.5\r"_s << 4.5;
    QTest::newRow("empty gives the fallback") << QString() << -7.0;
    QTest::newRow("text gives the fallback") << u"zwölf"_s << -7.0;
    QTest::newRow("a number with junk behind gives the fallback") << u"12.3x"_s << -7.0;
    QTest::newRow("a decimal comma gives the fallback") << u"12,36"_s << -7.0;
    QTest::newRow("nan gives the fallback") << u"nan"_s << -7.0;
    QTest::newRow("inf gives the fallback") << u"inf"_s << -7.0;
    QTest::newRow("-inf gives the fallback") << u"-inf"_s << -7.0;
    // The largest double is about 1.8e308.
    QTest::newRow("an overflowing number gives the fallback") << u"1e999"_s << -7.0;
}

void ValueFormatTest::toNumber()
{
    QFETCH(QString, value);
    QFETCH(double, number);

    // The fallback -7 is the result of no readable row, so the two cases cannot be confused.
    QCOMPARE(store::toNumber(value, -7.0), number);
}

void ValueFormatTest::integerValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("number");

    QTest::newRow("plain") << u"4"_s << 4;
    QTest::newRow("negative") << u"-1"_s << -1;
    QTest::newRow("leading zeros") << u"007"_s << 7;
    QTest::newRow("with a plus sign") << u"+12"_s << 12;
    QTest::newRow("surrounded by white space") << u" 12\r"_s << 12;
    QTest::newRow("empty gives the fallback") << QString() << -99;
    QTest::newRow("a sign alone gives the fallback") << u"-"_s << -99;
    QTest::newRow("text gives the fallback") << u"vier"_s << -99;
    QTest::newRow("a fraction gives the fallback") << u"4.5"_s << -99;
    // A number too large for int is still a number: it goes to the nearest limit and not to the
    // fallback.
    QTest::newRow("a huge number saturates")
        << u"99999999999999999999999"_s << std::numeric_limits<int>::max();
    QTest::newRow("a huge negative number saturates")
        << u"-99999999999999999999999"_s << std::numeric_limits<int>::min();
}

void ValueFormatTest::integerValue()
{
    QFETCH(QString, value);
    QFETCH(int, number);

    // An empty optional becomes -99, the mark for "no number" in the table.
    QCOMPARE(store::integerValue(value).value_or(-99), number);
}

QTEST_GUILESS_MAIN(ValueFormatTest)
#include "tst_valueformat.moc"
