/*
 * Shows small texts at once but holds a large one back, leaving the field empty, until the window
 * has painted or the user turns to the field. Event filters on the view, its viewport and its
 * window watch for that moment. Whatever reads or changes the text must call takeWaitingText()
 * first, or it would work on the empty field.
 */
#include "ui/notebookview.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace ui {

namespace {

TextField::Look notebookLook()
{
    TextField::Look look;
    look.scrollBar = true;
    return look;
}

} // namespace

NotebookView::NotebookView(QWidget *parent, const QFont &font)
    : TextField(parent, QStringLiteral("notiz"), font, notebookLook())
{}

void NotebookView::setText(const QString &text)
{
    if (text.size() < largeText) {
        // Ends the wait, or the older text would later replace this one.
        if (waiting_)
            takeWaitingText();
        setPlainText(text);
        moveCursor(QTextCursor::End);
        return;
    }
    // While one text waits the filters are already in place, so a newer one just takes its place.
    const bool watching = waiting_.has_value();
    waiting_ = text;
    clear();
    if (watching)
        return;
    installEventFilter(this);
    viewport()->installEventFilter(this);
    if (QWidget *top = window(); top != this)
        top->installEventFilter(this);
}

void NotebookView::takeWaitingText()
{
    if (!waiting_)
        return;
    removeEventFilter(this);
    viewport()->removeEventFilter(this);
    if (QWidget *top = window(); top != this)
        top->removeEventFilter(this);
    // Emptied before the text is set, so a further call, such as from a second queued timer,
    // returns at once.
    const QString text = *std::exchange(waiting_, std::nullopt);
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void NotebookView::append(const QString &text)
{
    takeWaitingText();
    // A separate cursor leaves a selection in the view alone instead of replacing it.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void NotebookView::moveCaretToEnd()
{
    takeWaitingText();
    moveCursor(QTextCursor::End);
}

QString NotebookView::text()
{
    takeWaitingText();
    return toPlainText();
}

bool NotebookView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && watched != this) {
        // The first frame is out: now the waiting text can take its time.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &NotebookView::takeWaitingText);
        return false;
    }
    // The filter runs before the widget handles the event, so the key or click already meets the
    // full text.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::DragEnter:
    case QEvent::FocusIn:
        takeWaitingText();
        break;
    default:
        break;
    }
    return false;
}

} // namespace ui
