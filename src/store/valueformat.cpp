#include "valueformat.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace store {

namespace {

constexpr char16_t quote = u'"';
constexpr char16_t comma = u',';
constexpr char16_t cr = u'\r';
constexpr char16_t lf = u'\n';
constexpr char16_t space = u' ';

constexpr auto codePage = "windows-1252";

// ICU writes this substitute byte for every code point the code page cannot hold.
constexpr char substitute = '\x1a';
constexpr char16_t substituteChar = u'\x1a';

QStringEncoder makeEncoder()
{
    // Stateless: a lone surrogate at the end is not held back for a next call.
    QStringEncoder encoder(codePage, QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());
    return encoder;
}

// Calls f(index, length) for each code point of text; a surrogate pair is one code point.
template <typename F> void forEachCodePoint(const QString &text, F f)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        f(i, length);
        i += length;
    }
}

// Replaces the substitutes that do not stand for a real U+001A with '?'. Each code point gives
// one byte, so text and bytes run in step; where they do not, each code point is encoded alone.
QByteArray markUnencodable(const QString &text, QByteArray bytes)
{
    qsizetype codePoints = 0;
    forEachCodePoint(text, [&](qsizetype, qsizetype) { ++codePoints; });

    if (codePoints == bytes.size()) {
        qsizetype out = 0;
        forEachCodePoint(text, [&](qsizetype in, qsizetype) {
            if (bytes.at(out) == substitute && text.at(in) != substituteChar)
                bytes[out] = '?';
            ++out;
        });
        return bytes;
    }

    QByteArray result;
    result.reserve(codePoints);
    QStringEncoder encoder = makeEncoder();
    forEachCodePoint(text, [&](qsizetype in, qsizetype length) {
        const QStringView codePoint = QStringView(text).mid(in, length);
        const QByteArray one = encoder.encode(codePoint);
        encoder.resetState();
        const bool held =
            one.size() == 1 && (one.at(0) != substitute ||
                                (codePoint.size() == 1 && codePoint.front() == substituteChar));
        result += held ? one.at(0) : '?';
    });
    return result;
}

} // namespace

QString decode1252(const QByteArray &bytes)
{
    QStringDecoder decoder(codePage);
    Q_ASSERT(decoder.isValid());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

namespace {

// Appends text in the code page to out, without a copy of the bytes on the way.
void appendEncoded(QByteArray &out, const QString &text, qsizetype reserveBehind)
{
    QStringEncoder encoder = makeEncoder();
    if (!encoder.isValid()) {
        out += text.toLatin1();
        return;
    }
    const qsizetype start = out.size();
    const qsizetype space = encoder.requiredSpace(text.size());
    out.reserve(start + space + reserveBehind);
    out.resize(start + space);
    char *const end = encoder.appendToBuffer(out.data() + start, text);
    out.truncate(end - out.constData());
    if (encoder.hasError()) {
        const QByteArray marked = markUnencodable(text, out.sliced(start));
        out.truncate(start);
        out += marked;
    }
}

} // namespace

QByteArray encode1252(const QString &text)
{
    QByteArray bytes;
    appendEncoded(bytes, text, 0);
    return bytes;
}

ValueReader::ValueReader(QString text) : text_(std::move(text)) {}

bool ValueReader::atEnd() const
{
    return pos_ >= text_.size();
}

QString ValueReader::next()
{
    while (pos_ < text_.size() && text_.at(pos_) == space)
        ++pos_;
    if (atEnd())
        return {};
    if (text_.at(pos_) == quote)
        return readQuoted();
    return readPlain();
}

QString ValueReader::readQuoted()
{
    const qsizetype size = text_.size();
    ++pos_;
    QString value;
    for (;;) {
        const qsizetype close = text_.indexOf(quote, pos_);
        if (close < 0) {
            // The file ends inside the value: keep what is there.
            value += QStringView(text_).mid(pos_);
            pos_ = size;
            return value;
        }
        value += QStringView(text_).mid(pos_, close - pos_);
        pos_ = close + 1;
        if (pos_ >= size || text_.at(pos_) != quote)
            break;
        value += quote;
        ++pos_;
    }
    // Whatever stands behind the closing quote is dropped, up to the comma or line end.
    while (pos_ < size) {
        const QChar c = text_.at(pos_++);
        if (c == comma || c == lf)
            break;
    }
    return value;
}

QString ValueReader::readPlain()
{
    const qsizetype size = text_.size();
    qsizetype end = pos_;
    while (end < size && text_.at(end) != comma && text_.at(end) != lf)
        ++end;
    qsizetype valueEnd = end;
    if (end < size && text_.at(end) == lf && valueEnd > pos_ && text_.at(valueEnd - 1) == cr)
        --valueEnd;
    while (valueEnd > pos_ && text_.at(valueEnd - 1) == space)
        --valueEnd;
    QString value = text_.mid(pos_, valueEnd - pos_);
    pos_ = end < size ? end + 1 : size;
    return value;
}

QString wholeValue(const QString &text)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size && text.at(start) == space)
        ++start;
    if (start == size || text.at(start) != quote) {
        // The whole text from its first character: spaces before plain text are part of it.
        qsizetype end = size;
        if (end > 0 && text.at(end - 1) == lf)
            --end;
        if (end > 0 && text.at(end - 1) == cr)
            --end;
        return text.left(end);
    }
    const auto isWhite = [](QChar c) { return c == space || c == cr || c == lf || c == u'\t'; };
    qsizetype close = size;
    while (close > start + 1 && isWhite(text.at(close - 1)))
        --close;
    // Without a closing quote the file ends inside the value: it is kept with its last line end.
    const bool closed = close > start + 1 && text.at(close - 1) == quote;
    QStringView inner = QStringView(text).sliced(start + 1);
    if (closed)
        inner = QStringView(text).sliced(start + 1, close - 1 - (start + 1));
    QString value;
    value.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        value += inner.at(i);
        if (inner.at(i) == quote && i + 1 < inner.size() && inner.at(i + 1) == quote)
            ++i;
    }
    return value;
}

void ValueWriter::writeText(const QString &text)
{
    bytes_ += '"';
    const qsizetype start = bytes_.size();
    appendEncoded(bytes_, text, 3);
    // Quotes are doubled in the bytes, in one pass from the back: in the code page only U+0022 is
    // the byte 22, and a replace on the text would move the rest of a large notebook at every
    // quote.
    const qsizetype quotes = std::count(bytes_.cbegin() + start, bytes_.cend(), '"');
    if (quotes > 0) {
        qsizetype from = bytes_.size();
        qsizetype to = from + quotes;
        bytes_.resize(to);
        char *const data = bytes_.data();
        while (from > start) {
            const char c = data[--from];
            data[--to] = c;
            if (c == '"')
                data[--to] = '"';
        }
    }
    bytes_ += "\"\r\n";
}

void ValueWriter::writeInteger(qint64 value)
{
    bytes_ += QByteArray::number(value);
    bytes_ += "\r\n";
}

void ValueWriter::writeNumber(double value)
{
    bytes_ += formatNumber(value).toLatin1();
    bytes_ += "\r\n";
}

QString formatNumber(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0");
    // Rounded to 15 significant digits first, so that a sum of units loses its binary tail
    // (0.12 + 0.12 + 0.12 is 0.36, not 0.35999999999999999).
    std::array<char, 32> buffer{};
    const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific, 14);
    double rounded = value;
    std::from_chars(buffer.data(), printed.ptr, rounded);
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

std::optional<int> integerValue(const QString &value)
{
    const QString text = value.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;

    // Saturates instead of failing, so a huge count still reads as a large number.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = std::min(limit, magnitude * 10 + (c - u'0'));
    }
    const qint64 result = negative ? -magnitude : magnitude;
    return int(std::clamp<qint64>(result, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

int toInteger(const QString &value, int fallback)
{
    return integerValue(value).value_or(fallback);
}

double toNumber(const QString &value, double fallback)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return fallback;
    return number;
}

} // namespace store
