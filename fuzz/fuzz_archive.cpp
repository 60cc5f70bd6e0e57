// Drives the Archive through real files on a file system that fails. The input puts the six
// files and what a save cut off leaves behind (temporaries, the commit record), chooses one call
// of the data files' writes to fail (once, from then on, as a kill, or writing only half) and a
// file size limit, and hands the archive snapshots, ended calls, closed months and exit saves.
// Whatever fails: the four files load as old or new (the notebook on its own, the phone book's
// three files as one set), every failure is named with a reason in German, an occasion that
// reports no failure has written everything, and once the file system mends the next save writes
// it all, the rows of the call list and the months file in their order. Around it: the lock, the
// failure notice and the texts of the reports.
//
// The input is read with FuzzedDataProvider.

#include "account/monthaccount.h"
#include "account/monthbar.h"
#include "fuzzcheck.h"

#include "store/archive.h"
#include "store/csvfile.h"
#include "store/datadirectory.h"
#include "store/failurenotice.h"
#include "store/fileerror.h"
#include "store/instancelock.h"

#include <QCoreApplication>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <unistd.h>

using fuzz::require;
using store::StoredData;

namespace {

QString text(FuzzedDataProvider &input, size_t maxLength)
{
    const std::string bytes = input.ConsumeRandomLengthString(maxLength);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QByteArray bytes(FuzzedDataProvider &input, size_t maxLength)
{
    const std::string bytes = input.ConsumeRandomLengthString(maxLength);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// Fails one kind of call of the data files' writes, counted from when it is armed.
class FailingFileSystem : public store::FileSystem
{
public:
    enum class Call
    {
        open,
        write,
        fsync,
        fstat,
        close,
        rename,
        unlink,
        read, // read and pread
        ftruncate,
        lstat
    };
    enum class Mode
    {
        once,       // the n-th call fails
        fromThenOn, // the n-th call and every one after it
        kill,       // the n-th and every call after it of any kind do nothing, as if killed
        shortWrite  // the n-th write writes half and says it wrote all
    };

    Call call = Call::write;
    Mode mode = Mode::once;
    int nth = 1;
    int error = EIO;
    std::atomic<bool> armed = false;
    std::atomic<bool> fired = false;

    bool killed() const { return dead_; }
    void mend()
    {
        armed = false;
        dead_ = false;
    }

    int open(const QString &path, int flags, mode_t mode) override
    {
        if (fails(Call::open))
            return failure();
        return FileSystem::open(path, flags, mode);
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        if (fails(Call::write)) {
            if (mode != Mode::shortWrite)
                return failure();
            FileSystem::write(fd, data, size / 2);
            return ssize_t(size);
        }
        return FileSystem::write(fd, data, size);
    }
    int fsync(int fd) override
    {
        if (fails(Call::fsync))
            return failure();
        return FileSystem::fsync(fd);
    }
    int fstat(int fd, struct stat *status) override
    {
        if (fails(Call::fstat))
            return failure();
        return FileSystem::fstat(fd, status);
    }
    int close(int fd) override
    {
        // The descriptor goes in any case, as the system's close() and a kill both do.
        const int result = FileSystem::close(fd);
        if (fails(Call::close))
            return failure();
        return result;
    }
    int rename(const QString &from, const QString &to) override
    {
        if (fails(Call::rename))
            return failure();
        return FileSystem::rename(from, to);
    }
    int unlink(const QString &path) override
    {
        if (fails(Call::unlink))
            return failure();
        return FileSystem::unlink(path);
    }
    ssize_t read(int fd, char *data, size_t size) override
    {
        if (fails(Call::read))
            return failure();
        return FileSystem::read(fd, data, size);
    }
    ssize_t pread(int fd, char *data, size_t size, off_t offset) override
    {
        if (fails(Call::read))
            return failure();
        return FileSystem::pread(fd, data, size, offset);
    }
    int ftruncate(int fd, off_t size) override
    {
        if (fails(Call::ftruncate))
            return failure();
        return FileSystem::ftruncate(fd, size);
    }
    int lstat(const QString &path, struct stat *status) override
    {
        if (fails(Call::lstat))
            return failure();
        return FileSystem::lstat(path, status);
    }

private:
    bool fails(Call kind)
    {
        if (std::getenv("FUZZ_VERBOSE"))
            std::fprintf(stderr, "call %d%s\n", int(kind), dead_ ? " (dead)" : "");
        if (dead_)
            return true;
        if (!armed || kind != call)
            return false;
        ++count_;
        if (count_ < nth || (count_ > nth && mode != Mode::fromThenOn))
            return false;
        fired = true;
        if (mode == Mode::kill)
            dead_ = true;
        return true;
    }
    int failure() const
    {
        errno = dead_ ? EIO : error;
        return -1;
    }

    std::atomic<bool> dead_ = false;
    int count_ = 0;
};

const QStringList &sixFiles()
{
    static const QStringList names = store::DataFiles::fileNames()
                                     << store::CallList::fileName << store::MonthHistory::fileName;
    return names;
}

// What a load of the files written from data gives.
StoredData readBack(const StoredData &data)
{
    const QHash<QString, QByteArray> files{
        {store::DataFiles::notizen, store::DataFiles::notizenBytes(data)},
        {store::DataFiles::teldat, store::DataFiles::teldatBytes(data)},
        {store::DataFiles::telbucha, store::DataFiles::telbuchaBytes(data)},
        {store::DataFiles::telbuchb, store::DataFiles::telbuchbBytes(data)},
    };
    return store::DataFiles::parse([&](const QString &name) { return files.value(name); });
}

bool sameSet(const StoredData &a, const StoredData &b)
{
    return a.buchletzt == b.buchletzt && a.buchnamen == b.buchnamen &&
           a.buchnummern == b.buchnummern && a.monat == b.monat && a.monatgeb == b.monatgeb;
}

// The files as a fresh start finds them: each file old or new, the book's three as one set.
void checkOldOrNew(const StoredData &loaded, const QList<StoredData> &candidates)
{
    if (std::getenv("FUZZ_VERBOSE")) {
        const auto show = [](const char *what, const StoredData &d) {
            std::fprintf(stderr, "%s: %d [%s] [%s] monat '%s' %g\n", what, d.buchletzt,
                         qPrintable(d.buchnamen.join(u'|')), qPrintable(d.buchnummern.join(u'|')),
                         qPrintable(d.monat), d.monatgeb);
        };
        show("loaded", loaded);
        for (const StoredData &c : candidates)
            show("candidate", c);
    }
    require(std::any_of(candidates.cbegin(), candidates.cend(),
                        [&](const StoredData &c) { return c.notiztext == loaded.notiztext; }),
            "the notebook is neither old nor new");
    require(std::any_of(candidates.cbegin(), candidates.cend(),
                        [&](const StoredData &c) { return sameSet(c, loaded); }),
            "the phone book's files are not one set");
}

// A copy of the directory, so that a load there can make good what it finds without touching the
// files the archive works on.
QString copyOf(const QString &directory)
{
    const QString copy = QDir(fuzz::workDirectory()).filePath(QStringLiteral("kopie"));
    require(QDir(copy).removeRecursively() && QDir().mkpath(copy), "no copy of the directory");
    const QDir from(directory);
    for (const QString &name : from.entryList(QDir::Files | QDir::Hidden))
        fuzz::put(QDir(copy).filePath(name), fuzz::bytesOf(from.filePath(name)));
    return copy;
}

// rows begins with prefix and goes on with the first of more, in order.
bool inOrder(const QStringList &rows, const QStringList &prefix, const QStringList &more)
{
    if (rows.size() < prefix.size() || rows.size() > prefix.size() + more.size())
        return false;
    return rows == prefix + more.first(rows.size() - prefix.size());
}

void checkFailures(const QList<store::SaveFailure> &failures, int injected)
{
    for (const store::SaveFailure &failure : failures) {
        require(sixFiles().contains(failure.fileName), "a failure names no file of the archive");
        require(fuzz::soundReason(failure), "a failure gives no reason in German");
        if (std::getenv("FUZZ_VERBOSE"))
            std::fprintf(stderr, "%s: %s\n", qPrintable(failure.fileName),
                         qPrintable(failure.reason));
        if (failure.reason.contains(QStringLiteral("Unbekannter")))
            require(failure.reason.contains(store::errorText(injected)),
                    "a failure names an error nobody caused");
    }
    const QString report = store::failureReport(failures);
    const QString note = store::autosaveFailureNote(failures);
    for (const store::SaveFailure &failure : failures) {
        const QString line = failure.fileName + QStringLiteral(": ") + failure.reason;
        require(report.contains(line) && note.contains(line), "a report leaves out a failure");
    }
}

store::CallRecord callOf(FuzzedDataProvider &input)
{
    store::CallRecord record;
    record.beginn = QDateTime::fromSecsSinceEpoch(
        input.ConsumeIntegralInRange<qint64>(820450800, 4102358400)); // 1996 to 2099
    record.dauerS = input.ConsumeIntegralInRange(0, 100000);
    record.ende = record.beginn.addSecs(record.dauerS);
    record.zone = input.ConsumeIntegralInRange(1, 5);
    record.land = text(input, 20);
    record.vorwahl = text(input, 10);
    record.einheiten = input.ConsumeIntegralInRange(0, 10000);
    record.sekundenJeEinheit = input.ConsumeIntegralInRange(1, 720);
    record.kostenDm = input.ConsumeIntegralInRange(0, 100000) / 100.0;
    record.name = text(input, 20);
    record.nummer = text(input, 20);
    return record;
}

// The files of a start: each as the input gives it, with what a cut-off save may have left.
void putFiles(FuzzedDataProvider &input, const QString &directory)
{
    const QDir dir(directory);
    for (const QString &name : sixFiles()) {
        if (!input.ConsumeBool())
            continue;
        fuzz::put(dir.filePath(name), bytes(input, name.endsWith(u".csv") ? 1024 : 512));
    }
    for (const QString &name : store::DataFiles::fileNames()) {
        // Leftovers as earlier versions named them, and as this one does.
        if (input.ConsumeIntegralInRange(0, 3) == 0)
            fuzz::put(dir.filePath(name + QStringLiteral(".neu")), bytes(input, 256));
        if (input.ConsumeIntegralInRange(0, 3) == 0)
            fuzz::put(
                dir.filePath(store::DataFiles::temporaryPrefix(name) + QStringLiteral("Fz0001")),
                bytes(input, 256));
    }
    if (input.ConsumeIntegralInRange(0, 3) == 0) {
        QByteArray record;
        for (const QString &name : store::DataFiles::fileNames()) {
            if (input.ConsumeBool())
                record += name.toUtf8() + "\r\n";
        }
        if (input.ConsumeBool())
            record += "fertig\r\n";
        fuzz::put(dir.filePath(store::DataFiles::commitRecord), record + bytes(input, 16));
    }
}

void checkLock(const QString &directory)
{
    std::optional<store::InstanceLock> first(std::in_place, directory);
    require(first->acquire() && first->isHeld() && first->acquire(), "the lock was not taken");
    store::InstanceLock second(directory);
    require(!second.acquire() && second.heldByAnother() && !second.isHeld(),
            "a second copy took the lock");
    first.reset();
    require(second.acquire() && second.isHeld(), "the lock was not given up");
}

// The failure notice as a model says it: once per run of failures, a minute after it began.
void checkNotice(FuzzedDataProvider &input)
{
    store::FailureNotice notice;
    qint64 now = 0;
    std::optional<qint64> since;
    bool told = false;
    const int saves = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < saves; ++i) {
        now += input.ConsumeIntegralInRange(0, 90000);
        QList<store::SaveFailure> failures;
        if (input.ConsumeBool())
            failures.append({store::DataFiles::teldat, store::errorText(ENOSPC)});
        bool expected = false;
        if (failures.isEmpty()) {
            since.reset();
            told = false;
        } else {
            if (!since)
                since = now;
            expected = !told && now - *since >= store::FailureNotice::patienceMs;
            told = told || expected;
        }
        require(notice.record(failures, now) == expected, "the notice came at another time");
    }
}

void checkTexts(FuzzedDataProvider &input)
{
    const int error = input.ConsumeIntegral<int>();
    require(!store::errorText(error).isEmpty(), "an error without a text");
    QStringList unreadable;
    for (const QString &name : store::DataFiles::fileNames()) {
        if (input.ConsumeBool())
            unreadable << name;
    }
    const QString report = store::unreadableReport(unreadable);
    require(report.isEmpty() == unreadable.isEmpty(), "the unreadable files' note is amiss");
    for (const QString &name : unreadable)
        require(report.contains(name), "the unreadable files' note leaves out a file");
    require(unreadable.size() < 2 || report.startsWith(QStringLiteral("Die Dateien ")),
            "the note on several files speaks of one");
}

// The paths no save can go to, each said as it is. Run once: the input changes nothing here.
void checkDirectoryProblems()
{
    const QDir work(fuzz::workDirectory());
    const QString plain = work.filePath(QStringLiteral("plain"));
    fuzz::put(plain, QByteArrayLiteral("x"));
    require(store::directoryProblem(fuzz::workDirectory()).isEmpty(), "a sound directory blamed");
    require(store::directoryProblem(plain).endsWith(QStringLiteral(" ist kein Verzeichnis")),
            "a file in the directory's place not named");
    require(store::directoryProblem(plain + QStringLiteral("/a/b"))
                .contains(QStringLiteral(", denn %1 ist kein Verzeichnis").arg(plain)),
            "a file in the way not named");
    require(store::directoryProblem(work.filePath(QStringLiteral("new/a")))
                .endsWith(QStringLiteral("kann nicht angelegt werden")),
            "a missing directory not named");
    require(!store::makeDirectory(plain + QStringLiteral("/a")), "a directory made under a file");

    StoredData data;
    data.notiztext = QStringLiteral("Notiz\r\n");
    data.buchletzt = 0;
    data.buchnamen = QStringList{QStringLiteral("Meyer")};
    data.buchnummern = QStringList{QStringLiteral("0221 123")};
    store::DataFiles nowhere(plain);
    const QList<store::SaveFailure> failures = nowhere.save(data);
    require(failures.size() == 4, "a save into a file did not fail for every file");
    for (const store::SaveFailure &failure : failures)
        require(fuzz::soundReason(failure) && failure.reason.contains(u"ist kein Verzeichnis"),
                "a save into a file names another reason");

    // A directory in the place of one of the book's files: the other two wait with it.
    const QString blocked = work.filePath(QStringLiteral("blocked"));
    require(QDir().mkpath(blocked + u'/' + store::DataFiles::telbuchb), "mkdir failed");
    store::DataFiles files(blocked);
    const QList<store::SaveFailure> set = files.save(data);
    require(set.size() == 3 && set.at(2).fileName == store::DataFiles::telbuchb &&
                set.at(2).reason.endsWith(store::errorText(EISDIR)) &&
                set.at(0).reason.contains(store::DataFiles::telbuchb),
            "a directory in the book's place is reported otherwise");
    require(fuzz::bytesOf(blocked + u'/' + store::DataFiles::notizen) ==
                store::DataFiles::notizenBytes(data),
            "the notebook waited for the phone book");
    require(!QFileInfo::exists(blocked + u'/' + store::DataFiles::teldat),
            "a file of the book was replaced alone");
    require(!store::DataFiles::defaultDirectory().isEmpty(), "no default directory");
    require(store::DataFiles::bookSet() ==
                QStringList({store::DataFiles::teldat, store::DataFiles::telbucha,
                             store::DataFiles::telbuchb}),
            "the book's set is another");
    // What the file system here never says, named all the same.
    for (const int error : {ENAMETOOLONG, ENOMEM, ELOOP, EXDEV})
        require(!store::errorText(error).contains(u"Unbekannter"), "a known error unnamed");
    fuzz::clear(fuzz::workDirectory());
}

QCoreApplication *application = nullptr;

// A month's row is written once: a month closed again with the total of a row the file holds
// adds none.
void closeOnce(QList<store::MonthTotal> &closed, const QList<store::MonthTotal> &initial,
               const store::MonthTotal &total)
{
    const auto same = [&](const store::MonthTotal &month) {
        return month.month == total.month &&
               store::csv::amount(month.dm) == store::csv::amount(total.dm);
    };
    if (std::none_of(initial.cbegin(), initial.cend(), same) &&
        std::none_of(closed.cbegin(), closed.cend(), same))
        closed.append(total);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    fuzz::originalLimit();
    application = new QCoreApplication(*argc, *argv);
    checkDirectoryProblems();
    // An archive alive at the process's end writes what it is told to keep at exit.
    static QTemporaryDir atExit;
    require(atExit.isValid(), "no temporary directory");
    auto *lasting = new store::Archive(atExit.path());
    lasting->load();
    lasting->keepAtExit([] {
        StoredData data;
        data.notiztext = QStringLiteral("Ende\r\n");
        return data;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    fuzz::clear(fuzz::workDirectory());
    const QString directory = QDir(fuzz::workDirectory()).filePath(QStringLiteral("daten"));
    require(store::makeDirectory(directory), "no data directory");
    putFiles(input, directory);

    FailingFileSystem fileSystem;
    using Call = FailingFileSystem::Call;
    using Mode = FailingFileSystem::Mode;
    fileSystem.call = input.PickValueInArray({Call::open, Call::write, Call::fsync, Call::fstat,
                                              Call::close, Call::rename, Call::unlink, Call::read,
                                              Call::ftruncate, Call::lstat});
    fileSystem.mode =
        input.PickValueInArray({Mode::once, Mode::fromThenOn, Mode::kill, Mode::shortWrite});
    if (fileSystem.mode == Mode::shortWrite)
        fileSystem.call = Call::write;
    fileSystem.nth = input.ConsumeIntegralInRange(1, 40);
    fileSystem.error = input.PickValueInArray({ENOSPC, EDQUOT, EFBIG, EACCES, EROFS, EIO, ENOENT,
                                               EISDIR, EMFILE, EBUSY, EINTR, EINVAL, ECONNRESET});
    // The system tries an interrupted write again; it is never interrupted for good.
    if (fileSystem.error == EINTR && fileSystem.mode == Mode::fromThenOn)
        fileSystem.mode = Mode::once;
    const int armAt = input.ConsumeIntegralInRange(0, 12);
    if (std::getenv("FUZZ_VERBOSE"))
        std::fprintf(stderr, "fault: call %d mode %d nth %d errno %d from step %d\n",
                     int(fileSystem.call), int(fileSystem.mode), fileSystem.nth, fileSystem.error,
                     armAt);

    std::optional<store::Archive> archive(std::in_place, directory, fileSystem);
    QList<QList<store::SaveFailure>> reports;
    QObject::connect(&*archive, &store::Archive::failuresChanged,
                     [&](const QList<store::SaveFailure> &failures) { reports.append(failures); });
    const auto settle = [&] {
        archive->waitForIdle();
        QCoreApplication::sendPostedEvents();
    };

    const StoredData initial = archive->load();
    require(archive->unreadable().isEmpty(), "a regular file could not be read");
    const QList<store::CallRecord> initialCalls = store::CallList(directory).records();
    const QList<store::MonthTotal> initialMonths = store::MonthHistory(directory).read();
    std::map<format::Month, int> callsPerMonth;
    for (const store::CallRecord &record : initialCalls)
        ++callsPerMonth[format::Month::of(record.beginn.date())];

    QList<StoredData> candidates{initial};
    StoredData latest = initial;
    QList<store::CallRecord> logged;
    QList<store::MonthTotal> closed;
    // Totals of a stored text that named no month: rows of the file, never months of the history.
    QList<store::MonthTotal> closedUnderText;
    archive->keepAtExit([&] { return latest; });
    const auto hand = [&](const StoredData &snapshot, bool atExit) {
        candidates.append(readBack(snapshot));
        latest = snapshot;
        if (!atExit) {
            archive->keep(snapshot);
            return;
        }
        settle();
        reports.append(archive->save(snapshot));
    };

    const int steps = input.ConsumeIntegralInRange(1, 12);
    for (int step = 0; step < steps; ++step) {
        if (step == armAt)
            fileSystem.armed = true;
        StoredData next = latest;
        switch (input.ConsumeIntegralInRange(0, 9)) {
        case 0:
            next.notiztext = text(input, 200);
            hand(next, false);
            break;
        case 1:
            if (next.buchletzt < store::DataFiles::maxBuchletzt) {
                ++next.buchletzt;
                next.buchnamen.append(text(input, 20));
                next.buchnummern.append(text(input, 20));
            }
            hand(next, false);
            break;
        case 2:
            if (next.buchletzt >= 0) {
                const int i = input.ConsumeIntegralInRange(0, next.buchletzt);
                next.buchnamen.removeAt(i);
                next.buchnummern.removeAt(i);
                --next.buchletzt;
            }
            hand(next, false);
            break;
        case 3:
            next.monatgeb = input.ConsumeIntegralInRange(0, 1000000) / 100.0;
            hand(next, input.ConsumeIntegralInRange(0, 3) == 0);
            break;
        case 4: {
            const store::CallRecord record = callOf(input);
            logged.append(record);
            ++callsPerMonth[format::Month::of(record.beginn.date())];
            archive->logCall(record);
            break;
        }
        case 5: {
            // A start in a new month: the old one is closed, then the account starts over.
            const QDate today = QDate(1996, 1, 1).addDays(input.ConsumeIntegralInRange(0, 40000));
            const auto closing = account::closingMonth(next.monat, next.monatgeb, today);
            if (closing) {
                archive->closeMonth(*closing);
                const store::MonthTotal &total = closing->total;
                if (total.month.month == 0)
                    closedUnderText.append({{}, total.dm, 0, total.stored});
                else
                    closeOnce(closed, initialMonths,
                              {total.month, total.dm, callsPerMonth[total.month]});
            }
            account::monthCheck(next.monat, next.monatgeb, today);
            require(account::sinceDateText(next.monat, today).startsWith(u"1."),
                    "the account's first day has another form");
            const QList<account::MonthBar> bars =
                account::chartMonths(archive->months(), next.monatgeb, today);
            require(!bars.isEmpty() && bars.last().current, "the chart lost the month running");
            hand(next, false);
            break;
        }
        case 6:
            next.monat = text(input, 4);
            hand(next, true);
            break;
        case 7:
            fuzz::limitFileSize(input.ConsumeIntegralInRange<rlim_t>(0, 2048));
            break;
        case 8:
            fuzz::liftFileSizeLimit();
            break;
        case 9:
            settle();
            break;
        }
    }
    settle();
    fuzz::liftFileSizeLimit();
    for (const QList<store::SaveFailure> &failures : reports)
        checkFailures(failures, fileSystem.error);
    // An occasion that reports nothing has written everything.
    const bool killed = fileSystem.killed();
    const bool told = !reports.isEmpty() && !reports.last().isEmpty();
    if (!killed && !told && !reports.isEmpty()) {
        const QString copy = copyOf(directory);
        require(store::DataFiles(copy).load() == readBack(latest),
                "no failure was reported, but the files do not hold the last data");
    }
    const QStringList callRows = fuzz::rowsOf(store::CallList(directory).records());
    const QStringList monthRows = fuzz::rowsOf(store::MonthHistory(directory).read());
    require(inOrder(callRows, fuzz::rowsOf(initialCalls), fuzz::rowsOf(logged)),
            "the call list lost, doubled or reordered a row");
    require(inOrder(monthRows, fuzz::rowsOf(initialMonths), fuzz::rowsOf(closed)),
            "the months file lost, doubled or reordered a row");
    if (!killed && !told && !reports.isEmpty())
        require(callRows.size() == initialCalls.size() + logged.size() &&
                    monthRows.size() == initialMonths.size() + closed.size(),
                "no failure was reported, but rows are missing");
    if (!killed) {
        // Asked for its calls, the archive gives every call logged, written or still waiting.
        require(fuzz::rowsOf(archive->calls()) == fuzz::rowsOf(initialCalls) + fuzz::rowsOf(logged),
                "the archive's calls are not every call logged");
        // A document the user names is the old one or the whole new one.
        const QString document = QDir(directory).filePath(QStringLiteral("aufstellung.pdf"));
        const QByteArray old = QByteArrayLiteral("%PDF-alt");
        QFile file(document);
        require(file.open(QIODevice::WriteOnly) && file.write(old) == old.size(),
                "the old document could not be made");
        file.close();
        const QByteArray fresh = QByteArrayLiteral("%PDF-neu ") + QByteArray(logged.size(), 'x');
        const auto failure = store::replaceWhole(document, fresh, fileSystem);
        if (failure)
            require(failure->fileName == QStringLiteral("aufstellung.pdf") &&
                        fuzz::soundReason(*failure),
                    "a document's failure names another file or gives no reason in German");
        require(fuzz::bytesOf(document) == (failure ? old : fresh),
                "a document is neither the old nor the new one");
        QFile::remove(document);
    }

    if (killed) {
        // The next start finds what the kill left.
        archive.reset();
        checkOldOrNew(store::DataFiles(directory).load(), candidates);
    } else {
        checkOldOrNew(store::DataFiles(copyOf(directory)).load(), candidates);
        // Mended, the next save writes everything.
        fileSystem.mend();
        const QList<store::SaveFailure> failures = archive->save(latest);
        require(failures.isEmpty(), "the save after the file system mended failed");
        archive.reset();
        require(store::DataFiles(directory).load() == readBack(latest),
                "the files do not hold the data saved last");
        require(fuzz::rowsOf(store::CallList(directory).records()) ==
                    fuzz::rowsOf(initialCalls) + fuzz::rowsOf(logged),
                "the call list does not hold every call");
        require(fuzz::rowsOf(store::MonthHistory(directory).read()) ==
                    fuzz::rowsOf(initialMonths) + fuzz::rowsOf(closed),
                "the months file does not hold every closed month");
        QStringList fileRows;
        for (const QStringList &fields :
             store::csv::readFile(store::MonthHistory(directory).filePath()))
            fileRows << store::csv::row(fields);
        for (const QString &row : fuzz::rowsOf(closedUnderText))
            require(fileRows.contains(row), "a total of no month is not in the months file");
    }

    checkLock(QDir(fuzz::workDirectory()).filePath(QStringLiteral("sperre")));
    checkNotice(input);
    checkTexts(input);
    return 0;
}
