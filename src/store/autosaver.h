#pragma once

#include "store/datafiles.h"

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace store {

// Saves the data files in the background, so that saving on the way never holds up the user
// interface, and at exit on the calling thread. Owns the files: every read and write of them goes
// through here, one at a time. Files that could not be read at load() are never written; files
// that already hold the bytes to be written are left alone, so a save with nothing changed
// writes nothing.
class AutoSaver : public QObject
{
    Q_OBJECT

public:
    explicit AutoSaver(DataFiles files, QObject *parent = nullptr);
    // Lets a running or waiting save finish.
    ~AutoSaver() override;

    AutoSaver(const AutoSaver &) = delete;
    AutoSaver &operator=(const AutoSaver &) = delete;

    const QString &directory() const { return files_.directory(); }

    // DataFiles::load() and DataFiles::unreadable(), once no save runs.
    StoredData load();
    QStringList unreadable() const;

    // Returns at once; snapshot is encoded and written on the saver's own thread. While a save
    // runs, snapshot waits, replacing any older snapshot still waiting. saved() tells the outcome.
    void saveLater(StoredData snapshot);

    // The exit's save: waits for a running save, drops a waiting snapshot (data is newer), writes
    // data on the calling thread and returns the files that failed. Calling it again tries only
    // those.
    QList<SaveFailure> saveNow(const StoredData &data);

    // Returns once no save runs or waits.
    void waitForIdle();

signals:
    // The outcome of one saveLater(), on the thread the saver belongs to; empty when every file
    // was written or needed no writing.
    void saved(const QList<store::SaveFailure> &failures);

protected:
    // Writes data to files, on whichever thread saves. A test may hold it up to see what waits;
    // a subclass that overrides it calls waitForIdle() before it goes.
    virtual QList<SaveFailure> write(DataFiles &files, const StoredData &data)
    {
        return files.save(data);
    }

private:
    void run();
    // Waits until the files are free and takes them for the calling thread.
    void takeFiles(std::unique_lock<std::mutex> &lock);
    void releaseFiles(std::unique_lock<std::mutex> &lock);

    DataFiles files_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<StoredData> waiting_;
    bool busy_ = false; // a thread is reading or writing the files
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace store
