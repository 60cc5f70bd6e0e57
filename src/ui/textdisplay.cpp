/*
 * Each constructor turns its Look into widget settings, with colours kept in the widget's own
 * palette, and spokenText chooses between a field's name and its content.
 */
#include "ui/textdisplay.h"

namespace ui {

TextDisplay::TextDisplay(QWidget *parent, const QString &text, const QFont &font, const Look &look)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setAlignment(look.alignment);
    setWordWrap(look.wrap);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, look.text);
    setPalette(p);
    if (look.transparent)
        setAttribute(Qt::WA_TranslucentBackground);
    else
        fillBackground(this, look.background);
    if (look.border) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
    setMargin(0);
    // A set indent replaces the one QLabel derives from the font once it has a frame, so text
    // starts equally far in with or without a border.
    setIndent(2);
}

TextField::TextField(QWidget *parent, const QString &text, const QFont &font, const Look &look)
    : QPlainTextEdit(text, parent)
{
    setFont(font);
    QPalette p = palette();
    // The editor paints from Base and Text, while fillBackground sets Window, so the background
    // goes into both roles.
    p.setColor(QPalette::Base, look.background);
    p.setColor(QPalette::Text, look.text);
    setPalette(p);
    setBackgroundVisible(false);
    // Opaque, so that what lies beneath a shown view is not painted at all.
    fillBackground(this, look.background);
    setFrameStyle(look.border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
    // Never shown as needed, so the wrap width does not change with the length of the text.
    setVerticalScrollBarPolicy(look.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    if (!look.editable) {
        setReadOnly(true);
        setFocusPolicy(Qt::NoFocus);
        // Must follow setReadOnly, which sets interaction flags of its own that still allow
        // selecting.
        setTextInteractionFlags(Qt::NoTextInteraction);
        viewport()->setCursor(Qt::ArrowCursor);
    }
}

QString spokenText(const TextField &field)
{
    if (qobject_cast<const HeadingField *>(&field) && !field.accessibleName().isEmpty())
        return field.accessibleName();
    // Line ends and runs of spaces become single spaces; a heading without a name is read this way
    // too.
    return field.toPlainText().simplified();
}

} // namespace ui
