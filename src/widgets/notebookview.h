#pragma once

#include "book/notebooktext.h"
#include "ui/textdisplay.h"

#include <optional>

namespace widgets {

class NotebookMirror;

// The notebook's editor. A large text is laid out only after the window's first frame, when the
// welcome text still covers it; every operation here, and every key, click, drop or focus that
// reaches the editor, takes the waiting text in first, so nothing can miss it.
class NotebookView : public ui::TextField
{
    Q_OBJECT
public:
    NotebookView(QWidget *parent, const QFont &font);

    // Replaces the text; the caret goes to its end.
    void setText(const QString &text);
    // Adds text at the end of the notebook, wherever the caret is.
    void append(const QString &text);
    void moveCaretToEnd();
    // The whole text as it will be stored, no-break spaces included.
    QString text();
    // The same text, kept in step with every change: a copy costs no pass over it.
    book::NotebookText notebook();

signals:
    // The user or append() changed the text; setting the text is no change.
    void edited();
    // The text given to setText() is in the editor: a large one once the first frame is out.
    void textSet();

public:
    // Texts from this size on wait for the first frame.
    static constexpr qsizetype largeText = 100'000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeWaitingText();

    void fill(const QString &text);
    std::optional<QString> stopWaiting();

    NotebookMirror *mirror_ = nullptr;
    std::optional<QString> waiting_;
    bool filling_ = false;
};

} // namespace widgets
