#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// The data files' code page, Windows-1252: its one table, the conversions and what it holds.
namespace format {

// One code point in a text: a surrogate pair is one, a lone surrogate too.
struct CodePointSpan
{
    qsizetype index = 0;
    qsizetype length = 1;

    friend bool operator==(const CodePointSpan &, const CodePointSpan &) = default;
};

// The text the bytes stand for; every byte is one character.
QString decode1252(QByteArrayView bytes);
// The bytes of text, one per code point; what the code page cannot hold becomes '?'.
QByteArray encode1252(QStringView text);
// Appends encode1252(text) to bytes, with room for reserveBehind more bytes after it.
void append1252(QByteArray &bytes, QStringView text, qsizetype reserveBehind = 0);

// Whether the code page holds the code point, so that it reads back as itself. U+001A does.
bool in1252(char32_t codePoint);

// The code points of text the code page cannot hold, in order.
QList<CodePointSpan> unrepresentableIn1252(QStringView text);

// text with each code point the code page cannot hold replaced by one '?': what a file written
// from it reads back as.
QString representableIn1252(QString text);

} // namespace format
