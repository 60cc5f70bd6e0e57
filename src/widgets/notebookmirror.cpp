#include "widgets/notebookmirror.h"

#include "widgets/codepagefilter.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace widgets {

NotebookMirror::NotebookMirror(QTextDocument *document) : QObject(document), document_(document)
{
    connect(document_, &QTextDocument::contentsChange, this, &NotebookMirror::follow);
    readWhole();
}

void NotebookMirror::readWhole()
{
    text_ = book::NotebookText(withLineEnds(document_->toRawText()));
}

void NotebookMirror::follow(int position, int charsRemoved, int charsAdded)
{
    // The document's closing separator holds no character; the counts may take it in.
    const qsizetype oldSize = text_.size();
    const qsizetype newSize = document_->characterCount() - 1;
    const qsizetype removed = std::min<qsizetype>(charsRemoved, oldSize - position);
    const qsizetype added = newSize - oldSize + removed;
    // A change whose counts do not add up is not trusted: the whole text is read again.
    if (position < 0 || removed < 0 || added < 0 || position + added > newSize ||
        added > charsAdded) {
        readWhole();
        return;
    }
    QString inserted;
    if (added > 0) {
        QTextCursor range(document_);
        range.setPosition(position);
        range.setPosition(int(position + added), QTextCursor::KeepAnchor);
        inserted = withLineEnds(range.selectedText());
    }
    text_.replace(position, removed, inserted);
}

} // namespace widgets
