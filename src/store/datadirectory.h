#pragma once

#include "store/filesystem.h"

#include <QByteArray>
#include <QString>

#include <limits>
#include <optional>

// The data directory, which holds the six files of the Archive and the lock: making it, saying why
// nothing can be made in it, and the plain steps every file of it is written and read with, all
// through FileSystem, so that tests can watch and fail every call.
namespace store {

// Creates directory with any missing parents; true when it is there afterwards.
bool makeDirectory(const QString &directory, FileSystem &fileSystem = FileSystem::system());

// Why no file can be created in directory, in German and naming the directory ("Das
// Verzeichnis /x/y kann nicht beschrieben werden (Keine Berechtigung)"); empty when the directory
// is not what stops it.
QString directoryProblem(const QString &directory);

// Writes all of bytes to the open file fd, going on after interruptions; 0, or the errno of the
// write that failed.
int writeAll(int fd, const QByteArray &bytes, FileSystem &fileSystem = FileSystem::system());

// The rest of the open file fd; nullopt after a read error or when it holds more than limit
// bytes, so that no file can take all the memory.
std::optional<QByteArray> readAll(int fd, FileSystem &fileSystem = FileSystem::system(),
                                  qint64 limit = std::numeric_limits<qint64>::max());

// Makes the renames, creations and removals done in directory durable; a directory that cannot
// be synced is left as is.
void syncDirectory(const QString &directory, FileSystem &fileSystem = FileSystem::system());

// Creates a new file for writing in directory, named prefix and six characters nobody can guess,
// as mkstemp() does: created exclusively and never through a link, so nothing another user put
// there is ever opened, and a FIFO cannot hang the write. Returns the descriptor and sets name
// to the file's name; -1 with errno on failure.
int createUnique(const QString &directory, const QString &prefix, QString &name,
                 FileSystem &fileSystem = FileSystem::system());

// Whether status is of a regular file that belongs to this process's user: only such a file is
// taken as a leftover of ours, trusted and removed.
bool isOwnRegularFile(const struct stat &status);

} // namespace store
