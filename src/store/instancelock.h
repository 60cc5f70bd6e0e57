#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <chrono>

namespace store {

// Keeps a second copy of the program off the same data directory. The lock of a copy that
// died is taken over; the lock is given up when this object goes.
class InstanceLock
{
public:
    static inline const QString lockFileName = QStringLiteral("wendrak.lock");
    // A lock file that names no process may be one that another copy is just writing; older
    // than this, it is a leftover and taken over.
    static constexpr std::chrono::seconds namelessLockAge{5};

    explicit InstanceLock(const QString &directory);
    ~InstanceLock();

    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this copy now holds the directory; creates the directory when missing. now is
    // the wall time the age of a nameless lock file is measured against.
    bool acquire(const QDateTime &now);
    bool acquire() { return acquire(QDateTime::currentDateTimeUtc()); }

    bool isHeld() const { return lock_.isLocked(); }

    // Whether acquire() failed because another copy holds the lock, not because the lock file
    // could not be made at all.
    bool heldByAnother() const { return lock_.error() == QLockFile::LockFailedError; }
    QString filePath() const { return filePath_; }

private:
    QString directory_;
    QString filePath_;
    QLockFile lock_;
};

} // namespace store
