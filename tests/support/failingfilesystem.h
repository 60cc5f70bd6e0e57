#pragma once

#include "store/filesystem.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <map>

// The system's file system, but for one call that fails: the first (or the n-th) call of one
// kind on a file whose name starts with a given text, once or from then on. So a test fails one
// rename, one fsync of a CSV append or the creation of one temporary, and nothing else.
class FailingFileSystem : public store::FileSystem
{
public:
    enum class Call
    {
        open,
        read,
        write,
        ftruncate,
        fsync,
        rename,
        unlink
    };

    FailingFileSystem(Call call, QString namePrefix, int error = EIO)
        : call_(call), prefix_(std::move(namePrefix)), error_(error)
    {}

    // Which matching call fails (1 for the first); every one after it too when fromThenOn.
    int nth = 1;
    bool fromThenOn = false;
    // A failing write writes half and says it wrote all, as a device that lies does.
    bool shortWrite = false;
    // How many calls failed so far.
    int failed = 0;

    // Only an opening for writing is failed: a look at a file has a call of its own, read.
    int open(const QString &path, int flags, mode_t mode) override
    {
        if ((flags & O_ACCMODE) != O_RDONLY && fails(Call::open, path))
            return fail();
        const int fd = FileSystem::open(path, flags, mode);
        if (fd >= 0)
            names_[fd] = QFileInfo(path).fileName();
        return fd;
    }
    ssize_t read(int fd, char *data, size_t size) override
    {
        return fails(Call::read, fd) ? fail() : FileSystem::read(fd, data, size);
    }
    ssize_t pread(int fd, char *data, size_t size, off_t offset) override
    {
        return fails(Call::read, fd) ? fail() : FileSystem::pread(fd, data, size, offset);
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        if (!fails(Call::write, fd))
            return FileSystem::write(fd, data, size);
        if (!shortWrite)
            return fail();
        FileSystem::write(fd, data, size / 2);
        return ssize_t(size);
    }
    int ftruncate(int fd, off_t size) override
    {
        return fails(Call::ftruncate, fd) ? fail() : FileSystem::ftruncate(fd, size);
    }
    int fsync(int fd) override { return fails(Call::fsync, fd) ? fail() : FileSystem::fsync(fd); }
    int close(int fd) override
    {
        names_.erase(fd);
        return FileSystem::close(fd);
    }
    int rename(const QString &from, const QString &to) override
    {
        return fails(Call::rename, from) ? fail() : FileSystem::rename(from, to);
    }
    int unlink(const QString &path) override
    {
        return fails(Call::unlink, path) ? fail() : FileSystem::unlink(path);
    }

private:
    bool fails(Call call, int fd)
    {
        const auto name = names_.find(fd);
        return name != names_.end() && fails(call, name->second);
    }
    bool fails(Call call, const QString &path)
    {
        if (call != call_ || !QFileInfo(path).fileName().startsWith(prefix_))
            return false;
        ++seen_;
        if (seen_ < nth || (seen_ > nth && !fromThenOn))
            return false;
        ++failed;
        return true;
    }
    int fail() const
    {
        errno = error_;
        return -1;
    }

    Call call_;
    QString prefix_;
    int error_;
    int seen_ = 0;
    std::map<int, QString> names_;
};
