/*
 * Hands each call on to the system function behind it, with paths turned into bytes by Qt's file
 * name encoding. Nothing is retried or translated: interrupted calls, short reads and errno reach
 * the caller as they are. Only list() does more, gathering a whole directory into one result.
 */
#include "store/filesystem.h"

#include <QFile>

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace store {

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

int FileSystem::open(const QString &path, int flags, mode_t mode)
{
    // The encoded bytes are a temporary that lives until the end of this statement, long enough
    // for the call; the pointer must not be kept.
    return ::open(encoded(path).constData(), flags, mode);
}

ssize_t FileSystem::read(int fd, char *data, size_t size)
{
    return ::read(fd, data, size);
}

ssize_t FileSystem::pread(int fd, char *data, size_t size, off_t offset)
{
    return ::pread(fd, data, size, offset);
}

// May take fewer bytes than size without failing, so a caller has to go on from the returned
// count.
ssize_t FileSystem::write(int fd, const char *data, size_t size)
{
    return ::write(fd, data, size);
}

int FileSystem::ftruncate(int fd, off_t size)
{
    return ::ftruncate(fd, size);
}

int FileSystem::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int FileSystem::fsync(int fd)
{
    return ::fsync(fd);
}

int FileSystem::fstat(int fd, struct stat *status)
{
    return ::fstat(fd, status);
}

int FileSystem::lstat(const QString &path, struct stat *status)
{
    return ::lstat(encoded(path).constData(), status);
}

int FileSystem::access(const QString &path, int mode)
{
    return ::faccessat(AT_FDCWD, encoded(path).constData(), mode, AT_EACCESS);
}

int FileSystem::flock(int fd, int operation)
{
    return ::flock(fd, operation);
}

int FileSystem::close(int fd)
{
    return ::close(fd);
}

// Replaces an existing file at the target in one step; across file systems it fails with EXDEV.
int FileSystem::rename(const QString &from, const QString &to)
{
    return ::rename(encoded(from).constData(), encoded(to).constData());
}

int FileSystem::unlink(const QString &path)
{
    return ::unlink(encoded(path).constData());
}

int FileSystem::mkdir(const QString &path, mode_t mode)
{
    return ::mkdir(encoded(path).constData(), mode);
}

QStringList FileSystem::list(const QString &directory)
{
    QStringList names;
    DIR *dir = ::opendir(encoded(directory).constData());
    if (!dir)
        return names;
    // The entry is valid only until the next readdir(), so its name is copied. Names come in the
    // directory's own order, unsorted.
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
    }
    ::closedir(dir);
    return names;
}

FileSystem &FileSystem::system()
{
    // Made at the first use and shared from then on; the class has no data members, so callers do
    // not affect each other through it.
    static FileSystem real;
    return real;
}

} // namespace store
