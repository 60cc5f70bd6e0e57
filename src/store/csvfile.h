#pragma once

#include "store/datafiles.h"
#include "store/filesystem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The spreadsheet files beside the data files: UTF-8 with a byte order mark, a header row,
// fields separated by semicolons and quoted as RFC 4180 says, rows ending in CR LF, amounts with
// a decimal comma. A spreadsheet with German settings opens them as they are.
namespace store::csv {

// The field as it stands in a row: in double quotes, inner quotes doubled, when it holds a
// semicolon, a double quote, CR or LF, or is the cut mark; otherwise as it is.
QString field(const QString &value);

// One row: the fields joined by semicolons, then CR LF.
QString row(const QStringList &fields);

// An amount in DM with two decimals and a decimal comma, rounded as the shown amounts are:
// "0,36", "12,00".
QString amount(double dm);

// The amount back from its field ("0,36" or "0.36"); nullopt when it is no number.
std::optional<double> toAmount(const QString &text);
std::optional<double> toAmount(QByteArrayView text);

// The rows of a file's text (without its byte order mark). A row may end in CR LF or LF; a
// quoted field runs on over line ends; a quote left open at the end runs to the end. An empty
// last line gives no row.
QList<QStringList> parse(const QString &text);

// The rows of a file; none when it is missing or unreadable. Only a regular file is read, never
// through a link, and opening it never waits (a FIFO in its place gives no rows at once). Read as
// RowReader reads it: a field keeps at most RowReader::maxFieldBytes of its bytes.
QList<QStringList> readFile(const QString &path, FileSystem &fileSystem = FileSystem::system());

// What an append puts behind a last row that has no line end, before its own rows: the cut row
// keeps it as its last field, without quotes, so it never reads as whole once a line end follows
// it. A field that holds this text is written in quotes.
inline constexpr QByteArrayView cutMark = "#abgeschnitten#";

// Reads a file's rows one after another as parse() reads its text, in bounded memory: the file
// is read in parts, a field keeps at most maxFieldBytes of its bytes (cut at a character's start)
// and a row at most maxFields fields. Only a regular file is read, and opening it never waits.
// Fields are the UTF-8 bytes without the byte order mark, their quotes taken off.
class RowReader
{
public:
    static constexpr qsizetype maxFieldBytes = 4096;
    static constexpr qsizetype maxFields = 64;

    // Reads the file as far as it reaches when opened, or the first limit bytes of it.
    explicit RowReader(const QString &path, qint64 limit = -1,
                       FileSystem &fileSystem = FileSystem::system());
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The bytes it reads, and how many it has read.
    qint64 size() const { return size_; }
    qint64 position() const { return position_; }

    // Reads the next row; false at the end.
    bool next();

    // The row read last: its fields, counted beyond maxFields as well.
    qsizetype fieldCount() const { return fieldCount_; }
    // Empty beyond maxFields.
    QByteArrayView field(qsizetype i) const;
    QString text(qsizetype i) const { return QString::fromUtf8(field(i)); }
    // Whether the row has its line end: a row the file ends in may be cut off.
    bool ended() const { return ended_; }
    // Whether the row is no whole row: the file ends in it, or an append closed it as cut off.
    bool cutOff() const
    {
        return !ended_ || (fieldCount_ > 0 && !lastQuoted_ && field(fieldCount_ - 1) == cutMark);
    }
    // Whether a field lost bytes beyond maxFieldBytes.
    bool shortened() const { return shortened_; }

private:
    bool fill();
    void addByte(char c);
    void endField();

    FileSystem &fileSystem_;
    int fd_ = -1;
    qint64 size_ = 0;
    qint64 position_ = 0;
    QByteArray buffer_;
    qsizetype at_ = 0;

    QByteArray bytes_; // the fields of the row, one after another
    QList<qsizetype> ends_;
    qsizetype fieldCount_ = 0;
    qsizetype fieldStart_ = 0;
    bool ended_ = false;
    bool pendingCr_ = false; // a CR ended the last row: an LF behind it belongs to it
    bool shortened_ = false;
    bool fieldFull_ = false;
    bool fieldQuoted_ = false; // the field read now began with a quote
    bool lastQuoted_ = false;  // the row's last field did
};

// Whether a file is there but cannot be read as one: no permission, a link, a FIFO or a device
// in its place. Such a file is never written. A missing file and a directory are not unreadable.
bool isUnreadable(const QString &path, FileSystem &fileSystem = FileSystem::system());

// Appends rows to a file and syncs it to the disk before returning, so a crash right after
// keeps them. A missing or empty file first gets the byte order mark and the header. What is
// there already is never rewritten: a file that does not end with a line end, or ends inside an
// open quote, is first closed off so the new rows stand on lines of their own; only the file's
// last rows are read for it, so appending costs the same however long the file is. A write that
// fails half-way is cut back to what was there. Anything but a regular file in its place is left
// alone and reported, a link too (it is not followed). fileName names the file in the failure.
std::optional<SaveFailure> appendRows(const QString &path, const QString &fileName,
                                      const QStringList &header, const QStringList &rows,
                                      FileSystem &fileSystem = FileSystem::system());

} // namespace store::csv
