#pragma once

#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>

namespace store {

// Every call src/store makes to the file system, each as the system gives it: -1 with errno on
// failure. The program uses system(); a test hands in one that logs the calls, fails one of
// them once or stops doing anything after a given call, as a kill would.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    virtual int open(const QString &path, int flags, mode_t mode);
    virtual ssize_t read(int fd, char *data, size_t size);
    virtual ssize_t pread(int fd, char *data, size_t size, off_t offset);
    virtual ssize_t write(int fd, const char *data, size_t size);
    virtual int ftruncate(int fd, off_t size);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fsync(int fd);
    virtual int fstat(int fd, struct stat *status);
    // Of the path itself, not of what a link there points to.
    virtual int lstat(const QString &path, struct stat *status);
    // access() with the identity that opening a file uses, not the real one.
    virtual int access(const QString &path, int mode);
    virtual int flock(int fd, int operation);
    virtual int close(int fd);
    virtual int rename(const QString &from, const QString &to);
    virtual int unlink(const QString &path);
    virtual int mkdir(const QString &path, mode_t mode);
    // The names in directory, without "." and ".."; none when it cannot be read.
    virtual QStringList list(const QString &directory);

    static FileSystem &system();
};

} // namespace store
