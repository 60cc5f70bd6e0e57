/*
 * Checks the Windows-1252 conversions in format and store, with Qt's own "windows-1252" codec as
 * the reference. A table of texts fixes what representableIn1252 makes of characters outside the
 * code page. Two tests then compare in1252, decode1252, encode1252 and append1252 with the codec,
 * and a last one uses random text to tie the shown form to the store's conversions. The slots
 * share no state.
 */
#include "format/codepage.h"
#include "store/valueformat.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

class CodePageTest : public QObject
{
    Q_OBJECT

private slots:
    void replaced_data();
    void replaced();
    void everyCodePointAgreesWithTheCodec();
    void conversionsAgreeWithTheCodec();
    void theFileReadsBackWhatIsShown();
};

void CodePageTest::replaced_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("German text stays")
        << u"Grüße, Straße 5 – 10 € „ok“"_s << u"Grüße, Straße 5 – 10 € „ok“"_s;
    QTest::newRow("Polish letters") << u"Łódź"_s << u"?ód?"_s;
    QTest::newRow("a sum sign and a minus sign") << u"∑ − 1"_s << u"? ? 1"_s;
    QTest::newRow("a no-break space stays") << u"5\u00a0DM"_s << u"5\u00a0DM"_s;
    QTest::newRow("U+001A is held") << u"a\u001ab"_s << u"a\u001ab"_s;
    // In Windows-1252 the byte 0x80 stands for the euro sign, so the control character U+0080 has
    // no byte of its own and is replaced.
    QTest::newRow("U+0080 is not the euro sign") << u"\u0080"_s << u"?"_s;
    QTest::newRow("the holes of the code page read back as themselves")
        << u"\u0081\u008d\u008f\u0090\u009d"_s << u"\u0081\u008d\u008f\u0090\u009d"_s;
    // The pair takes two UTF-16 units but gives one question mark, so the result can be shorter
    // than the input.
    QTest::newRow("a surrogate pair is one character") << u"a😀b"_s << u"a?b"_s;
    QTest::newRow("two pairs in a row") << u"😀😀"_s << u"??"_s;
    QTest::newRow("a lone high surrogate") << QString(u"a"_s + QChar(0xD83D) + u"b"_s) << u"a?b"_s;
    QTest::newRow("a lone low surrogate at the end") << QString(u"a"_s + QChar(0xDE00)) << u"a?"_s;
    QTest::newRow("nothing") << QString() << QString();
}

void CodePageTest::replaced()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(format::representableIn1252(text), shown);
}

void CodePageTest::everyCodePointAgreesWithTheCodec()
{
    // Held means: the codec writes one byte that it reads back as the same code point.
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    QStringDecoder decoder("windows-1252");
    QVERIFY(encoder.isValid());
    int held = 0;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        // The body runs for 0x1F000 at once, and the break below ends the loop after 0x1FFFF: 4096
        // code points, each a surrogate pair.
        if (codePoint == 0x10000)
            codePoint = 0x1F000; // one plane of pairs stands for the rest
        if (codePoint == 0x20000)
            break;
        const QString text = QString::fromUcs4(&codePoint, 1);
        const QByteArray bytes = encoder.encode(text);
        // The size alone proves nothing, since a substitute for an unknown character can also be
        // one byte; decoding it shows the difference.
        const bool roundTrip = bytes.size() == 1 && decoder.decode(bytes) == text;
        QVERIFY2(format::in1252(codePoint) == roundTrip,
                 qPrintable(u"U+%1"_s.arg(uint(codePoint), 4, 16, QChar(u'0'))));
        held += roundTrip ? 1 : 0;
    }
    // Each of the 256 byte values stands for one code point. The count also catches the case where
    // function and codec agree only because both refuse too much.
    QCOMPARE(held, 256);
}

void CodePageTest::conversionsAgreeWithTheCodec()
{
    // The table against the system's codec: every byte reads as the codec reads it, and every
    // character it holds is written as the codec writes it.
    QStringDecoder decoder("windows-1252");
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    QVERIFY(decoder.isValid() && encoder.isValid());
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const QString text = decoder.decode(all);
    QCOMPARE(format::decode1252(all), text);
    QCOMPARE(format::encode1252(text), all);
    QCOMPARE(QByteArray(encoder.encode(text)), all);
    // The quote already in the array must survive, as append1252 adds to its target; the snowman
    // has no byte and ends up as a question mark.
    QByteArray appended = "\"";
    format::append1252(appended, u"€ 5 DM ☃"_s, 2);
    QCOMPARE(appended, "\"\x80 5\xa0"
                       "DM ?"_ba);
}

void CodePageTest::theFileReadsBackWhatIsShown()
{
    // Random text from the code points that matter here: ASCII, Latin-1, the upper controls,
    // general punctuation, Latin Extended and a few pairs.
    const char32_t pool[] = {u'a',   u'Z',   u' ',   u'\r',  u'\n',  u'"',   0xA0,    0xDF,
                             0xFC,   0x80,   0x81,   0x20AC, 0x2013, 0x201E, 0x2212,  0x2211,
                             0x0141, 0x017A, 0x0152, 0x0160, 0x1A,   0x3000, 0x1F600, 0x1F4DE};
    // The fixed seed gives the same 500 texts in each run, so a failure can be repeated.
    QRandomGenerator random(1252);
    for (int run = 0; run < 500; ++run) {
        QString text;
        // The upper bound is excluded: 1 to 39 code points.
        const int length = random.bounded(1, 40);
        for (int i = 0; i < length; ++i) {
            const char32_t codePoint = pool[random.bounded(int(std::size(pool)))];
            text += QString::fromUcs4(&codePoint, 1);
        }
        const QString shown = format::representableIn1252(text);
        QCOMPARE(store::decode1252(store::encode1252(shown)), shown);
        // Encoding the raw text must substitute just as the display does: U+0141 is shown as a
        // question mark and has to be stored as one.
        QCOMPARE(store::encode1252(shown), store::encode1252(text));
    }
}

QTEST_GUILESS_MAIN(CodePageTest)
#include "tst_codepage.moc"
