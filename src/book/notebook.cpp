#include "book/notebook.h"

using namespace Qt::StringLiterals;

namespace book {

namespace {
const QString crlf = u"\r\n"_s;
// Shorter stored texts are taken for an empty notebook.
constexpr qsizetype minimumLength = 3;
} // namespace

QString toEditorText(const QString &stored)
{
    // One pass over raw characters: replacing CR LF in place moves the rest of a large notebook
    // at every line.
    QString text(stored.size(), Qt::Uninitialized);
    const QChar *in = stored.constData();
    const QChar *const end = in + stored.size();
    QChar *out = text.data();
    for (; in != end; ++in) {
        if (*in != u'\r')
            *out++ = *in;
        else if (in + 1 == end || in[1] != u'\n')
            *out++ = u'\n';
    }
    text.truncate(out - text.constData());
    return text;
}

QString toStoredText(const QString &edited)
{
    // Every line end, whether LF, CR LF or a stray CR, becomes one CR LF; in one pass, as above.
    const QChar *in = edited.constData();
    const QChar *const end = in + edited.size();
    const qsizetype lineEnds = edited.count(u'\n') + edited.count(u'\r');
    QString text(edited.size() + lineEnds, Qt::Uninitialized);
    QChar *out = text.data();
    for (; in != end; ++in) {
        if (*in == u'\r' || *in == u'\n') {
            if (*in == u'\r' && in + 1 != end && in[1] == u'\n')
                ++in;
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = *in;
        }
    }
    text.truncate(out - text.constData());
    return text;
}

QString preparedNotebook(const QString &stored)
{
    QString text = stored.size() < minimumLength ? notebookHeading : stored;
    if (text == notebookHeading)
        text += crlf;
    return text + crlf;
}

} // namespace book
