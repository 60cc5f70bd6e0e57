#include "store/datadirectory.h"

#include "store/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/fsuid.h>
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

bool makeDirectory(const QString &directory, FileSystem &fileSystem)
{
    const QString path = QDir::cleanPath(QDir(directory).absolutePath());
    // Each part from the root down; what is there already is left as it is.
    int result = 0;
    for (qsizetype slash = path.indexOf(u'/', 1);; slash = path.indexOf(u'/', slash + 1)) {
        const QString part = slash < 0 ? path : path.left(slash);
        result = fileSystem.mkdir(part, 0777) == 0 || errno == EEXIST ? 0 : errno;
        if (slash < 0)
            break;
    }
    if (result != 0)
        return false;
    struct stat status = {};
    // A link to a directory elsewhere is the user's choice of where the data lives.
    const int fd = fileSystem.open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool isDirectory = fileSystem.fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    fileSystem.close(fd);
    return isDirectory;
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

std::optional<QByteArray> readAll(int fd, FileSystem &fileSystem, qint64 limit)
{
    struct stat status = {};
    QByteArray bytes;
    if (fileSystem.fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        if (status.st_size > limit)
            return std::nullopt;
        bytes.reserve(qsizetype(status.st_size));
    }
    constexpr qsizetype chunk = 64 * 1024;
    for (;;) {
        const qsizetype done = bytes.size();
        // One byte beyond the limit tells a file that is too large.
        const qint64 room = limit - done;
        const qsizetype wanted = room < chunk ? qsizetype(room + 1) : chunk;
        bytes.resize(done + wanted);
        const ssize_t n = fileSystem.read(fd, bytes.data() + done, size_t(wanted));
        if (n < 0 && errno == EINTR) {
            bytes.resize(done);
            continue;
        }
        if (n < 0)
            return std::nullopt;
        bytes.resize(done + n);
        if (bytes.size() > limit)
            return std::nullopt;
        if (n == 0)
            return bytes;
    }
}

void syncDirectory(const QString &directory, FileSystem &fileSystem)
{
    const int fd = fileSystem.open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return;
    fileSystem.fsync(fd);
    fileSystem.close(fd);
}

int createUnique(const QString &directory, const QString &prefix, QString &name,
                 FileSystem &fileSystem)
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // As many tries as mkstemp() makes would be wasted: a name that is taken was planted or is
    // a leftover, and a few other names will do.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString candidate = prefix;
        for (int i = 0; i < 6; ++i)
            candidate += QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]);
        const int fd = fileSystem.open(QDir(directory).filePath(candidate),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool isOwnRegularFile(const struct stat &status)
{
    // The identity new files are made with; setfsuid() with an id that cannot be set only tells.
    const auto fileIdentity = uid_t(::setfsuid(uid_t(-1)));
    return S_ISREG(status.st_mode) && status.st_uid == fileIdentity;
}

} // namespace store
