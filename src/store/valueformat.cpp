#include "store/valueformat.h"

#include "format/codepage.h"

#include <QLocale>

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

} // namespace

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
    format::append1252(bytes_, text, 3);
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

double toNumber(const QString &value, double fallback)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return fallback;
    return number;
}

} // namespace store
