/*
 * Hands each operation to the system call of the same name and returns its result as is, so short
 * writes and EINTR are left to the caller.
 */
#include "store/filesystem.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace store {

int FileSystem::open(const QString &path, int flags, mode_t mode)
{
    // The encoded path is a temporary that lives until the call returns.
    return ::open(QFile::encodeName(path).constData(), flags, mode);
}

ssize_t FileSystem::write(int fd, const char *data, size_t size)
{
    // Without the leading :: this would call itself endlessly.
    return ::write(fd, data, size);
}

int FileSystem::fsync(int fd)
{
    return ::fsync(fd);
}

int FileSystem::fstat(int fd, struct stat *status)
{
    return ::fstat(fd, status);
}

int FileSystem::close(int fd)
{
    return ::close(fd);
}

int FileSystem::rename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

int FileSystem::unlink(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData());
}

FileSystem &FileSystem::system()
{
    static FileSystem real;
    return real;
}

} // namespace store
