/*
 * Runs the notebook's editor and delays the costly layout of a large text. setText() either fills
 * the editor at once or keeps the text in waiting_ and watches the editor, its viewport and its
 * window; the first paint of the window or the first input then brings the text in. Methods that
 * read or extend the text take a waiting one in first.
 */
#include "widgets/notebookview.h"

#include "widgets/codepagefilter.h"
#include "widgets/notebookmirror.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace widgets {

namespace {

ui::TextField::Look notebookLook()
{
    ui::TextField::Look look;
    look.scrollBar = true;
    return look;
}

} // namespace

NotebookView::NotebookView(QWidget *parent, const QFont &font)
    : ui::TextField(parent, QStringLiteral("notiz"), font, notebookLook()),
      mirror_(new NotebookMirror(document()))
{
    // The signal also comes while fill() replaces the text; filling_ keeps that from being
    // reported as an edit.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!filling_)
            emit edited();
    });
}

void NotebookView::fill(const QString &text)
{
    filling_ = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    filling_ = false;
}

void NotebookView::setText(const QString &text)
{
    // 99,999 characters go in at once, 100,000 wait. A text still waiting is dropped, or it would
    // later overwrite the newer one.
    if (text.size() < largeText) {
        stopWaiting();
        fill(text);
        emit textSet();
        return;
    }
    const bool watching = waiting_.has_value();
    waiting_ = text;
    fill({});
    if (watching)
        return;
    installEventFilter(this);
    viewport()->installEventFilter(this);
    if (QWidget *top = window(); top != this)
        top->installEventFilter(this);
}

std::optional<QString> NotebookView::stopWaiting()
{
    if (!waiting_)
        return std::nullopt;
    removeEventFilter(this);
    viewport()->removeEventFilter(this);
    if (QWidget *top = window(); top != this)
        top->removeEventFilter(this);
    return std::exchange(waiting_, std::nullopt);
}

// stopWaiting() clears the waiting text before the fill, so a second call, such as from another
// queued timer, does nothing.
void NotebookView::takeWaitingText()
{
    if (const std::optional<QString> text = stopWaiting()) {
        fill(*text);
        emit textSet();
    }
}

// Without the first step the addition would go into the empty editor and be lost when the waiting
// text replaces it.
void NotebookView::append(const QString &text)
{
    takeWaitingText();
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
    return rawPlainText(*this);
}

book::NotebookText NotebookView::notebook()
{
    takeWaitingText();
    return mirror_->text();
}

bool NotebookView::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the paint event before the window does; the zero timer puts the fill behind
    // it.
    if (watched == window() && watched != this) {
        // The first frame is out: now the waiting text can take its time.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &NotebookView::takeWaitingText);
        return false;
    }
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

} // namespace widgets
