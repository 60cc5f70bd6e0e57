#include "store/csvfile.h"

#include "format/regional.h"
#include "store/datadirectory.h"
#include "store/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <type_traits>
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

// Whether bytes, from the start of a row, end inside a quoted field: scan()'s states over the
// bytes themselves, without decoding. No byte of a UTF-8 sequence is a quote, a semicolon, CR or
// LF, so the bytes take the same turns as the characters.
bool endsInsideQuotes(QByteArrayView bytes)
{
    if (bytes.startsWith(byteOrderMark))
        bytes = bytes.sliced(byteOrderMark.size());
    bool quoted = false;
    bool fieldStart = true;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c != '"')
                continue;
            if (i + 1 < bytes.size() && bytes[i + 1] == '"')
                ++i;
            else
                quoted = false;
            continue;
        }
        if (c == '\r' || c == '\n' || c == ';') {
            fieldStart = true;
        } else {
            quoted = c == '"' && fieldStart;
            fieldStart = false;
        }
    }
    return quoted;
}

// What must stand before new rows so they begin on a line of their own. tail is the end of the
// file from the start of a row. A row without its line end was cut off by a write that did not
// reach the disk whole: it is closed with the cut mark as a field of its own, so it never reads
// as a call with a cut amount or number.
QByteArray closingBytes(QByteArrayView tail)
{
    if (tail.startsWith(byteOrderMark))
        tail = tail.sliced(byteOrderMark.size());
    if (tail.isEmpty())
        return {};
    const QByteArray mark = ';' + cutMark.toByteArray() + "\r\n";
    if (endsInsideQuotes(tail))
        return '"' + mark;
    if (!tail.endsWith('\n') && !tail.endsWith('\r'))
        return mark;
    return {};
}

// size bytes of fd from offset; nullopt when they cannot all be read.
std::optional<QByteArray> readAt(FileSystem &fs, int fd, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n =
            fs.pread(fd, bytes.data() + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return bytes;
}

// The end of a file of size bytes from the start of a row: the bytes behind the first line end
// of its last 16 KiB (more when they hold none), or the whole file when it is not larger. Only
// the last row can be damaged, by a write cut short, so this is all an append needs; a quoted
// field that ran on over line ends from before that part is taken as closed. nullopt when the
// end cannot be read: what new rows need before them is then not known.
std::optional<QByteArray> lastRows(FileSystem &fs, int fd, qint64 size)
{
    for (qint64 length = 16 * 1024;; length *= 2) {
        if (length >= size)
            return readAt(fs, fd, 0, size);
        const std::optional<QByteArray> tail = readAt(fs, fd, size - length, length);
        if (!tail)
            return std::nullopt;
        // A line end is never part of a UTF-8 sequence: the rest decodes as it stands.
        if (const qsizetype lineEnd = tail->indexOf('\n'); lineEnd >= 0)
            return tail->sliced(lineEnd + 1);
    }
}

// Opens path without waiting for a FIFO's other end and without following a link; a descriptor
// only for a regular file. Otherwise -1, with errno for a failed open and 0 for a file of
// another kind (a link among them). On a regular file O_NONBLOCK changes nothing.
int openRegular(FileSystem &fs, const QString &path, int flags, int &error)
{
    const int fd = fs.open(path, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        // O_NOFOLLOW says ELOOP for a link: not a file of ours, whatever it points to.
        error = errno == ELOOP ? 0 : errno;
        return -1;
    }
    struct stat status = {};
    if (fs.fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? EISDIR : 0;
        fs.close(fd);
        return -1;
    }
    error = 0;
    return fd;
}

const QString notRegular = QStringLiteral(
    "An ihrer Stelle steht keine gewöhnliche Datei; sie bleibt unverändert erhalten");

} // namespace

QString field(const QString &value)
{
    const bool needsQuotes = value.contains(separator) || value.contains(quote) ||
                             value.contains(cr) || value.contains(lf) ||
                             value == QLatin1String(cutMark.data(), cutMark.size());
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
    // The same form and rounding as the amounts shown and logged.
    return format::amountNumber(dm, QStringLiteral(","));
}

namespace {

// The plain form of an amount, "0,36", "-12.5" or "3", with at most 15 digits; nullopt for any
// other text. Such a number and a power of ten up to 10^15 are exact doubles, so the one division
// rounds as the general parser does, and a list of ten years is read without it.
template <typename Text> std::optional<double> plainAmount(Text text)
{
    constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const auto character = [&text](qsizetype i) -> char16_t {
        if constexpr (std::is_same_v<Text, QByteArrayView>)
            return char16_t(uchar(text[i]));
        else
            return text[i].unicode();
    };
    const bool negative = !text.isEmpty() && character(0) == u'-';
    qint64 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = character(i);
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

std::optional<double> toAmount(QByteArrayView text)
{
    if (const auto plain = plainAmount(text))
        return plain;
    // A field of the files is UTF-8; a number in other forms is rare.
    return toAmount(QString::fromUtf8(text));
}

std::optional<double> toAmount(const QString &text)
{
    if (const auto plain = plainAmount(QStringView(text)))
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

QList<QStringList> readFile(const QString &path, FileSystem &fileSystem)
{
    QList<QStringList> rows;
    RowReader reader(path, -1, fileSystem);
    while (reader.next()) {
        QStringList fields;
        const qsizetype count = std::min(reader.fieldCount(), RowReader::maxFields);
        fields.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            fields.append(reader.text(i));
        rows.append(std::move(fields));
    }
    return rows;
}

namespace {

constexpr qsizetype partSize = 64 * 1024;

// The length of bytes without a character cut off at its end.
qsizetype wholeCharacters(QByteArrayView bytes)
{
    qsizetype start = bytes.size();
    // Back over the continuation bytes to the byte that starts the last character.
    while (start > 0 && bytes.size() - start < 4 && (uchar(bytes[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return bytes.size();
    const uchar lead = uchar(bytes[start - 1]);
    const qsizetype length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
    return bytes.size() - (start - 1) < length ? start - 1 : bytes.size();
}

} // namespace

RowReader::RowReader(const QString &path, qint64 limit, FileSystem &fileSystem)
    : fileSystem_(fileSystem)
{
    int error = 0;
    fd_ = openRegular(fileSystem_, path, O_RDONLY, error);
    if (fd_ < 0)
        return;
    struct stat status = {};
    size_ = fileSystem_.fstat(fd_, &status) == 0 ? qint64(status.st_size) : 0;
    if (limit >= 0)
        size_ = std::min(size_, limit);
}

RowReader::~RowReader()
{
    if (fd_ >= 0)
        fileSystem_.close(fd_);
}

bool RowReader::fill()
{
    if (fd_ < 0 || position_ >= size_)
        return false;
    const bool first = position_ == 0;
    buffer_.resize(qsizetype(std::min<qint64>(partSize, size_ - position_)));
    ssize_t n = 0;
    do {
        n = fileSystem_.pread(fd_, buffer_.data(), size_t(buffer_.size()), off_t(position_));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        // A read error ends the file here.
        size_ = position_;
        buffer_.clear();
        at_ = 0;
        return false;
    }
    buffer_.truncate(n);
    position_ += n;
    at_ = first && buffer_.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    return true;
}

void RowReader::endField()
{
    if (fieldCount_ < maxFields) {
        if (fieldFull_)
            bytes_.truncate(fieldStart_ +
                            wholeCharacters(QByteArrayView(bytes_).sliced(fieldStart_)));
        ends_.append(bytes_.size());
        fieldStart_ = bytes_.size();
    }
    ++fieldCount_;
    fieldFull_ = false;
    lastQuoted_ = std::exchange(fieldQuoted_, false);
}

QByteArrayView RowReader::field(qsizetype i) const
{
    if (i < 0 || i >= ends_.size())
        return {};
    const qsizetype start = i == 0 ? 0 : ends_.at(i - 1);
    return QByteArrayView(bytes_).sliced(start, ends_.at(i) - start);
}

bool RowReader::next()
{
    enum class State
    {
        fieldStart,
        unquoted, // behind a closing quote as well: the rest is kept as it stands
        quoted,
        quoteInQuoted // a quote in a quoted field: doubled or closing
    };
    bytes_.clear();
    ends_.clear();
    fieldCount_ = 0;
    fieldStart_ = 0;
    ended_ = false;
    shortened_ = false;
    fieldFull_ = false;
    fieldQuoted_ = false;
    lastQuoted_ = false;
    State state = State::fieldStart;
    bool rowStarted = false;

    // A run of bytes into the field, as far as its bounds let it grow.
    const auto keep = [this](const char *data, qsizetype size) {
        if (fieldCount_ >= maxFields || size == 0)
            return;
        const qsizetype room = maxFieldBytes - (bytes_.size() - fieldStart_);
        if (size > room) {
            size = room;
            shortened_ = true;
            fieldFull_ = true;
        }
        bytes_.append(data, size);
    };

    for (;;) {
        if (at_ >= buffer_.size()) {
            if (fill())
                continue; // a part of no more than the byte order mark holds no byte
            if (!rowStarted)
                return false;
            endField();
            return true;
        }
        const char *const data = buffer_.constData();
        const qsizetype end = buffer_.size();
        if (pendingCr_) {
            pendingCr_ = false;
            if (data[at_] == '\n') {
                ++at_;
                continue;
            }
        }
        if (state == State::quoted) {
            const void *found = std::memchr(data + at_, '"', size_t(end - at_));
            const qsizetype stop = found ? static_cast<const char *>(found) - data : end;
            keep(data + at_, stop - at_);
            at_ = stop;
            if (found) {
                ++at_;
                state = State::quoteInQuoted;
            }
            continue;
        }
        const char c = data[at_];
        if (state == State::quoteInQuoted) {
            if (c == '"') {
                keep(data + at_, 1);
                ++at_;
                state = State::quoted;
                continue;
            }
            state = State::unquoted;
        }
        if (c == '\r' || c == '\n') {
            ++at_;
            pendingCr_ = c == '\r';
            // An empty line holds no row.
            if (rowStarted) {
                endField();
                ended_ = true;
                return true;
            }
            continue;
        }
        rowStarted = true;
        if (c == ';') {
            ++at_;
            endField();
            state = State::fieldStart;
        } else if (c == '"' && state == State::fieldStart) {
            ++at_;
            state = State::quoted;
            fieldQuoted_ = true;
        } else {
            // The run up to the next separator or line end in one go: a quote in it is kept.
            qsizetype stop = at_ + 1;
            while (stop < end && data[stop] != ';' && data[stop] != '\r' && data[stop] != '\n')
                ++stop;
            keep(data + at_, stop - at_);
            at_ = stop;
            state = State::unquoted;
        }
    }
}

bool isUnreadable(const QString &path, FileSystem &fileSystem)
{
    int error = 0;
    const int fd = openRegular(fileSystem, path, O_RDONLY, error);
    if (fd >= 0) {
        fileSystem.close(fd);
        return false;
    }
    // A missing file holds nothing yet, and a directory is no file: appending says so.
    return error != ENOENT && error != ENOTDIR && error != EISDIR;
}

std::optional<SaveFailure> appendRows(const QString &path, const QString &fileName,
                                      const QStringList &header, const QStringList &rows,
                                      FileSystem &fileSystem)
{
    const QString directory = QFileInfo(path).absolutePath();
    makeDirectory(directory, fileSystem);
    struct stat before = {};
    const bool existed = fileSystem.lstat(path, &before) == 0;

    // Append mode: every write goes to the end, whatever was read before. Only a regular file is
    // written: a FIFO would swallow the rows, a device such as /dev/full never end, and a link
    // would carry them out of the data directory.
    int openError = 0;
    const int fd = openRegular(fileSystem, path, O_RDWR | O_APPEND | O_CREAT, openError);
    if (fd < 0) {
        return SaveFailure{fileName, QStringLiteral("Die Datei konnte nicht geöffnet werden: ") +
                                         (openError != 0 ? errorText(openError) : notRegular)};
    }
    struct stat status = {};
    const qint64 oldSize = fileSystem.fstat(fd, &status) == 0 ? qint64(status.st_size) : 0;

    const std::optional<QByteArray> tail = lastRows(fileSystem, fd, oldSize);
    if (!tail) {
        const int error = errno != 0 ? errno : EIO;
        fileSystem.close(fd);
        return SaveFailure{fileName, QStringLiteral("Die Datei konnte nicht gelesen werden: ") +
                                         errorText(error)};
    }
    QByteArray bytes = closingBytes(*tail);
    if (oldSize == 0)
        bytes = byteOrderMark + row(header).toUtf8();
    for (const QString &line : rows)
        bytes += line.toUtf8();

    int error = writeAll(fd, bytes, fileSystem);
    // Some file systems report a full disk only when the data reaches it.
    if (error == 0 && fileSystem.fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    // A write may say it wrote what it did not: the size tells.
    struct stat after = {};
    if (error == 0 &&
        (fileSystem.fstat(fd, &after) != 0 || after.st_size != oldSize + bytes.size()))
        error = EIO;
    if (error != 0) {
        // Half a row would be taken for a damaged line; what was there before stays whole. Should
        // the cut fail as well, the next row still begins on a line of its own.
        fileSystem.ftruncate(fd, oldSize);
        fileSystem.close(fd);
        return SaveFailure{fileName, QStringLiteral("Die Datei konnte nicht geschrieben werden: ") +
                                         errorText(error)};
    }
    fileSystem.close(fd);
    if (!existed)
        syncDirectory(directory, fileSystem);
    return std::nullopt;
}

} // namespace store::csv
