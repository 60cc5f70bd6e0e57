#include "instancelock.h"

#include <QDir>

namespace store {

InstanceLock::InstanceLock(const QString &directory)
    : directory_(directory), filePath_(QDir(directory).filePath(lockFileName)), lock_(filePath_)
{
    // Only a lock whose process is gone counts as stale, never one that is merely old: a
    // session may last for days.
    lock_.setStaleLockTime(0);
}

InstanceLock::~InstanceLock()
{
    lock_.unlock();
}

bool InstanceLock::acquire()
{
    if (lock_.isLocked())
        return true;
    QDir().mkpath(directory_);
    return lock_.tryLock(0);
}

} // namespace store
