#include "store/csvfile.h"

#include "store/datadirectory.h"
#include "store/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace store::csv {

namespace {

constexpr char16_t quote = u'"';
constexpr char16_t separator = u';';
constexpr char16_t cr = u'\r';
constexpr char16_t lf = u'\n';

const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

struct Scan
{
    QList<QStringList> rows;
    bool openQuote = false; // the text ends inside a quoted field
};

// One pass of the reader's state machine over the text.
Scan scan(QStringView text)
{
    enum class State
    {
        fieldStart,
        unquoted,
        quoted,
        afterQuoted
    };
    Scan result;
    State state = State::fieldStart;
    QStringList fields;
    QString value;
    bool rowStarted = false;

    const auto endField = [&] {
        fields.append(std::move(value));
        value = QString();
        state = State::fieldStart;
    };
    const auto endRow = [&] {
        endField();
        // The next row most likely has as many fields: room for them at once.
        const qsizetype width = fields.size();
        result.rows.append(std::move(fields));
        fields = QStringList();
        fields.reserve(width);
        rowStarted = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (state == State::quoted) {
            if (c != quote) {
                // The run up to the next quote in one go.
                qsizetype end = text.indexOf(quote, i);
                if (end < 0)
                    end = text.size();
                value += text.sliced(i, end - i);
                i = end - 1;
            } else if (i + 1 < text.size() && text.at(i + 1) == quote) {
                value += c;
                ++i;
            } else {
                state = State::afterQuoted;
            }
            continue;
        }
        if (c == cr || c == lf) {
            if (c == cr && i + 1 < text.size() && text.at(i + 1) == lf)
                ++i;
            // An empty line holds no row.
            if (rowStarted)
                endRow();
            continue;
        }
        rowStarted = true;
        if (c == separator) {
            endField();
        } else if (c == quote && state == State::fieldStart) {
            state = State::quoted;
        } else {
            // Anything behind a closing quote is kept, as spreadsheets do. The run up to the next
            // separator or line end in one go: a quote inside it is kept as it is.
            qsizetype end = i + 1;
            while (end < text.size() && text.at(end) != separator && text.at(end) != cr &&
                   text.at(end) != lf)
                ++end;
            value += text.sliced(i, end - i);
            i = end - 1;
            state = State::unquoted;
        }
    }
    result.openQuote = state == State::quoted;
    if (rowStarted || result.openQuote)
        endRow();
    return result;
}

QString decodeUtf8(const QByteArray &bytes)
{
    // The byte order mark is dropped by the decoder.
    QStringDecoder decoder(QStringConverter::Utf8);
    return decoder.decode(bytes);
}

// What must stand before new rows so they begin on a line of their own.
QByteArray closingBytes(const QByteArray &existing)
{
    if (existing.isEmpty())
        return {};
    if (scan(decodeUtf8(existing)).openQuote)
        return QByteArrayLiteral("\"\r\n");
    if (!existing.endsWith('\n') && !existing.endsWith('\r'))
        return QByteArrayLiteral("\r\n");
    return {};
}

// The first size bytes of fd, from its start; fewer when it cannot be read.
QByteArray readAll(int fd, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace

QString field(const QString &value)
{
    const bool needsQuotes = value.contains(separator) || value.contains(quote) ||
                             value.contains(cr) || value.contains(lf);
    if (!needsQuotes)
        return value;
    QString quoted = value;
    quoted.replace(QChar(quote), QStringLiteral("\"\""));
    return QChar(quote) + quoted + QChar(quote);
}

QString row(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += field(fields.at(i));
    }
    return line + QStringLiteral("\r\n");
}

QString amount(double dm)
{
    // The same rounding as the amounts shown and logged: QString::number with two decimals.
    QString text = QString::number(dm, 'f', 2);
    text.replace(u'.', u',');
    return text;
}

namespace {

// The plain form of an amount, "0,36", "-12.5" or "3", with at most 15 digits; nullopt for any
// other text. Such a number and a power of ten up to 10^15 are exact doubles, so the one division
// rounds as the general parser does, and a list of ten years is read without it.
std::optional<double> plainAmount(QStringView text)
{
    constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = text.startsWith(u'-');
    qint64 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digits > 15)
                return std::nullopt;
            mantissa = mantissa * 10 + (c - u'0');
            decimals += point ? 1 : 0;
        } else if ((c == u',' || c == u'.') && !point && digits > 0) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || (point && decimals == 0))
        return std::nullopt;
    const double value = double(mantissa) / powers[decimals];
    return negative ? -value : value;
}

} // namespace

std::optional<double> toAmount(const QString &text)
{
    if (const auto plain = plainAmount(text))
        return plain;
    QString number = text.trimmed();
    number.replace(u',', u'.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QList<QStringList> parse(const QString &text)
{
    return scan(text).rows;
}

QList<QStringList> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(decodeUtf8(file.readAll()));
}

std::optional<SaveFailure> appendRows(const QString &path, const QString &fileName,
                                      const QStringList &header, const QStringList &rows)
{
    const QString directory = QFileInfo(path).absolutePath();
    QDir().mkpath(directory);
    const bool existed = QFileInfo::exists(path);

    // Append mode: every write goes to the end, whatever was read before.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        return SaveFailure{fileName, QStringLiteral("Die Datei konnte nicht geöffnet werden: ") +
                                         errorText(error)};
    }
    // Only a regular file is read: a device such as /dev/full would never end.
    struct stat status = {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const qint64 oldSize = regular ? qint64(status.st_size) : 0;
    const QByteArray existing = regular ? readAll(fd, oldSize) : QByteArray();

    QByteArray bytes = closingBytes(existing);
    if (oldSize == 0)
        bytes = byteOrderMark + row(header).toUtf8();
    for (const QString &line : rows)
        bytes += line.toUtf8();

    int error = writeAll(fd, bytes);
    // Some file systems report a full disk only when the data reaches it.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (error != 0) {
        // Half a row would be taken for a damaged line; what was there before stays whole. Should
        // the cut fail as well, the next row still begins on a line of its own.
        if (regular)
            std::ignore = ::ftruncate(fd, oldSize);
        ::close(fd);
        return SaveFailure{fileName, QStringLiteral("Die Datei konnte nicht geschrieben werden: ") +
                                         errorText(error)};
    }
    ::close(fd);
    if (!existed)
        syncDirectory(directory);
    return std::nullopt;
}

} // namespace store::csv
