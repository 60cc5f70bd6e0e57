#include "store/csvfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
        fields.append(value);
        value.clear();
        state = State::fieldStart;
    };
    const auto endRow = [&] {
        endField();
        result.rows.append(fields);
        fields.clear();
        rowStarted = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (state == State::quoted) {
            if (c != quote) {
                value += c;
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
            // Anything behind a closing quote is kept, as spreadsheets do.
            value += c;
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

// Makes a new directory entry last through a crash.
void syncDirectory(const QString &directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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

std::optional<double> toAmount(const QString &text)
{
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

    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        return SaveFailure{fileName, QStringLiteral("Die Datei konnte nicht geöffnet werden: ") %
                                         file.errorString()};
    }
    // Only as much as the file holds: a device such as /dev/full would never end.
    const qint64 oldSize = file.size();
    QByteArray existing;
    if (!file.isSequential() && file.seek(0))
        existing = file.read(oldSize);

    QByteArray bytes = closingBytes(existing);
    if (oldSize == 0)
        bytes = byteOrderMark + row(header).toUtf8();
    for (const QString &line : rows)
        bytes += line.toUtf8();

    const QString writeFailed = QStringLiteral("Die Datei konnte nicht geschrieben werden: ");
    // In append mode every write goes to the end, wherever the reading left the position.
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || !file.flush()) {
        const QString cause =
            file.error() != QFileDevice::NoError
                ? file.errorString()
                : QStringLiteral("nur %1 von %2 Bytes geschrieben").arg(written).arg(bytes.size());
        // Half a row would be taken for a damaged line; what was there before stays whole.
        if (!file.isSequential())
            file.resize(oldSize);
        return SaveFailure{fileName, writeFailed + cause};
    }
    if (::fsync(file.handle()) != 0)
        return SaveFailure{fileName, writeFailed + qt_error_string(errno)};
    file.close();
    if (!existed)
        syncDirectory(directory);
    return std::nullopt;
}

} // namespace store::csv
