#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

// Text fields that hold only what the data files' code page can: what the editor shows is what
// the file will hold.
namespace widgets {

// The editor's whole text as it will be stored: lines end in '\n', no-break spaces stay (unlike
// toPlainText, which turns them into plain spaces).
QString rawPlainText(const QPlainTextEdit &edit);
// A document's own separators, which stand for line ends (paragraph, line and frame
// separators), as '\n': they are no text.
QString withLineEnds(QString text);

// From now on every character Windows-1252 cannot hold becomes '?' as it enters the editor:
// typed, pasted, dropped, from an input method or set by the program. Only the changed part of
// the document is looked at. The caret stays behind what was entered, and one undo takes back the
// entry and its replacement together. The editor's text at the time of the call is cleaned too.
// Follows the editor's document as it is then; a later setDocument() is not followed.
void keepTo1252(QPlainTextEdit *edit);

// The same for a single-line field, through a validator that rewrites the input (it replaces the
// field's validator). A rewrite clears the field's undo history, as any rewrite by a validator
// does.
void keepTo1252(QLineEdit *edit);

} // namespace widgets
