/*
 * Puts characters that Windows-1252 lacks into a QPlainTextEdit and a QLineEdit by key, clipboard,
 * drop, input method and program call, and checks that a field given to keepTo1252 holds a
 * question mark for each of them. The tests build their own widgets and share only the clipboard,
 * which a pasting test fills anew, so their order does not matter. Entries go through type, drop
 * and commit, which deliver their events synchronously. Text, caret and undo history are then
 * compared without waiting, so the replacement has to be finished when the entry returns.
 */
#include "widgets/codepagefilter.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Field
{
    notebook,
    line
};

// setByProgram means setPlainText or setText in entersAsStored, but an insert through a
// QTextCursor in undoGetsPastEveryEntry.
enum class Entry
{
    typed,
    pasted,
    dropped,
    inputMethod,
    setByProgram
};

// Key events that carry each character as its text. QTest::keyClicks cannot: it sends a
// character as Latin-1, so that "Ł" would arrive as something else.
void type(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair has to arrive in one key event, or the field would see two broken
        // halves. In "a😀b", four UTF-16 units long, i = 1 gives length 2 and the next round starts
        // at 3. A high surrogate at the very end goes out alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
        i += length - 1;
    }
}

void drop(QWidget *target, const QString &text)
{
    // The events carry only the address of the data, which therefore has to outlive all three of
    // them; sendEvent returns only after delivery, so the stack is enough. Enter and move come
    // first, as in a real drag.
    QMimeData data;
    data.setText(text);
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
}

// The whole text arrives in one event, with no preedit before it, whereas type sends it character
// by character.
void commit(QWidget *widget, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// QTest keeps column values as meta-types, so both enums are declared, and the macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Entry)

class CodePageFilterTest : public QObject
{
    Q_OBJECT

private slots:
    void entersAsStored_data();
    void entersAsStored();
    void caretAndUndoInTheNotebook();
    void undoGetsPastEveryEntry_data();
    void undoGetsPastEveryEntry();
    void aPairIsOneQuestionMark();
    void lineFieldCaretBehindThePair();
    void existingTextIsCleanedOnce();
    void onlyTheChangedPartIsLookedAt();
    void noBreakSpacesAreKept();
};

void CodePageFilterTest::entersAsStored_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<Entry>("entry");

    const std::pair<const char *, Field> fields[] = {{"notebook", Field::notebook},
                                                     {"tn", Field::line}};
    const std::pair<const char *, Entry> entries[] = {{"typed", Entry::typed},
                                                      {"pasted", Entry::pasted},
                                                      {"dropped", Entry::dropped},
                                                      {"input method", Entry::inputMethod},
                                                      {"set by the program", Entry::setByProgram}};
    for (const auto &[fieldName, field] : fields) {
        for (const auto &[entryName, entry] : entries)
            QTest::addRow("%s, %s", fieldName, entryName) << field << entry;
    }
}

void CodePageFilterTest::entersAsStored()
{
    QFETCH(Field, field);
    QFETCH(Entry, entry);
    // Windows-1252 has "ó" and "d" but neither "Ł" nor "ź", so the result "?ód?" shows both that
    // the foreign letters go and that their neighbours stay.
    const QString entered = u"Łódź"_s;

    // The widget is owned here; exactly one of the two borrowed pointers below is set, and the
    // later steps choose the field by testing notebook.
    std::unique_ptr<QWidget> widget;
    QPlainTextEdit *notebook = nullptr;
    QLineEdit *line = nullptr;
    if (field == Field::notebook) {
        widget = std::make_unique<QPlainTextEdit>();
        notebook = static_cast<QPlainTextEdit *>(widget.get());
        widgets::keepTo1252(notebook);
    } else {
        widget = std::make_unique<QLineEdit>();
        line = static_cast<QLineEdit *>(widget.get());
        widgets::keepTo1252(line);
    }
    widget->resize(300, 200);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    widget->setFocus();
    // A QPlainTextEdit is a scroll area and takes its drops on the viewport; a QLineEdit takes
    // them itself.
    QWidget *dropTarget = notebook ? notebook->viewport() : widget.get();

    switch (entry) {
    case Entry::typed:
        type(widget.get(), entered);
        break;
    case Entry::pasted:
        QGuiApplication::clipboard()->setText(entered);
        QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
        // The filter changes the field, not the clipboard: other programs still get the original
        // letters.
        QCOMPARE(QGuiApplication::clipboard()->text(), entered);
        break;
    case Entry::dropped:
        drop(dropTarget, entered);
        break;
    case Entry::inputMethod:
        commit(widget.get(), entered);
        break;
    case Entry::setByProgram:
        if (notebook)
            notebook->setPlainText(entered);
        else
            line->setText(entered);
        break;
    }

    const QString shown = notebook ? widgets::rawPlainText(*notebook) : line->text();
    QCOMPARE(shown, u"?ód?"_s);
    // Setting text gives no common caret position: setPlainText leaves it at the start, setText at
    // the end. Typing, pasting and committing leave it behind the four characters.
    if (entry != Entry::setByProgram && entry != Entry::dropped) {
        const int caret = notebook ? notebook->textCursor().position() : line->cursorPosition();
        QCOMPARE(caret, 4);
    }
}

void CodePageFilterTest::caretAndUndoInTheNotebook()
{
    QPlainTextEdit edit;
    widgets::keepTo1252(&edit);
    edit.show();
    edit.setFocus();
    type(&edit, u"ab"_s);
    QTest::keyClick(&edit, Qt::Key_Left);

    type(&edit, u"∑"_s);
    QCOMPARE(edit.toPlainText(), u"a?b"_s);
    // The caret stood at 1, between "a" and "b", and has to end up behind the replacement, not
    // before it or at the end of the text.
    QCOMPARE(edit.textCursor().position(), 2);

    // One undo takes back the sign and its replacement; the unheld sign never comes back.
    edit.undo();
    QVERIFY(!edit.toPlainText().contains(u"∑"_s));
    QCOMPARE(edit.toPlainText(), u"ab"_s);
    edit.redo();
    QCOMPARE(edit.toPlainText(), u"a?b"_s);

    // A selection typed over.
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(0);
    // Positions 0 to 3 select all of "a?b", so the typed letter replaces everything and the next
    // one has to follow it.
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    type(&edit, u"Ł"_s);
    QCOMPARE(edit.toPlainText(), u"?"_s);
    QCOMPARE(edit.textCursor().position(), 1);
    type(&edit, u"x"_s);
    QCOMPARE(edit.toPlainText(), u"?x"_s);
}

void CodePageFilterTest::undoGetsPastEveryEntry_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::newRow("pasted") << Entry::pasted;
    QTest::newRow("dropped") << Entry::dropped;
    QTest::newRow("input method") << Entry::inputMethod;
    // A cursor of the program's own: an undo step that is no edit block.
    QTest::newRow("inserted by the program") << Entry::setByProgram;
}

void CodePageFilterTest::undoGetsPastEveryEntry()
{
    QFETCH(Entry, entry);
    QPlainTextEdit edit;
    edit.resize(300, 200);
    widgets::keepTo1252(&edit);
    edit.show();
    edit.setFocus();
    type(&edit, u"ab"_s);
    const QString entered = u"Łódź"_s;

    switch (entry) {
    case Entry::pasted:
        QGuiApplication::clipboard()->setText(entered);
        edit.paste();
        break;
    case Entry::dropped:
        edit.moveCursor(QTextCursor::End);
        drop(edit.viewport(), entered);
        break;
    case Entry::inputMethod:
        commit(&edit, entered);
        break;
    // setPlainText would clear the undo history that this test walks through, so the program's
    // entry is an insert at the end by a cursor.
    default: {
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(entered);
        break;
    }
    }
    const QString after = edit.toPlainText();
    // Only contained, not compared whole: a drop lands where its point falls in the text, not at
    // the caret.
    QVERIFY2(after.contains(u"?ód?"_s), qPrintable(after));

    // Undo goes all the way back, without a replacement coming back in its way, and redo comes
    // back to what was shown. (The program's insert joins the typed "ab" in one step, as Qt
    // merges plain inserts.)
    int steps = 0;
    // The limit of ten ends the loop even if undoing kept creating new steps.
    for (; edit.document()->isUndoAvailable() && steps < 10; ++steps)
        edit.undo();
    QCOMPARE(edit.toPlainText(), QString());
    QVERIFY(steps <= 3);
    while (edit.document()->isRedoAvailable())
        edit.redo();
    QCOMPARE(edit.toPlainText(), after);
}

void CodePageFilterTest::aPairIsOneQuestionMark()
{
    QPlainTextEdit edit;
    widgets::keepTo1252(&edit);
    edit.show();
    edit.setFocus();

    type(&edit, u"a😀b"_s);

    QCOMPARE(edit.toPlainText(), u"a?b"_s);
    // The pair took two positions and its question mark takes one, so the caret behind "b" is at
    // 3, not 4.
    QCOMPARE(edit.textCursor().position(), 3);
}

void CodePageFilterTest::lineFieldCaretBehindThePair()
{
    QLineEdit edit;
    widgets::keepTo1252(&edit);
    edit.show();
    edit.setFocus();
    type(&edit, u"ab"_s);
    QTest::keyClick(&edit, Qt::Key_Left);

    // Three UTF-16 units, the pair and "Ł", become two question marks. From position 1 the caret
    // therefore moves to 3; counting the units entered would put it at 4, behind the "b".
    commit(&edit, u"😀Ł"_s);

    QCOMPARE(edit.text(), u"a??b"_s);
    QCOMPARE(edit.cursorPosition(), 3);
    edit.undo();
    QVERIFY(!edit.text().contains(u"Ł"_s));
}

void CodePageFilterTest::existingTextIsCleanedOnce()
{
    QPlainTextEdit notebook(u"Notizbuch ∑"_s);
    QLineEdit line(u"Łukasz"_s);

    // Both fields already hold text when the filter is attached, and no edit follows, so attaching
    // has to clean it by itself.
    widgets::keepTo1252(&notebook);
    widgets::keepTo1252(&line);

    QCOMPARE(notebook.toPlainText(), u"Notizbuch ?"_s);
    QCOMPARE(line.text(), u"?ukasz"_s);
    // A file that already holds '?' reads into the fields as it is.
    notebook.setPlainText(u"Was? Wer?"_s);
    QCOMPARE(notebook.toPlainText(), u"Was? Wer?"_s);
}

void CodePageFilterTest::onlyTheChangedPartIsLookedAt()
{
    QPlainTextEdit edit;
    widgets::keepTo1252(&edit);
    QString large;
    while (large.size() < 100'000)
        large += u"Start: 05.3.96  14:07\nEnde: 14:10      0,36 DM\n\n"_s;
    edit.setPlainText(large);
    {
        // Slipped in behind the filter's back: a later entry elsewhere must not reach it.
        const QSignalBlocker quiet(edit.document());
        // A new cursor stands at position 0, so the "Ł" becomes the first character. It is still
        // there after the entry at the end only if the filter leaves the rest of the text alone.
        QTextCursor(edit.document()).insertText(u"Ł"_s);
    }
    edit.show();
    edit.setFocus();
    edit.moveCursor(QTextCursor::End);

    type(&edit, u"ź"_s);

    const QString text = edit.toPlainText();
    QCOMPARE(text.front(), u'Ł');
    QCOMPARE(text.back(), u'?');
}

void CodePageFilterTest::noBreakSpacesAreKept()
{
    QPlainTextEdit edit;
    widgets::keepTo1252(&edit);
    // U+00A0 exists in Windows-1252, so the filter has to let it pass, whether set by the program
    // or typed.
    const QString stored = u"Notizbuch\n5\u00a0DM\u00a0\n\nEnde"_s;
    edit.setPlainText(stored);
    edit.show();
    edit.setFocus();
    edit.moveCursor(QTextCursor::End);
    type(&edit, u"\u00a0x"_s);

    QCOMPARE(widgets::rawPlainText(edit), stored + u"\u00a0x"_s);
    // What toPlainText loses.
    QString plain = widgets::rawPlainText(edit);
    plain.replace(QChar::Nbsp, u' ');
    // For this text the no-break spaces are the only difference between rawPlainText and
    // toPlainText; line breaks come out the same from both.
    QCOMPARE(edit.toPlainText(), plain);
    // An empty editor gives empty text; QCOMPARE does not tell an empty QString from a null one.
    QCOMPARE(widgets::rawPlainText(QPlainTextEdit()), QString());
}

// Widgets need the QApplication that this main function creates. The moc include has to follow
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(CodePageFilterTest)
#include "tst_codepagefilter.moc"
