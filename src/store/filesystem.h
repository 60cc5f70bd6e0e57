#pragma once

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace store {

// The system calls the data files are written with, each as the system gives it: -1 with errno
// on failure. The program uses system(); a test hands in one that logs the calls, fails one of
// them or stops doing anything after a given call, as a kill would.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    virtual int open(const QString &path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const char *data, size_t size);
    virtual int fsync(int fd);
    virtual int fstat(int fd, struct stat *status);
    virtual int close(int fd);
    virtual int rename(const QString &from, const QString &to);
    virtual int unlink(const QString &path);

    static FileSystem &system();
};

} // namespace store
