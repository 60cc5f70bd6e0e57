#include "format/codepage.h"

#include <algorithm>
#include <array>
#include <optional>

namespace format {

namespace {

// The characters of the bytes 80 to 9F; the rest of the code page is Latin-1. The five bytes
// Windows leaves undefined read as the C1 controls of the same number, as ICU's table has them.
constexpr std::array<char16_t, 32> upperControlRange{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
};

bool isLatin1Held(char32_t codePoint)
{
    return codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF);
}

// The byte of a code point the code page holds; nothing for the others.
std::optional<char> byteOf(char32_t codePoint)
{
    if (isLatin1Held(codePoint))
        return char(codePoint);
    if (codePoint > 0xFFFF)
        return std::nullopt;
    const auto *const found =
        std::find(upperControlRange.cbegin(), upperControlRange.cend(), char16_t(codePoint));
    if (found == upperControlRange.cend())
        return std::nullopt;
    return char(0x80 + (found - upperControlRange.cbegin()));
}

char32_t codePointAt(QStringView text, qsizetype index, qsizetype length)
{
    return length == 2 ? QChar::surrogateToUcs4(text.at(index), text.at(index + 1))
                       : char32_t(text.at(index).unicode());
}

} // namespace

QString decode1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte <= 0x9F ? QChar(upperControlRange[byte - 0x80])
                                              : QChar(char16_t(byte));
    }
    return text;
}

QByteArray encode1252(QStringView text)
{
    QByteArray bytes;
    append1252(bytes, text);
    return bytes;
}

void append1252(QByteArray &bytes, QStringView text, qsizetype reserveBehind)
{
    // At most one byte per UTF-16 unit; written through a pointer, as this runs over whole
    // notebooks.
    const qsizetype start = bytes.size();
    bytes.reserve(start + text.size() + reserveBehind);
    bytes.resize(start + text.size());
    char *out = bytes.data() + start;
    const QChar *const begin = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t c = begin[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *out++ = char(c);
            ++i;
            continue;
        }
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < size && begin[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        *out++ = byteOf(codePointAt(text, i, length)).value_or('?');
        i += length;
    }
    bytes.truncate(out - bytes.constData());
}

bool in1252(char32_t codePoint)
{
    return byteOf(codePoint).has_value();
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
        const char32_t codePoint = codePointAt(text, i, length);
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
