#pragma once

#include "store/datafiles.h"
#include "store/filesystem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The spreadsheet files beside the data files: UTF-8 with a byte order mark, a header row,
// fields separated by semicolons and quoted as RFC 4180 says, rows ending in CR LF, amounts with
// a decimal comma. A spreadsheet with German settings opens them as they are.
namespace store::csv {

// The field as it stands in a row: in double quotes, inner quotes doubled, when it holds a
// semicolon, a double quote, CR or LF; otherwise as it is.
QString field(const QString &value);

// One row: the fields joined by semicolons, then CR LF.
QString row(const QStringList &fields);

// An amount in DM with two decimals and a decimal comma, rounded as the shown amounts are:
// "0,36", "12,00".
QString amount(double dm);

// The amount back from its field ("0,36" or "0.36"); nullopt when it is no number.
std::optional<double> toAmount(const QString &text);

// The rows of a file's text (without its byte order mark). A row may end in CR LF or LF; a
// quoted field runs on over line ends; a quote left open at the end runs to the end. An empty
// last line gives no row.
QList<QStringList> parse(const QString &text);

// The rows of a file; none when it is missing or unreadable. Only a regular file is read, never
// through a link, and opening it never waits (a FIFO in its place gives no rows at once).
QList<QStringList> readFile(const QString &path, FileSystem &fileSystem = FileSystem::system());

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
