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
    QString text = stored;
    text.replace(crlf, u"\n"_s);
    text.replace(u'\r', u'\n');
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
