/*
 * Saves snapshots of the data on a worker thread, while load() and saveNow() use the same files on
 * the caller's thread. busy_ marks the files as taken: it changes only under mutex_, but mutex_ is
 * free while the disk is read or written, so saveLater() need not wait for that. changed_ wakes
 * whoever waits for the files, for a snapshot or for the end.
 */
#include "store/autosaver.h"

#include <utility>

namespace store {

AutoSaver::AutoSaver(DataFiles files, QObject *parent)
    : QObject(parent), files_(std::move(files)), worker_([this] { run(); })
{}

AutoSaver::~AutoSaver()
{
    {
        // run() looks at stopping_ first, so without this wait a snapshot still waiting would be
        // lost.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_ && !waiting_; });
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void AutoSaver::takeFiles(std::unique_lock<std::mutex> &lock)
{
    changed_.wait(lock, [this] { return !busy_; });
    busy_ = true;
}

// Returns with the lock open, so a caller must not touch shared state afterwards.
void AutoSaver::releaseFiles(std::unique_lock<std::mutex> &lock)
{
    busy_ = false;
    lock.unlock();
    changed_.notify_all();
}

StoredData AutoSaver::load()
{
    std::unique_lock lock(mutex_);
    takeFiles(lock);
    lock.unlock();
    StoredData data = files_.load();
    lock.lock();
    releaseFiles(lock);
    return data;
}

QStringList AutoSaver::unreadable() const
{
    // Only load() changes it, and load() holds the files.
    std::lock_guard lock(mutex_);
    return files_.unreadable();
}

void AutoSaver::saveLater(StoredData snapshot)
{
    std::optional<StoredData> replaced;
    {
        std::lock_guard lock(mutex_);
        replaced = std::exchange(waiting_, std::move(snapshot));
    }
    changed_.notify_all();
    // replaced, if any, is freed here, outside the lock.
}

QList<SaveFailure> AutoSaver::saveNow(const StoredData &data)
{
    std::unique_lock lock(mutex_);
    // The data given here takes the place of a waiting snapshot, which would otherwise be written
    // over it later.
    waiting_.reset();
    takeFiles(lock);
    lock.unlock();
    QList<SaveFailure> failures = write(files_, data);
    lock.lock();
    releaseFiles(lock);
    return failures;
}

void AutoSaver::waitForIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_ && !waiting_; });
}

void AutoSaver::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (waiting_ && !busy_); });
        if (stopping_)
            return;
        std::optional<StoredData> data = std::exchange(waiting_, std::nullopt);
        busy_ = true;
        lock.unlock();
        const QList<SaveFailure> failures = write(files_, *data);
        data.reset();
        // Told on the saver's own thread; dropped if the saver is gone by then.
        QMetaObject::invokeMethod(
            this, [this, failures] { emit saved(failures); }, Qt::QueuedConnection);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace store
