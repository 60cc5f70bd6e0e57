#include "store/archive.h"

#include "store/csvfile.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <pthread.h>
#include <vector>

namespace store {

namespace {

// The archives alive, for the end of the process by exit(): Qt calls it when the connection to
// the display breaks, and no destructor on the stack runs then.
std::mutex liveMutex;
std::vector<Archive *> live;

void finishLiveArchives()
{
    const std::lock_guard lock(liveMutex);
    for (Archive *archive : live)
        finishAtExit(archive);
}

// exit() first destroys the statics made after finishLiveArchives was registered, while the
// archives' threads may still be writing, and only then saves: what a write formats with (Qt's
// calendars and locales, the files' own tables) is made before it, so it outlives the save.
void prepareExitSave()
{
    CallRecord row;
    row.beginn = QDateTime(QDate(1996, 3, 6), QTime(10, 0));
    row.ende = row.beginn;
    row.zone = 1;
    (void)CallList::rowOf(row);
    (void)MonthHistory::rowOf({{1996, 3}, 0.0, 0});
    const StoredData data;
    (void)DataFiles::teldatBytes(data);
    (void)DataFiles::notizenBytes(data);
    (void)DataFiles::telbuchaBytes(data);
    (void)DataFiles::telbuchbBytes(data);
}

void enlist(Archive *archive)
{
    static const bool registered = (prepareExitSave(), std::atexit(finishLiveArchives) == 0);
    (void)registered;
    const std::lock_guard lock(liveMutex);
    live.push_back(archive);
}

void discharge(Archive *archive)
{
    const std::lock_guard lock(liveMutex);
    live.erase(std::remove(live.begin(), live.end(), archive), live.end());
}

// The call list is counted in parts of this size, so a write handed over waits for one part at
// most.
constexpr qint64 countPartBytes = 1024 * 1024;
// The notebook's stored form is made in parts of about this many characters, for the same reason.
constexpr qsizetype preparePartChars = 1024 * 1024;

// The written month's number of calls into the chart's months.
void countIn(QList<MonthTotal> &history, const MonthTotal &total)
{
    for (auto month = history.rbegin(); month != history.rend(); ++month) {
        if (month->month == total.month && csv::amount(month->dm) == csv::amount(total.dm)) {
            month->anrufe = total.anrufe;
            return;
        }
    }
}

} // namespace

void finishAtExit(Archive *archive)
{
    if (archive->takeAtExit_)
        archive->keep(archive->takeAtExit_());
    // The count is left unfinished: nothing of it is written, and no part of it runs on while
    // the process ends.
    {
        const std::lock_guard lock(archive->mutex_);
        archive->countStopped_ = true;
    }
    archive->waitForWrites();
}

Archive::Archive(QString directory, FileSystem &fileSystem, QObject *parent)
    : QObject(parent), directory_(std::move(directory)), fileSystem_(fileSystem),
      files_(directory_), calls_(directory_), months_(directory_)
{
    thread_ = std::thread([this] { run(); });
    pthread_setname_np(thread_.native_handle(), "archive");
    enlist(this);
}

Archive::~Archive()
{
    discharge(this);
    waitForWrites();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

StoredData Archive::load()
{
    std::unique_lock lock(mutex_);
    loaded_.reset();
    loadWanted_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return loaded_.has_value(); });
    return *std::exchange(loaded_, std::nullopt);
}

void Archive::keepAtExit(std::function<StoredData()> take)
{
    const std::lock_guard lock(liveMutex);
    takeAtExit_ = std::move(take);
}

QStringList Archive::unreadable() const
{
    const std::lock_guard lock(mutex_);
    return unreadable_;
}

void Archive::keep(StoredData snapshot)
{
    std::optional<StoredData> replaced;
    {
        const std::lock_guard lock(mutex_);
        replaced = std::exchange(waiting_, std::move(snapshot));
        ++handedOver_;
    }
    changed_.notify_all();
    // replaced, if any, is freed here, outside the lock.
}

void Archive::prepare(book::NotebookText notebook)
{
    std::optional<book::NotebookText> replaced;
    {
        const std::lock_guard lock(mutex_);
        replaced = std::exchange(toPrepare_, std::move(notebook));
    }
    changed_.notify_all();
}

void Archive::logCall(const CallRecord &row)
{
    {
        const std::lock_guard lock(mutex_);
        appends_.append(row);
        ++handedOver_;
    }
    changed_.notify_all();
}

void Archive::closeMonth(const ClosedMonth &closed)
{
    {
        const std::lock_guard lock(mutex_);
        // The chart shows it at once; the number of calls is the archive thread's to count, and
        // comes with the row written. A total kept under a text that named no month has no bar,
        // and a month closed again (its row was written before a crash) none of its own.
        const bool known = std::any_of(history_.cbegin(), history_.cend(), [&](const auto &m) {
            return m.month == closed.total.month &&
                   csv::amount(m.dm) == csv::amount(closed.total.dm);
        });
        if (closed.total.month.isValid() && !known)
            history_.append({closed.total.month, closed.total.dm, 0});
        appends_.append(closed);
        ++handedOver_;
    }
    changed_.notify_all();
}

QList<SaveFailure> Archive::save(const StoredData &data)
{
    beginExitSave(data);
    return exitSaveFailures();
}

void Archive::beginExitSave(StoredData data)
{
    std::optional<StoredData> replaced;
    {
        const std::lock_guard lock(mutex_);
        // Newer than any snapshot still waiting, which is never written now.
        replaced = std::exchange(waiting_, std::move(data));
        exitOccasion_ = ++handedOver_;
    }
    changed_.notify_all();
}

QList<SaveFailure> Archive::exitSaveFailures()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return written_ >= exitOccasion_; });
    return lastFailures_;
}

QList<CallRecord> Archive::calls()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_ && !pending(); });
    // The archive's thread waits for this lock before it takes new work.
    return calls_.records() + unwrittenRows_;
}

quint64 Archive::requestCalls()
{
    quint64 request = 0;
    {
        const std::lock_guard lock(mutex_);
        request = callsWanted_ = ++callRequests_;
    }
    changed_.notify_all();
    return request;
}

void Archive::tell(News news)
{
    bool first = false;
    {
        const std::lock_guard lock(newsMutex_);
        first = news_.isEmpty();
        news_.append(std::move(news));
    }
    // One call for all that gathers before it runs; by name, so the event carries no data.
    if (first)
        QMetaObject::invokeMethod(this, "deliverNews", Qt::QueuedConnection);
}

void Archive::deliverNews()
{
    // One at a time: a slot that runs a nested event loop sees what is told after, not before.
    for (;;) {
        News item;
        {
            const std::lock_guard lock(newsMutex_);
            if (news_.isEmpty())
                return;
            item = news_.takeFirst();
        }
        if (const auto *row = std::get_if<CallRecord>(&item))
            emit callLogged(*row);
        else if (const auto *month = std::get_if<MonthTotal>(&item))
            emit monthClosed(*month);
        else if (const auto *failures = std::get_if<QList<SaveFailure>>(&item))
            emit failuresChanged(*failures);
        else if (const auto *chunk = std::get_if<CallsChunk>(&item))
            emit callsRead(chunk->request, chunk->rows, chunk->read, chunk->total, chunk->skipped,
                           chunk->done);
    }
}

void Archive::handOverCalls(quint64 request)
{
    CallListRead read = calls_.read();
    const qsizetype skipped = read.skippedRows;
    QList<CallRecord> rows = std::move(read.records) + unwrittenRows_;
    // Chunks small enough that the window paints and answers between two of them.
    constexpr qsizetype chunk = 2000;
    const qsizetype total = rows.size();
    qsizetype from = 0;
    do {
        QList<CallRecord> part = rows.mid(from, chunk);
        from += part.size();
        const bool done = from >= total;
        tell(CallsChunk{request, std::move(part), from, total, skipped, done});
    } while (from < total);
}

bool Archive::pending() const
{
    return waiting_.has_value() || !appends_.isEmpty() || loadWanted_ || callsWanted_ != 0;
}

std::optional<CallCount> Archive::callCount() const
{
    const std::lock_guard lock(mutex_);
    return callCount_;
}

QList<MonthTotal> Archive::months() const
{
    const std::lock_guard lock(mutex_);
    return history_;
}

void Archive::waitForIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] {
        return !busy_ && !pending() &&
               (countStopped_ || (!counting_ && !toPrepare_ && !preparing_));
    });
}

void Archive::waitForWrites()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_ && !pending(); });
}

void Archive::readAtStart()
{
    StoredData data = files_.load(fileSystem_);
    QList<MonthTotal> history = months_.read();
    {
        const std::lock_guard lock(mutex_);
        unreadable_ = files_.unreadable();
        // The call list and the months file after the four, as the start-up notice names them.
        if (csv::isUnreadable(calls_.filePath(), fileSystem_))
            unreadable_ << CallList::fileName;
        if (csv::isUnreadable(months_.filePath(), fileSystem_))
            unreadable_ << MonthHistory::fileName;
        loaded_.emplace(std::move(data));
        history_ = std::move(history);
        // The list as far as it reaches now; the rows appended from here on are counted as they
        // are handed over.
        counter_ = std::make_unique<CallCounter>(calls_.filePath());
        counting_ = true;
        callCount_.reset();
        callsPerMonth_.clear();
        for (const CallRecord &row : unwrittenRows_)
            ++callsPerMonth_[format::Month::of(row.beginn.date())];
    }
    changed_.notify_all();
}

void Archive::countPart(qint64 bytes)
{
    if (!counter_ || !counter_->step(bytes))
        return;
    for (const auto &[month, calls] : counter_->result().perMonth)
        callsPerMonth_[month] += calls;
    {
        const std::lock_guard lock(mutex_);
        callCount_ = counter_->result();
        counting_ = false;
    }
    counter_.reset();
    changed_.notify_all();
}

QList<SaveFailure> Archive::writeAll(const std::optional<StoredData> &snapshot,
                                     const QList<Append> &appends, QList<MonthTotal> &monthsWritten)
{
    QList<std::variant<CallRecord, MonthTotal>> told;
    // A month's row gives the number of calls that began in it: the count is finished first.
    const bool closesMonth = std::any_of(appends.cbegin(), appends.cend(), [](const Append &a) {
        return std::holds_alternative<ClosedMonth>(a);
    });
    if (closesMonth) {
        while (counter_)
            countPart(std::numeric_limits<qint64>::max());
    }
    for (const Append &append : appends) {
        if (const auto *row = std::get_if<CallRecord>(&append)) {
            ++callsPerMonth_[format::Month::of(row->beginn.date())];
            unwrittenRows_.append(*row);
            told.append(*row);
        } else {
            const auto &closed = std::get<ClosedMonth>(append);
            const auto calls = callsPerMonth_.find(closed.total.month);
            int anrufe = calls == callsPerMonth_.end() ? 0 : calls->second;
            // A call that ran at the change belongs to the month it began in; its row comes later.
            if (closed.runningCall &&
                format::Month::of(closed.runningCall->date()) == closed.total.month)
                ++anrufe;
            unwrittenMonths_.append(
                {closed.total.month, closed.total.dm, anrufe, closed.total.stored});
            // A month whose row is there already (closed again after a crash) is no news.
            if (!months_.holds(unwrittenMonths_.last()))
                told.append(unwrittenMonths_.last());
        }
    }
    // Rows that could not be written wait, in their order, for the next occasion.
    std::optional<SaveFailure> callsFailure;
    while (!unwrittenRows_.isEmpty() &&
           !(callsFailure = calls_.append(unwrittenRows_.first(), fileSystem_)))
        unwrittenRows_.removeFirst();
    // A month's row is written once: a month closed again, because the state file still named it
    // after a crash or could not be written, finds its row there.
    std::optional<SaveFailure> monthsFailure;
    while (!unwrittenMonths_.isEmpty()) {
        const MonthTotal &total = unwrittenMonths_.first();
        if (!months_.holds(total) && (monthsFailure = months_.append(total, fileSystem_)))
            break;
        monthsWritten.append(unwrittenMonths_.takeFirst());
    }

    if (snapshot)
        latest_ = snapshot;
    // The files that failed are tried again at every occasion, with the newest data.
    if (latest_ && (snapshot || !dataFailures_.isEmpty()))
        dataFailures_ = files_.save(*latest_, fileSystem_);

    // Told on the thread the archive lives on, written or kept for the next try.
    for (auto &item : told) {
        if (auto *row = std::get_if<CallRecord>(&item))
            tell(std::move(*row));
        else
            tell(std::get<MonthTotal>(std::move(item)));
    }

    QList<SaveFailure> failures = dataFailures_;
    for (const auto &failure : {callsFailure, monthsFailure}) {
        if (failure)
            failures.append(*failure);
    }
    return failures;
}

void Archive::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] {
            return stopping_ || pending() ||
                   (!countStopped_ && (counting_ || toPrepare_ || preparing_));
        });
        if (!pending()) {
            // An end leaves the count and the preparation unfinished; otherwise the next part of
            // the preparation or the count, then a look for writes.
            if (stopping_)
                return;
            if (countStopped_)
                continue;
            if (toPrepare_) {
                preparing_ = std::exchange(toPrepare_, std::nullopt);
                files_.beginPreparing();
            }
            if (preparing_) {
                lock.unlock();
                const bool prepared = files_.prepareNotebook(*preparing_, preparePartChars);
                lock.lock();
                if (prepared)
                    preparing_.reset();
                if (!preparing_ && !toPrepare_)
                    changed_.notify_all();
                continue;
            }
            if (!counting_)
                continue;
            lock.unlock();
            countPart(countPartBytes);
            lock.lock();
            continue;
        }
        busy_ = true;
        if (std::exchange(loadWanted_, false)) {
            lock.unlock();
            readAtStart();
            lock.lock();
        }
        std::optional<StoredData> snapshot = std::exchange(waiting_, std::nullopt);
        const QList<Append> appends = std::exchange(appends_, {});
        const std::uint64_t occasion = handedOver_;
        const bool forExit = exitOccasion_ > written_ && exitOccasion_ <= occasion;
        QList<SaveFailure> failures;
        const bool writes = snapshot || !appends.isEmpty();
        if (writes) {
            QList<MonthTotal> monthsWritten;
            lock.unlock();
            failures = writeAll(snapshot, appends, monthsWritten);
            snapshot.reset();
            lock.lock();
            lastFailures_ = failures;
            for (const MonthTotal &total : monthsWritten)
                countIn(history_, total);
        }
        if (const quint64 request = std::exchange(callsWanted_, 0)) {
            lock.unlock();
            handOverCalls(request);
            lock.lock();
        }
        written_ = occasion;
        busy_ = false;
        changed_.notify_all();
        // The exit's save hands its failures back itself.
        if (writes && !forExit) {
            tell(failures);
        }
    }
}

} // namespace store
