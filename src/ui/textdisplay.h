#pragma once

#include "ui/look.h"

#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>

namespace ui {

// A field that shows text: it never takes the caret and the user cannot change it. Screen
// readers read the text, as of a label, with the caption whose buddy it is as its label. Given
// an accessible name of its own ("Nummer"), that tells what it shows, and a new text is not
// announced.
class TextDisplay : public QLabel
{
    Q_OBJECT
public:
    struct Look
    {
        QColor text = Qt::black;
        QColor background = grey;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool border = false;
        bool wrap = false;
        // Shows what lies beneath instead of the background colour.
        bool transparent = false;
    };

    TextDisplay(QWidget *parent, const QString &text, const QFont &font, const Look &look);
};

// A multi-line text field without frame decoration of its own. A read-only one never takes the
// caret; an editable one does, like any text field.
class TextField : public QPlainTextEdit
{
    Q_OBJECT
public:
    struct Look
    {
        QColor text = Qt::black;
        QColor background = Qt::white;
        bool border = true;
        bool scrollBar = false;
        bool editable = true;
    };

    TextField(QWidget *parent, const QString &text, const QFont &font, const Look &look);
};

// A read-only text field that heads a page. Given an accessible name, a screen reader hears the
// name and not the text, whose other characters only decorate it.
class HeadingField : public TextField
{
    Q_OBJECT
public:
    using TextField::TextField;
};

// What a reader hears of a field: a heading's name, else the text on one line.
QString spokenText(const TextField &field);

} // namespace ui
