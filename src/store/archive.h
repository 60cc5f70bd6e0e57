#pragma once

#include "store/calllist.h"
#include "store/datafiles.h"
#include "store/filesystem.h"
#include "store/monthaccount.h"
#include "store/monthhistory.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

namespace store {

// Everything the program keeps on disk, and the only code that writes it: notizen.txt,
// teldat.xxl, telbucha.txt and telbuchb.txt (DataFiles), anrufe.csv (CallList) and monate.csv
// (MonthHistory). Every write runs on the archive's own thread, one at a time, in the order it was
// handed over, and begins as soon as it is handed over. A write that fails is tried again at the
// next occasion, whatever the file, and each occasion reports every file that is still not
// saved. The months and each month's number of calls are read once, by load(), and kept in memory.
class Archive : public QObject
{
    Q_OBJECT

public:
    explicit Archive(QString directory, FileSystem &fileSystem = FileSystem::system(),
                     QObject *parent = nullptr);
    // Writes what still waits, then stops the archive's thread.
    ~Archive() override;

    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    const QString &directory() const { return directory_; }

    // Start-up: the four files (a replacement cut off by a kill is made good first) and the
    // months file; the calls of the call list are counted by month right after. Runs on the
    // archive's thread and returns the data.
    StoredData load();
    // The data files that are there but could not be read by load(); they are never written.
    QStringList unreadable() const;

    // The state to keep: written at once, or replacing an older snapshot that still waits.
    void keep(StoredData snapshot);
    // Appends the ended call's row to the call list and counts it for the month it began in.
    void logCall(const CallRecord &row);
    // Appends the closed month to the months file, with the number of calls that began in it.
    void closeMonth(const ClosedMonth &closed);

    // The exit's save: everything that waits is written, data in place of a waiting snapshot,
    // and the files that could not be saved are returned; calling it again tries them again. No
    // snapshot handed over before is written after it. Waits for the archive's thread.
    QList<SaveFailure> save(const StoredData &data);

    // The closed months, from memory, oldest first.
    const QList<MonthTotal> &months() const { return history_; }
    // Every call logged: the call list's rows once what waits is written, then the rows that
    // could not be written yet. Read on the calling thread.
    QList<CallRecord> calls();

    // Returns once nothing waits or is being written.
    void waitForIdle();

    // What to keep when the process is ended by exit() while the archive lives (Qt calls it when
    // the connection to the display breaks, and no destructor on the stack runs then): the
    // snapshot take() gives then is written, after what waits, before the process goes. Empty
    // for none; runs on the thread that calls exit().
    void keepAtExit(std::function<StoredData()> take);

signals:
    // After each write in the background (not the exit's): every file not saved as asked, empty
    // when all are.
    void failuresChanged(const QList<store::SaveFailure> &failures);

private:
    using Append = std::variant<CallRecord, ClosedMonth>;

    bool pending() const;
    void run();
    friend void finishAtExit(Archive *archive);
    void readAtStart();
    QList<SaveFailure> writeAll(const std::optional<StoredData> &snapshot,
                                const QList<Append> &appends);

    const QString directory_;
    FileSystem &fileSystem_;
    QList<MonthTotal> history_; // the window's copy, for the chart
    std::function<StoredData()> takeAtExit_;

    // Shared with the archive's thread.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<StoredData> waiting_;
    QList<Append> appends_;
    bool loadWanted_ = false;
    std::optional<std::pair<StoredData, QList<MonthTotal>>> loaded_;
    QStringList unreadable_;
    std::uint64_t handedOver_ = 0; // occasions handed over
    std::uint64_t written_ = 0;    // occasions written
    std::uint64_t exitOccasion_ = 0;
    QList<SaveFailure> lastFailures_;
    bool busy_ = false;
    bool stopping_ = false;

    // The archive's thread alone.
    DataFiles files_;
    CallList calls_;
    MonthHistory months_;
    std::optional<StoredData> latest_; // the newest snapshot, for the next try after a failure
    QList<SaveFailure> dataFailures_;
    QList<CallRecord> unwrittenRows_;
    QList<MonthTotal> unwrittenMonths_;
    std::map<std::pair<int, int>, int> callsPerMonth_;

    // A std::thread rather than a QThread: its join() is what ThreadSanitizer sees, so the
    // archive's own synchronisation can be checked apart from Qt's.
    std::thread thread_;
};

} // namespace store
