#include "widgets/codepagefilter.h"

#include "format/codepage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>
#include <optional>
#include <utility>

namespace widgets {

QString withLineEnds(QString text)
{
    for (QChar &c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // frame boundaries, which toPlainText turns into line ends as well
        case 0xFDD1:
            c = u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}

namespace {

// Keeps an editor's document to the code page. A typed character is replaced in its key event,
// before it reaches the document, so the undo step holds the '?' itself. Everything else (paste,
// drop, input method, the program's own text) is replaced once the change is complete, in the
// changed range only, as part of the change's undo step.
class EditorFilter : public QObject
{
public:
    explicit EditorFilter(QPlainTextEdit *edit) : QObject(edit), document_(edit->document())
    {
        connect(document_, &QTextDocument::contentsChange, this, &EditorFilter::note);
        // The change is laid out and its edit closed by now, so it can be edited upon.
        connect(document_, &QTextDocument::contentsChanged, this, &EditorFilter::cleanNoted);
        edit->installEventFilter(this);
        noted_ = {0, document_->characterCount()};
        cleanNoted();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (format::unrepresentableIn1252(key->text()).isEmpty())
            return false;
        QKeyEvent held(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                       key->nativeVirtualKey(), key->nativeModifiers(),
                       format::representableIn1252(key->text()), key->isAutoRepeat(), key->count(),
                       key->device());
        QCoreApplication::sendEvent(watched, &held);
        event->setAccepted(held.isAccepted());
        return true;
    }

private:
    void note(int position, int /*charsRemoved*/, int charsAdded)
    {
        if (busy_ || charsAdded <= 0)
            return;
        const int end = position + charsAdded;
        noted_ = noted_
                     ? std::pair(std::min(noted_->first, position), std::max(noted_->second, end))
                     : std::pair(position, end);
    }

    void cleanNoted()
    {
        if (busy_ || !noted_)
            return;
        const auto [from, to] = *std::exchange(noted_, std::nullopt);
        // A step taken back brings back what was there before; it is left as it is, or undo could
        // never get past an entry whose replacement was a step of its own.
        if (document_->isUndoRedoEnabled() && document_->availableRedoSteps() > 0)
            return;
        // The count may take in the document's closing separator, which holds no character.
        const int end = std::min(to, document_->characterCount() - 1);
        if (end <= from)
            return;
        QTextCursor range(document_);
        range.setPosition(from);
        range.setPosition(end, QTextCursor::KeepAnchor);
        // One character of selectedText() for each position of the document.
        const QList<format::CodePointSpan> spans =
            format::unrepresentableIn1252(withLineEnds(range.selectedText()));
        if (spans.isEmpty())
            return;

        busy_ = true;
        QTextCursor cursor(document_);
        cursor.joinPreviousEditBlock();
        for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
            cursor.setPosition(from + int(it->index));
            cursor.setPosition(from + int(it->index + it->length), QTextCursor::KeepAnchor);
            cursor.insertText(QStringLiteral("?"));
        }
        cursor.endEditBlock();
        busy_ = false;
    }

    QTextDocument *document_;
    std::optional<std::pair<int, int>> noted_; // changed range not yet looked at
    bool busy_ = false;
};

class Validator1252 : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const QList<format::CodePointSpan> spans = format::unrepresentableIn1252(input);
        for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
            // A pair before the caret becomes one character: the caret moves with it.
            if (it->index < pos)
                pos -= int(std::min<qsizetype>(pos - it->index - 1, it->length - 1));
            input.replace(it->index, it->length, u'?');
        }
        return Acceptable;
    }
};

} // namespace

QString rawPlainText(const QPlainTextEdit &edit)
{
    return withLineEnds(edit.document()->toRawText());
}

void keepTo1252(QPlainTextEdit *edit)
{
    new EditorFilter(edit);
}

void keepTo1252(QLineEdit *edit)
{
    edit->setValidator(new Validator1252(edit));
    // The validator sees only what changes from now on.
    if (const QString held = format::representableIn1252(edit->text()); held != edit->text())
        edit->setText(held);
}

} // namespace widgets
