#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// What the data files' code page, Windows-1252, can hold.
namespace format {

// One code point in a text: a surrogate pair is one, a lone surrogate too.
struct CodePointSpan
{
    qsizetype index = 0;
    qsizetype length = 1;

    friend bool operator==(const CodePointSpan &, const CodePointSpan &) = default;
};

// Whether the code page holds the code point, so that it reads back as itself. U+001A does.
bool in1252(char32_t codePoint);

// The code points of text the code page cannot hold, in order.
QList<CodePointSpan> unrepresentableIn1252(QStringView text);

// text with each code point the code page cannot hold replaced by one '?': what a file written
// from it reads back as.
QString representableIn1252(QString text);

} // namespace format
