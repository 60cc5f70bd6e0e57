#include "notebook.h"

using namespace Qt::StringLiterals;

namespace notebook {

namespace {
const QString crlf = u"\r\n"_s;
// Shorter stored texts are taken for an empty notebook.
constexpr qsizetype minimumLength = 3;
} // namespace

QString toEditorText(const QString &stored)
{
    // One pass: replacing CR LF in place moves the rest of a large notebook at every line.
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c != u'\r')
            text.append(c);
        else if (i + 1 >= stored.size() || stored.at(i + 1) != u'\n')
            text.append(u'\n');
    }
    return text;
}

QString toStoredText(const QString &edited)
{
    // Normalise first, so that a stray CR or CR LF does not end up doubled.
    QString text = toEditorText(edited);
    text.replace(u'\n', crlf);
    return text;
}

QString prepared(const QString &stored)
{
    QString text = stored.size() < minimumLength ? heading : stored;
    if (text == heading)
        text += crlf;
    return text + crlf;
}

} // namespace notebook
