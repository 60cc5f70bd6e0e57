/*
 * Drives a notebook view through typed keys, pastes, undo and calls of its own, and compares what
 * it reports with what its document holds. A text of `largeText` characters or more is expected to
 * stay out of the document until a frame is painted or some operation needs it, so the first two
 * tests tell the waiting state from the filled one by `toPlainText()`. The last test runs scripted
 * steps from its data rows and compares `notebook()` with `text()` after each one. The views are
 * children of a window on the stack, which deletes them when the test function ends.
 */
#include "widgets/notebookview.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// A large notebook waits for the first frame; nothing done to the view before then may miss it.
class NotebookViewTest : public QObject
{
    Q_OBJECT

private slots:
    void everyOperationTakesTheWaitingText_data();
    void everyOperationTakesTheWaitingText();
    void theFirstFrameFillsIt();
    void theNotebookFollowsEveryChange_data();
    void theNotebookFollowsEveryChange();
};

namespace {

// One character longer than `largeText`, and ending in a line break, so text put after it starts a
// line of its own.
const QString large = QString(widgets::NotebookView::largeText, u'x') + u"\n"_s;

} // namespace

void NotebookViewTest::everyOperationTakesTheWaitingText_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("expected");
    QTest::newRow("append") << u"append"_s << large + u"Start"_s;
    // No branch of the test matches this name: the operation is the `text()` call in the final
    // comparison.
    QTest::newRow("text") << u"text"_s << large;
    QTest::newRow("caret to the end, then typing") << u"caret"_s << large + u"ok"_s;
    QTest::newRow("typing") << u"type"_s << large + u"ok"_s;
    // The waiting text has to be dropped here, not filled in later over the small one.
    QTest::newRow("a small text replaces it") << u"small"_s << u"klein"_s;
}

void NotebookViewTest::everyOperationTakesTheWaitingText()
{
    QFETCH(QString, operation);
    QFETCH(QString, expected);
    QWidget window;
    auto *view = new widgets::NotebookView(&window, QApplication::font());
    view->setText(large);
    // Has to ask the document itself, since `text()` is one of the operations that bring the
    // waiting text in. The window is never shown, so no frame can fill it first.
    QVERIFY(view->toPlainText().isEmpty()); // still waiting

    if (operation == u"append")
        view->append(u"Start"_s);
    else if (operation == u"caret") {
        // The document is still empty at this point, so a caret moved without filling it first
        // would leave "ok" ahead of the large text.
        view->moveCaretToEnd();
        QTest::keyClicks(view, u"ok"_s);
    } else if (operation == u"type")
        QTest::keyClicks(view, u"ok"_s);
    else if (operation == u"small")
        view->setText(u"klein"_s);
    // `text()` goes before `toPlainText()`: in the "text" row this call is what fills the document
    // that the next line reads.
    QCOMPARE(view->text(), expected);
    QCOMPARE(view->toPlainText(), expected);
}

void NotebookViewTest::theFirstFrameFillsIt()
{
    QWidget window;
    auto *view = new widgets::NotebookView(&window, QApplication::font());
    view->setText(large);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An exposed window need not have painted yet, so up to ten rounds of events are allowed,
    // ending as soon as the text is there.
    for (int round = 0; round < 10 && view->toPlainText().isEmpty(); ++round)
        QCoreApplication::processEvents();
    QCOMPARE(view->toPlainText(), large);
    QVERIFY(view->textCursor().atEnd());
}

// The notebook handed to the archive is kept in step change by change; after each step it must
// hold what reading the whole document gives.
void NotebookViewTest::theNotebookFollowsEveryChange_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("steps");
    const QString lines = u"Notizbuch\n\nStart: 05.3.96  14:07\nEnde: 14:10      0,36 DM\n\n"_s;
    // Home puts the caret before "c"; the first Backspace joins the two lines to "abc", the second
    // removes the "b" and leaves "ac".
    QTest::newRow("typing, Enter and Backspace across a line end")
        << lines << QStringList{u"type:ab"_s, u"enter"_s,     u"type:c"_s,
                                u"home"_s,    u"backspace"_s, u"backspace"_s};
    QTest::newRow("a paste the code page cannot hold, with CR LF and a line separator")
        << lines << QStringList{u"paste:€ ok \u20AC\u4E2D\r\nneu\u2028x\u00A0y"_s};
    QTest::newRow("undo and redo of a paste")
        << lines << QStringList{u"paste:eins\nzwei"_s, u"undo"_s, u"redo"_s, u"undo"_s};
    QTest::newRow("all selected and deleted, then typing")
        << lines << QStringList{u"selectAll"_s, u"backspace"_s, u"type:x"_s};
    QTest::newRow("the log lines appended, then a new text")
        << lines << QStringList{u"append:Start: 06.3.96  10:00\n"_s, u"set:klein\nneu"_s};
    QTest::newRow("a large text that waits, then typing")
        << QString() << QStringList{u"large"_s, u"type:ok"_s, u"append:Ende\n"_s};
    QTest::newRow("a no-break space typed") << lines << QStringList{u"type:a\u00A0b"_s};
}

void NotebookViewTest::theNotebookFollowsEveryChange()
{
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QWidget window;
    auto *view = new widgets::NotebookView(&window, QApplication::font());
    view->setText(start);
    QCOMPARE(view->notebook().toString(), view->text());
    for (const QString &step : steps) {
        // Everything after the first colon, later colons included: "append:Start: 06.3.96  10:00"
        // gives "Start: 06.3.96  10:00". A step without a colon gives an empty argument.
        const QString argument = step.section(u':', 1);
        if (step.startsWith(u"type:"))
            QTest::keyClicks(view, argument);
        else if (step == u"enter")
            QTest::keyClick(view, Qt::Key_Return);
        else if (step == u"home")
            QTest::keyClick(view, Qt::Key_Home);
        else if (step == u"backspace")
            QTest::keyClick(view, Qt::Key_Backspace);
        else if (step.startsWith(u"paste:"))
            view->insertPlainText(argument);
        else if (step == u"undo")
            view->undo();
        else if (step == u"redo")
            view->redo();
        else if (step == u"selectAll")
            view->selectAll();
        else if (step.startsWith(u"append:"))
            view->append(argument);
        else if (step.startsWith(u"set:"))
            view->setText(argument);
        else if (step == u"large")
            view->setText(large);
        else
            QFAIL(qPrintable(u"unknown step "_s + step));
        // Compared inside the loop, so a step that goes wrong fails at once and cannot be hidden
        // by a later one that replaces the whole text.
        QCOMPARE(view->notebook().toString(), view->text());
    }
}

QTEST_MAIN(NotebookViewTest)
#include "tst_notebookview.moc"
