#pragma once

#include "book/notebooktext.h"

#include <QObject>

class QTextDocument;

namespace widgets {

// Keeps a NotebookText in step with a document, change by change, so that the window can hand
// the archive the notebook without reading the whole document. Holds what rawPlainText() gives.
class NotebookMirror : public QObject
{
    Q_OBJECT
public:
    explicit NotebookMirror(QTextDocument *document);

    const book::NotebookText &text() const { return text_; }

private:
    void follow(int position, int charsRemoved, int charsAdded);
    void readWhole();

    QTextDocument *document_;
    book::NotebookText text_;
};

} // namespace widgets
