#pragma once

#include "store/filesystem.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>

// The system's file system, but its first opening for writing waits until the test lets it go:
// a disk that is slow or stuck. The wait has a bound, so code that waits for the write on the
// thread that would let it go fails a test instead of hanging it.
class HeldFileSystem : public store::FileSystem
{
public:
    int open(const QString &path, int flags, mode_t mode) override
    {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            std::unique_lock lock(mutex_);
            if (!held_) {
                held_ = true;
                changed_.notify_all();
                changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            }
        }
        return FileSystem::open(path, flags, mode);
    }

    // Returns once a write is held.
    void waitUntilHeld()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    bool isHeld()
    {
        const std::lock_guard lock(mutex_);
        return held_;
    }
    void release()
    {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};
