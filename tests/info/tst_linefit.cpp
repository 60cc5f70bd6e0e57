/*
 * Checks the counting of wrapped lines at a given width and the narrowing of a font until a text
 * fits a number of lines. The two are tested together: a font from condensedToFit() is measured
 * again with wrappedLineCount() at the same width. Line breaks depend on the installed fonts, so
 * the test that needs a particular wide one skips itself where it is missing.
 */
#include "info/linefit.h"

#include <QFontDatabase>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The part of the call entry before its line break, which has to fit on two lines.
const QString callText = u"- Zu Beginn eines Telefonats klicken Sie einfach auf die Schaltfläche "
                         u"-Telefonieren- und schon beginnt WENDRAK automatisch Ihre Gebühren zu "
                         u"zählen. Beim Beenden des Telefonats,"_s;

QFont sans(const QString &family)
{
    QFont font(family);
    font.setPixelSize(13);
    return font;
}

} // namespace

class LineFitTest : public QObject
{
    Q_OBJECT

private slots:
    void countsWrappedLines_data();
    void countsWrappedLines();
    void fittingFontIsLeftAlone();
    void widerFontIsCondensedUntilItFits();
    void hopelessTextStopsAtTheNarrowestStretch();
};

void LineFitTest::countsWrappedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("lines");
    QTest::newRow("short text on one line") << u"weiter"_s << 500.0 << 1;
    // An empty text counts as 1, not 0.
    QTest::newRow("empty text still takes a line") << QString() << 500.0 << 1;
    QTest::newRow("two words, one per line") << u"Telefonbuch Telefonbuch"_s << 100.0 << 2;
}

void LineFitTest::countsWrappedLines()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(int, lines);
    QCOMPARE(info::wrappedLineCount(text, sans(u"Liberation Sans"_s), width), lines);
}

void LineFitTest::fittingFontIsLeftAlone()
{
    const QFont font = sans(u"Liberation Sans"_s);
    const qreal wide = 2000;
    QCOMPARE(info::condensedToFit(font, callText, wide, 2), font);
}

void LineFitTest::widerFontIsCondensedUntilItFits()
{
    if (!QFontDatabase::families().contains(u"DejaVu Sans"_s))
        QSKIP("needs DejaVu Sans, which is wider than the usual fonts");
    const QFont wide = sans(u"DejaVu Sans"_s);
    // The 573 pixels of the call entry less a margin of 4 on each side.
    const qreal width = 565;
    QCOMPARE(info::wrappedLineCount(callText, wide, width), 3);
    const QFont fitted = info::condensedToFit(wide, callText, width, 2);
    QCOMPARE(info::wrappedLineCount(callText, fitted, width), 2);
    QVERIFY(fitted.stretch() < QFont::Unstretched);
    // No narrower than needed: one step wider takes three lines again.
    QFont wider = fitted;
    // Stretch is a whole percentage, so one more is the smallest step back towards the normal
    // width.
    wider.setStretch(fitted.stretch() + 1);
    QCOMPARE(info::wrappedLineCount(callText, wider, width), 3);
    QCOMPARE(fitted.pixelSize(), 13);
    QCOMPARE(fitted.family(), wide.family());
}

void LineFitTest::hopelessTextStopsAtTheNarrowestStretch()
{
    // One line of 100 pixels is out of reach for this text, so the narrowing must end at its lower
    // limit, a stretch of 75, and not go on forever.
    const QFont fitted = info::condensedToFit(sans(u"Liberation Sans"_s), callText, 100, 1);
    QCOMPARE(fitted.stretch(), int(QFont::Condensed));
}

QTEST_MAIN(LineFitTest)
#include "tst_linefit.moc"
