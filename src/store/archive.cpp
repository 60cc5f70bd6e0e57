#include "store/archive.h"

#include "store/csvfile.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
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

void enlist(Archive *archive)
{
    static const bool registered = std::atexit(finishLiveArchives) == 0;
    (void)registered;
    const std::lock_guard lock(liveMutex);
    live.push_back(archive);
}

void discharge(Archive *archive)
{
    const std::lock_guard lock(liveMutex);
    live.erase(std::remove(live.begin(), live.end(), archive), live.end());
}

std::pair<int, int> monthOf(const QDateTime &moment)
{
    return {moment.date().year(), moment.date().month()};
}

} // namespace

void finishAtExit(Archive *archive)
{
    if (archive->takeAtExit_)
        archive->keep(archive->takeAtExit_());
    archive->waitForIdle();
}

Archive::Archive(QString directory, FileSystem &fileSystem, QObject *parent)
    : QObject(parent), directory_(std::move(directory)), fileSystem_(fileSystem),
      files_(directory_), calls_(directory_), months_(directory_)
{
    thread_.reset(QThread::create([this] { run(); }));
    thread_->setObjectName(QStringLiteral("archive"));
    thread_->start();
    enlist(this);
}

Archive::~Archive()
{
    discharge(this);
    waitForIdle();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_->wait();
}

StoredData Archive::load()
{
    std::unique_lock lock(mutex_);
    loaded_.reset();
    loadWanted_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return loaded_.has_value(); });
    auto [data, history] = *std::exchange(loaded_, std::nullopt);
    history_ = std::move(history);
    return data;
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
    // The chart shows it at once; the number of calls is the archive thread's to count. A total
    // kept under a text that named no month has no bar.
    if (closed.month != 0)
        history_.append({closed.year, closed.month, closed.monatgeb, 0});
    {
        const std::lock_guard lock(mutex_);
        appends_.append(closed);
        ++handedOver_;
    }
    changed_.notify_all();
}

QList<SaveFailure> Archive::save(const StoredData &data)
{
    std::unique_lock lock(mutex_);
    // Newer than any snapshot still waiting, which is never written now.
    waiting_ = data;
    const std::uint64_t occasion = ++handedOver_;
    exitOccasion_ = occasion;
    changed_.notify_all();
    changed_.wait(lock, [&] { return written_ >= occasion; });
    return lastFailures_;
}

QList<CallRecord> Archive::calls()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_ && !pending(); });
    // The archive's thread waits for this lock before it takes new work.
    return calls_.records() + unwrittenRows_;
}

bool Archive::pending() const
{
    return waiting_.has_value() || !appends_.isEmpty() || loadWanted_;
}

void Archive::waitForIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_ && !pending(); });
}

void Archive::readAtStart()
{
    StoredData data = files_.load();
    QList<MonthTotal> history = months_.read();
    {
        const std::lock_guard lock(mutex_);
        unreadable_ = files_.unreadable();
        // The call list and the months file after the four, as the start-up notice names them.
        if (csv::isUnreadable(calls_.filePath()))
            unreadable_ << CallList::fileName;
        if (csv::isUnreadable(months_.filePath()))
            unreadable_ << MonthHistory::fileName;
        loaded_.emplace(std::move(data), std::move(history));
    }
    changed_.notify_all();
    // The window goes on meanwhile; a month closed now is counted after this.
    for (const CallRecord &record : calls_.records())
        ++callsPerMonth_[monthOf(record.beginn)];
}

QList<SaveFailure> Archive::writeAll(const std::optional<StoredData> &snapshot,
                                     const QList<Append> &appends)
{
    for (const Append &append : appends) {
        if (const auto *row = std::get_if<CallRecord>(&append)) {
            ++callsPerMonth_[monthOf(row->beginn)];
            unwrittenRows_.append(*row);
        } else {
            const auto &closed = std::get<ClosedMonth>(append);
            const auto calls = callsPerMonth_.find({closed.year, closed.month});
            unwrittenMonths_.append({closed.year, closed.month, closed.monatgeb,
                                     calls == callsPerMonth_.end() ? 0 : calls->second,
                                     closed.stored});
        }
    }
    // Rows that could not be written wait, in their order, for the next occasion.
    std::optional<SaveFailure> callsFailure;
    while (!unwrittenRows_.isEmpty() && !(callsFailure = calls_.append(unwrittenRows_.first())))
        unwrittenRows_.removeFirst();
    std::optional<SaveFailure> monthsFailure;
    while (!unwrittenMonths_.isEmpty() &&
           !(monthsFailure = months_.append(unwrittenMonths_.first())))
        unwrittenMonths_.removeFirst();

    if (snapshot)
        latest_ = snapshot;
    // The files that failed are tried again at every occasion, with the newest data.
    if (latest_ && (snapshot || !dataFailures_.isEmpty()))
        dataFailures_ = files_.save(*latest_, fileSystem_);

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
        changed_.wait(lock, [this] { return stopping_ || pending(); });
        if (!pending())
            return;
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
            lock.unlock();
            failures = writeAll(snapshot, appends);
            snapshot.reset();
            lock.lock();
            lastFailures_ = failures;
        }
        written_ = occasion;
        busy_ = false;
        changed_.notify_all();
        // The exit's save hands its failures back itself.
        if (writes && !forExit) {
            QMetaObject::invokeMethod(
                this, [this, failures] { emit failuresChanged(failures); }, Qt::QueuedConnection);
        }
    }
}

} // namespace store
