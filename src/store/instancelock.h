#pragma once

#include "store/filesystem.h"

#include <QString>

namespace store {

// Keeps a second copy of the program off the same data directory. The lock is flock() on the
// directory itself: it needs no file and no free space, and the kernel gives it up when the
// process ends in any way, so nothing left on disk can block a start. It is given up when this
// object goes.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &directory, FileSystem &fileSystem = FileSystem::system());
    ~InstanceLock();

    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this copy now holds the directory; creates the directory when missing.
    bool acquire();

    bool isHeld() const { return fd_ >= 0; }

    // Whether acquire() failed because another copy holds the lock, not because the directory
    // could not be opened or locked at all.
    bool heldByAnother() const { return heldByAnother_; }

private:
    QString directory_;
    FileSystem &fileSystem_;
    int fd_ = -1;
    bool heldByAnother_ = false;
};

} // namespace store
