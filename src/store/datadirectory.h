#pragma once

#include "store/filesystem.h"

#include <QByteArray>
#include <QString>

// The data directory, which holds the six files of the Archive and the lock: making it, saying why
// nothing can be made in it, and the plain writes of the spreadsheet files. The four data files
// are written through FileSystem instead, so that tests can watch every call.
namespace store {

// Creates directory with any missing parents; true when it is there afterwards.
bool makeDirectory(const QString &directory);

// Why no file can be created in directory, in German and naming the directory ("Das
// Verzeichnis /x/y kann nicht beschrieben werden (Keine Berechtigung)"); empty when the directory
// is not what stops it.
QString directoryProblem(const QString &directory);

// Writes all of bytes to the open file fd, going on after interruptions; 0, or the errno of the
// write that failed.
int writeAll(int fd, const QByteArray &bytes, FileSystem &fileSystem = FileSystem::system());

// Makes the renames done in directory durable; a directory that cannot be synced is left as is.
void syncDirectory(const QString &directory);

} // namespace store
