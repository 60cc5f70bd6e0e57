#pragma once

#include "store/calllist.h"
#include "store/datafiles.h"
#include "store/filesystem.h"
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
// saved. The months are read once, by load(), and kept in memory; the calls of the call list are
// counted by month right after, a part at a time between the writes, so that no write waits for
// the count (only a month's row, which needs it).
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
    // The notebook as it stands, so that its stored form is made while nothing else is to do:
    // a save then only writes it, the exit's too. Replaces one handed over before.
    void prepare(book::NotebookText notebook);
    // Appends the ended call's row to the call list and counts it for the month it began in.
    void logCall(const CallRecord &row);
    // Appends the closed month to the months file, with the number of calls that began in it:
    // those logged, and the call that still ran at the change (closed.runningCall), if it began
    // in it.
    void closeMonth(const ClosedMonth &closed);

    // The exit's save: everything that waits is written, data in place of a waiting snapshot,
    // and the files that could not be saved are returned; calling it again tries them again. No
    // snapshot handed over before is written after it. Waits for the archive's thread.
    QList<SaveFailure> save(const StoredData &data);
    // The same save in two steps, so that the caller can do other work while it is written:
    // beginExitSave() hands it over, exitSaveFailures() waits for it and returns what failed.
    void beginExitSave(StoredData data);
    QList<SaveFailure> exitSaveFailures();

    // The closed months, from memory, oldest first; a month closed in this run with its number of
    // calls once its row is written.
    QList<MonthTotal> months() const;
    // The start-up count of the call list once it is finished: the calls per month it held
    // then, and how many of its rows are no whole call, with its path; nullopt before.
    std::optional<CallCount> callCount() const;
    // Every call logged: the call list's rows once what waits is written, then the rows that
    // could not be written yet. Read on the calling thread.
    QList<CallRecord> calls();
    // The same rows without waiting: the archive's thread reads them after what waits is
    // written and hands them to this object's thread by callsRead, in chunks, the last with done.
    // Returns the request's number, which its chunks carry.
    quint64 requestCalls();

    // Returns once nothing waits or is being written, the call list is counted and the notebook
    // handed to prepare() is prepared.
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
    // Rows asked for by requestCalls(), in their order: read of total so far; skipped, the rows
    // of the list that are no whole call and were left out.
    void callsRead(quint64 request, const QList<store::CallRecord> &chunk, qsizetype read,
                   qsizetype total, qsizetype skipped, bool done);
    // A call's row and a closed month (with its number of calls) once the archive's thread has
    // written them or kept them for the next try (a month whose row was there already is not
    // told again); on the thread the archive lives on, in their order.
    void callLogged(const store::CallRecord &row);
    void monthClosed(const store::MonthTotal &month);

private slots:
    // On the thread the archive lives on: emits what the archive's thread has told, in order.
    void deliverNews();

private:
    using Append = std::variant<CallRecord, ClosedMonth>;
    struct CallsChunk
    {
        quint64 request;
        QList<CallRecord> rows;
        qsizetype read, total, skipped;
        bool done;
    };
    using News = std::variant<CallRecord, MonthTotal, QList<SaveFailure>, CallsChunk>;
    // From the archive's thread: queued for deliverNews().
    void tell(News news);

    bool pending() const;
    void waitForWrites();
    void run();
    void countPart(qint64 bytes);
    friend void finishAtExit(Archive *archive);
    void readAtStart();
    void handOverCalls(quint64 request);
    QList<SaveFailure> writeAll(const std::optional<StoredData> &snapshot,
                                const QList<Append> &appends, QList<MonthTotal> &monthsWritten);

    const QString directory_;
    FileSystem &fileSystem_;
    std::function<StoredData()> takeAtExit_;

    // Shared with the archive's thread.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<StoredData> waiting_;
    QList<Append> appends_;
    bool loadWanted_ = false;
    std::optional<StoredData> loaded_;
    QList<MonthTotal> history_; // for the chart
    bool counting_ = false;     // the call list's count is not finished
    std::optional<CallCount> callCount_;
    bool countStopped_ = false; // the process ends: no further part of the count or preparation
    std::optional<book::NotebookText> toPrepare_;
    quint64 callsWanted_ = 0; // the newest request not yet handed over, 0 for none
    quint64 callRequests_ = 0;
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
    std::map<format::Month, int> callsPerMonth_;
    std::unique_ptr<CallCounter> counter_;
    std::optional<book::NotebookText> preparing_; // set and reset under mutex_

    // What the archive's thread has told and the archive's own thread not yet emitted. The news
    // travel under this lock, which ThreadSanitizer sees, not inside Qt's event queue, which
    // carries only the call of deliverNews().
    std::mutex newsMutex_;
    QList<News> news_;

    // A std::thread rather than a QThread: its join() is what ThreadSanitizer sees, so the
    // archive's own synchronisation can be checked apart from Qt's.
    std::thread thread_;
};

} // namespace store
