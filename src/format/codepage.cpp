#include "format/codepage.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace format {

namespace {

// The code points the bytes 80 to 9F stand for; the rest of the code page is Latin-1.
const std::array<char16_t, 32> &upperControlRange()
{
    static const std::array<char16_t, 32> table = [] {
        // Without the codec every entry stays 0, and no byte of the range is held.
        std::array<char16_t, 32> codePoints{};
        QStringDecoder decoder("windows-1252");
        if (!decoder.isValid())
            return codePoints;
        QByteArray bytes;
        for (int byte = 0x80; byte <= 0x9F; ++byte)
            bytes += char(byte);
        const QString text = decoder.decode(bytes);
        if (text.size() != qsizetype(codePoints.size()))
            return codePoints;
        std::transform(text.cbegin(), text.cend(), codePoints.begin(),
                       [](QChar c) { return c.unicode(); });
        return codePoints;
    }();
    return table;
}

bool isLatin1Held(char32_t codePoint)
{
    return codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF);
}

} // namespace

bool in1252(char32_t codePoint)
{
    if (isLatin1Held(codePoint))
        return true;
    if (codePoint > 0xFFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    const auto &table = upperControlRange();
    return std::find(table.cbegin(), table.cend(), char16_t(codePoint)) != table.cend();
}

QList<CodePointSpan> unrepresentableIn1252(QStringView text)
{
    QList<CodePointSpan> spans;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (isLatin1Held(c.unicode())) {
            ++i;
            continue;
        }
        const bool pair =
            c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
        if (!in1252(codePoint))
            spans.append({i, length});
        i += length;
    }
    return spans;
}

QString representableIn1252(QString text)
{
    const QList<CodePointSpan> spans = unrepresentableIn1252(text);
    // From the end, so that the earlier indexes stay right.
    for (auto it = spans.crbegin(); it != spans.crend(); ++it)
        text.replace(it->index, it->length, u'?');
    return text;
}

} // namespace format
