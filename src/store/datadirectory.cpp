/*
 * Makes the data directory, words the reason when no file can be made in it, and holds the
 * low-level write and sync helpers. directoryProblem() only looks and changes nothing on the disk.
 * writeAll() goes through the FileSystem it is given and leaves fd open for its caller, whereas
 * syncDirectory() calls the system directly and reports no errors.
 */
#include "store/datadirectory.h"

#include "store/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {

// 0 when this process may make files in directory, else the errno why not. Asked with the
// identity that opening a file uses, not the real one.
int writeAccessError(const QString &directory)
{
    // A new entry needs search permission on the directory as well as write permission.
    if (::faccessat(AT_FDCWD, QFile::encodeName(directory).constData(), W_OK | X_OK, AT_EACCESS) ==
        0)
        return 0;
    return errno;
}

QString unwritable(const QString &directory, int error)
{
    return QStringLiteral("Das Verzeichnis %1 kann nicht beschrieben werden (%2)")
        .arg(directory, errorText(error));
}

} // namespace

bool makeDirectory(const QString &directory)
{
    return QDir().mkpath(directory);
}

QString directoryProblem(const QString &directory)
{
    const QString path = QDir::cleanPath(QDir(directory).absolutePath());
    const QFileInfo info(path);
    if (info.isDir()) {
        const int error = writeAccessError(path);
        return error == 0 ? QString() : unwritable(path, error);
    }
    if (info.exists())
        return QStringLiteral("%1 ist kein Verzeichnis").arg(path);

    // Missing: the nearest part of the path that is there says why it could not be made.
    QString existing = path;
    // With only /a there, /a/b/c leads to /a/b and then /a. The root is its own parent, which ends
    // the walk.
    do {
        existing = QFileInfo(existing).path();
    } while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).path());
    const QString cannotMake =
        QStringLiteral("Das Verzeichnis %1 kann nicht angelegt werden").arg(path);
    if (!QFileInfo(existing).isDir())
        return cannotMake + QStringLiteral(", denn %1 ist kein Verzeichnis").arg(existing);
    if (const int error = writeAccessError(existing)) {
        return cannotMake + QStringLiteral(", denn %1 kann nicht beschrieben werden (%2)")
                                .arg(existing, errorText(error));
    }
    // A missing directory counts as a problem even under a writable parent, so ask only after
    // trying to make it.
    return cannotMake;
}

int writeAll(int fd, const QByteArray &bytes, FileSystem &fileSystem)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = fileSystem.write(fd, data, size_t(left));
        // Nothing was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A write of zero bytes sets no errno, and trying again could loop forever.
        if (written == 0)
            return EIO;
        // Writes may be partial: if 6 of 10 bytes are taken, the next round starts at byte 6 with
        // 4 left.
        data += written;
        left -= written;
    }
    return 0;
}

// Syncing a file does not cover its name, which stands in the directory and needs this sync of its
// own.
void syncDirectory(const QString &directory)
{
    const int fd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace store
