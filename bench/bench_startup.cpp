// Start-up with a long call list: the archive loads the data files of a directory that holds an
// empty, a 100 MB and a 1 GB anrufe.csv; 1 s after the start a phone-book entry is stored, and
// the time until its state file is renamed into place is taken. Then, once the archive has
// nothing left to do, its peak memory and its memory after the start. Each start runs in a child
// of its own with a limit of 4 GiB of address space, so a start that would take the machine's
// memory dies instead; the empty start is the baseline. Goals: the save on disk within 1 s
// (100 MB) and 5 s (1 GB) of being handed over, the peak less than 64 MiB above the empty
// start's, the memory after the start within 1.2 times the empty start's. With
// WENDRAK_BENCH_QUICK=1 the 1 GB list is left out.

#include "store/archive.h"
#include "store/calllist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;
using store::CallList;
using store::CallRecord;

namespace {

constexpr rlim_t addressLimit = rlim_t(4) << 30;

CallRecord aCall(int i)
{
    CallRecord record;
    record.beginn = QDateTime(QDate(2020, 1, 1), QTime(9, 0, 0)).addSecs(qint64(i) * 97);
    record.ende = record.beginn.addSecs(194);
    record.dauerS = 194;
    record.zone = 2 + i % 3;
    record.einheiten = 8;
    record.sekundenJeEinheit = 26;
    record.kostenDm = 0.96;
    record.name = u"Müller, Jülich"_s;
    record.nummer = u"02461 / 123456"_s;
    return record;
}

// A call list of at least bytes bytes, written as the program writes it.
void fillList(const QString &directory, qint64 bytes)
{
    const CallList list(directory);
    if (list.append(aCall(0)))
        return;
    QFile file(list.filePath());
    if (!file.open(QIODevice::Append))
        return;
    QByteArray block;
    int i = 1;
    while (file.size() < bytes) {
        block.clear();
        for (; block.size() < 4 * 1024 * 1024; ++i)
            block += CallList::rowOf(aCall(i)).toUtf8();
        file.write(block);
    }
}

// Notes when the state file is renamed into place.
class StampingFileSystem : public store::FileSystem
{
public:
    int rename(const QString &from, const QString &to) override
    {
        const int result = FileSystem::rename(from, to);
        if (result == 0 && to.endsWith(store::DataFiles::teldat)) {
            const std::lock_guard lock(mutex_);
            renamed_ = Clock::now();
            changed_.notify_all();
        }
        return result;
    }

    std::optional<Clock::time_point> waitForRename(Clock::time_point until)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, until, [this] { return renamed_.has_value(); });
        return renamed_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Clock::time_point> renamed_;
};

long statusKiB(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The child: one start. Prints "saved <ms>" once the save is on disk, then "done <ms> <peak KiB>
// <rss KiB>".
int runStart(const QString &directory)
{
    const auto started = Clock::now();
    StampingFileSystem fileSystem;
    std::optional<store::Archive> archive;
    archive.emplace(directory, fileSystem);
    store::StoredData data = archive->load();
    std::this_thread::sleep_until(started + std::chrono::seconds(1));
    data.buchletzt = 0;
    data.buchnamen = QStringList{u"Anna"_s};
    data.buchnummern = QStringList{u"0301 123"_s};
    const auto handedOver = Clock::now();
    archive->keep(data);
    if (const auto renamed = fileSystem.waitForRename(handedOver + std::chrono::seconds(300)))
        std::printf("saved %.1f\n", msSince(handedOver, *renamed));
    else
        std::printf("saved never\n");
    std::fflush(stdout);
    archive->waitForIdle();
    std::printf("done %.1f %ld %ld\n", msSince(started, Clock::now()), statusKiB("VmHWM:"),
                statusKiB("VmRSS:"));
    std::fflush(stdout);
    // The process ends without the archive's teardown: what it frees is not measured.
    std::_Exit(0);
}

struct Start
{
    std::optional<double> savedMs;
    std::optional<double> doneMs;
    long peakKiB = -1;
    long rssKiB = -1;
    std::string death;
};

Start startInChild(const char *self, const QString &directory)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const QByteArray dir = QFile::encodeName(directory);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        const rlimit limit{addressLimit, addressLimit};
        ::setrlimit(RLIMIT_AS, &limit);
        ::execl(self, self, "--start", dir.constData(), static_cast<char *>(nullptr));
        std::_Exit(127);
    }
    ::close(pipeFds[1]);
    QByteArray output;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Start start;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.first() == "saved" && words.size() == 2 && words[1] != "never")
            start.savedMs = words[1].toDouble();
        if (words.first() == "done" && words.size() == 4) {
            start.doneMs = words[1].toDouble();
            start.peakKiB = words[2].toLong();
            start.rssKiB = words[3].toLong();
        }
    }
    if (WIFSIGNALED(status))
        start.death = std::string("died of signal ") + std::to_string(WTERMSIG(status));
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        start.death = "exited with " + std::to_string(WEXITSTATUS(status));
    return start;
}

void report(const char *name, const Start &start, const Start &empty, double goalMs)
{
    std::printf("%-14s", name);
    if (start.savedMs)
        std::printf(" save on disk %8.1f ms (goal %5.0f ms, %s)", *start.savedMs, goalMs,
                    *start.savedMs <= goalMs ? "met" : "missed");
    else
        std::printf(" save never on disk                       ");
    if (start.doneMs && empty.doneMs) {
        const double peakOver = double(start.peakKiB - empty.peakKiB) / 1024.0;
        const double rssRatio = double(start.rssKiB) / double(empty.rssKiB);
        std::printf("  idle after %8.1f ms  peak %+8.1f MiB over empty (goal < 64, %s)  memory "
                    "after start ratio %.2f (goal <= 1.2, %s)",
                    *start.doneMs, peakOver, peakOver < 64 ? "met" : "missed", rssRatio,
                    rssRatio <= 1.2 ? "met" : "missed");
    }
    if (!start.death.empty())
        std::printf("  %s", start.death.c_str());
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0)
        return runStart(QFile::decodeName(argv[2]));

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool quick = qEnvironmentVariableIsSet("WENDRAK_BENCH_QUICK");
    QTemporaryDir temp;
    const QDir base(temp.path());
    const QString emptyDir = base.filePath(u"leer"_s);
    const QString longDir = base.filePath(u"100MB"_s);
    const QString hugeDir = base.filePath(u"1GB"_s);
    for (const QString &dir : {emptyDir, longDir, hugeDir})
        base.mkpath(dir);
    fillList(longDir, 100LL * 1000 * 1000);
    if (!quick)
        fillList(hugeDir, 1000LL * 1000 * 1000);
    ::sync();
    const auto listSize = [](const QString &dir) {
        return double(QFileInfo(CallList(dir).filePath()).size()) / 1e6;
    };
    std::printf("call lists: %.1f MB and %.1f MB\n", listSize(longDir), listSize(hugeDir));

    const char *self = "/proc/self/exe";
    // The lists were just written: their pages are in the cache for every start alike.
    const Start empty = startInChild(self, emptyDir);
    report("empty (base)", empty, empty, 1000);
    report("100 MB", startInChild(self, longDir), empty, 1000);
    if (!quick)
        report("1 GB", startInChild(self, hugeDir), empty, 5000);
    return 0;
}
