#include "store/instancelock.h"

#include "store/datadirectory.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace store {

InstanceLock::InstanceLock(const QString &directory, FileSystem &fileSystem)
    : directory_(directory), fileSystem_(fileSystem)
{}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        fileSystem_.close(fd_);
}

bool InstanceLock::acquire()
{
    if (fd_ >= 0)
        return true;
    heldByAnother_ = false;
    makeDirectory(directory_, fileSystem_);
    // Not inherited by a program started from here, which would hold the lock on after this one.
    const int fd = fileSystem_.open(directory_, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int result;
    do
        result = fileSystem_.flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        heldByAnother_ = errno == EWOULDBLOCK;
        fileSystem_.close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace store
