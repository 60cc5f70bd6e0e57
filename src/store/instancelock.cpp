#include "store/instancelock.h"

#include "store/datadirectory.h"

#include <QDir>
#include <QFileInfo>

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

bool InstanceLock::acquire(const QDateTime &now)
{
    if (lock_.isLocked())
        return true;
    makeDirectory(directory_);
    if (lock_.tryLock(0))
        return true;
    if (lock_.error() != QLockFile::LockFailedError)
        return false;

    // QLockFile never takes over a lock whose process it cannot read (an empty file, one cut
    // short by a crash or a full disk), however old. Such a file is a leftover once it has had
    // time to be written.
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (lock_.getLockInfo(&pid, &hostName, &appName))
        return false;
    const QDateTime modified = QFileInfo(filePath_).lastModified();
    const qint64 ageMs = qAbs(modified.msecsTo(now));
    if (!modified.isValid() || ageMs <= std::chrono::milliseconds(namelessLockAge).count())
        return false;
    return lock_.removeStaleLockFile() && lock_.tryLock(0);
}

} // namespace store
