/*
 * Checks the notebook text on its way from storage to the editor and back. preparedNotebook gets a
 * stored text ready at start, toEditorText reduces its line breaks to LF, and toStoredText writes
 * them as CR LF again. Tables of rows test the three functions one at a time, and one further test
 * chains them, feeding each result into the next start.
 */
#include "book/notebook.h"

#include <QTest>

using namespace Qt::StringLiterals;

class NotebookTest : public QObject
{
    Q_OBJECT

private slots:
    void prepared_data();
    void prepared();
    void everyStartAddsOneLineBreak();
    void toEditorText_data();
    void toEditorText();
    void toStoredText_data();
    void toStoredText();
};

void NotebookTest::prepared_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    // Shared by the texts under three characters and by the bare heading, which end in the same
    // result.
    const QString fresh = u"Notizbuch\r\n\r\n"_s;
    QTest::newRow("an empty notebook becomes the heading with two line breaks")
        << QString() << fresh;
    QTest::newRow("a single line break (two characters) counts as empty") << u"\r\n"_s << fresh;
    QTest::newRow("two letters count as empty") << u"ab"_s << fresh;
    QTest::newRow("three letters are kept") << u"abc"_s << u"abc\r\n"_s;
    QTest::newRow("a letter and a line break are three characters and kept")
        << u"x\r\n"_s << u"x\r\n\r\n"_s;
    // Nine letters pass the length limit and would get one line break, as abc does, so the bare
    // heading is a case of its own.
    QTest::newRow("the bare heading gets two line breaks") << u"Notizbuch"_s << fresh;
    QTest::newRow("the heading with its line breaks gets one more")
        << fresh << u"Notizbuch\r\n\r\n\r\n"_s;
    QTest::newRow("a longer text gets one line break")
        << u"Notizbuch\r\n\r\n06.03.1996 12:00:00 Beginn\r\n"_s
        << u"Notizbuch\r\n\r\n06.03.1996 12:00:00 Beginn\r\n\r\n"_s;
}

void NotebookTest::prepared()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(book::preparedNotebook(stored), expected);
}

void NotebookTest::everyStartAddsOneLineBreak()
{
    // Start, edit nothing, exit: three times.
    const QString notes = u"Zahnarzt anrufen\r\n"_s;
    QString stored = notes;
    // The result of one pass is the input of the next, so the text grows from 18 to 20, 22 and 24
    // characters. A break doubled or lost in either conversion would change that.
    for (int start = 0; start < 3; ++start)
        stored = book::toStoredText(book::toEditorText(book::preparedNotebook(stored)));
    QCOMPARE(stored, notes + u"\r\n\r\n\r\n"_s);
}

void NotebookTest::toEditorText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("edited");
    // The pair has to be taken as a unit; replacing CR and LF separately would give two breaks.
    QTest::newRow("CR LF becomes one line break") << u"a\r\nb"_s << u"a\nb"_s;
    QTest::newRow("blank lines stay") << u"a\r\n\r\nb\r\n"_s << u"a\n\nb\n"_s;
    QTest::newRow("a lone CR is a line break too") << u"a\rb"_s << u"a\nb"_s;
    QTest::newRow("a lone LF stays") << u"a\nb"_s << u"a\nb"_s;
    QTest::newRow("umlauts are untouched") << u"Müller\r\n"_s << u"Müller\n"_s;
}

void NotebookTest::toEditorText()
{
    QFETCH(QString, stored);
    QFETCH(QString, edited);
    QCOMPARE(book::toEditorText(stored), edited);
}

void NotebookTest::toStoredText_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a line break becomes CR LF") << u"a\nb"_s << u"a\r\nb"_s;
    QTest::newRow("blank lines stay") << u"a\n\nb\n"_s << u"a\r\n\r\nb\r\n"_s;
    // Putting CR LF for each LF without looking at the character before it would give a, CR, CR,
    // LF, b.
    QTest::newRow("CR LF already there is not doubled") << u"a\r\nb"_s << u"a\r\nb"_s;
    QTest::newRow("no line break, nothing added") << u"abc"_s << u"abc"_s;
}

void NotebookTest::toStoredText()
{
    QFETCH(QString, edited);
    QFETCH(QString, stored);
    QCOMPARE(book::toStoredText(edited), stored);
}

QTEST_APPLESS_MAIN(NotebookTest)
#include "tst_notebook.moc"
