/*
 * Checks that a notebook view keeps back a large text at first, and that the text arrives however
 * the view is used next. The table-driven test never shows its window, so no frame can fill the
 * document and the operation under test has to. The second test touches nothing and shows the
 * window instead.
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
};

namespace {

// One character longer than largeText. The closing newline makes text that is appended or typed
// start on a line of its own.
const QString large = QString(widgets::NotebookView::largeText, u'x') + u"\n"_s;

} // namespace

void NotebookViewTest::everyOperationTakesTheWaitingText_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("expected");
    QTest::newRow("append") << u"append"_s << large + u"Start"_s;
    QTest::newRow("text") << u"text"_s << large;
    QTest::newRow("caret to the end, then typing") << u"caret"_s << large + u"ok"_s;
    QTest::newRow("typing") << u"type"_s << large + u"ok"_s;
    QTest::newRow("a small text replaces it") << u"small"_s << u"klein"_s;
}

void NotebookViewTest::everyOperationTakesTheWaitingText()
{
    QFETCH(QString, operation);
    QFETCH(QString, expected);
    QWidget window;
    auto *view = new widgets::NotebookView(&window, QApplication::font());
    view->setText(large);
    // Without this check a view that filled itself at once would pass every row.
    QVERIFY(view->toPlainText().isEmpty()); // still waiting

    // The "text" row matches no branch, because its operation is the text() call in the first
    // comparison.
    if (operation == u"append")
        view->append(u"Start"_s);
    else if (operation == u"caret") {
        view->moveCaretToEnd();
        QTest::keyClicks(view, u"ok"_s);
    } else if (operation == u"type")
        QTest::keyClicks(view, u"ok"_s);
    else if (operation == u"small")
        view->setText(u"klein"_s);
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
    // Exposure may be reported before the document is filled, so events get up to ten more rounds.
    // The bound makes a view that stays empty fail the comparison instead of hanging.
    for (int round = 0; round < 10 && view->toPlainText().isEmpty(); ++round)
        QCoreApplication::processEvents();
    QCOMPARE(view->toPlainText(), large);
    QVERIFY(view->textCursor().atEnd());
}

QTEST_MAIN(NotebookViewTest)
#include "tst_notebookview.moc"
