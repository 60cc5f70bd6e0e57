// Appending a call's row to the call list: to a list of 100 MB against an empty one. An append
// reads only the list's last rows, so the ratio stays near 1 however long the list grows. For
// scale, what reading the whole list once costs (the calls the overview asks for), and what the
// start-up count of its calls by month costs, which builds no record (both left out with
// WENDRAK_BENCH_QUICK=1).

#include "medianms.h"
#include "store/calllist.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;
using store::CallList;
using store::CallRecord;

namespace {

CallRecord aCall(int i)
{
    CallRecord record;
    record.beginn = QDateTime(QDate(2026, 12, 23), QTime(14, 7, 5)).addSecs(i * 600);
    record.ende = record.beginn.addSecs(194);
    record.dauerS = 194;
    record.zone = 2;
    record.einheiten = 8;
    record.sekundenJeEinheit = 26;
    record.kostenDm = 0.96;
    record.name = u"Müller, Jülich"_s;
    record.nummer = u"02461 / 123456"_s;
    return record;
}

// A call list of at least bytes bytes, written as the program writes it.
void fillList(const CallList &list, qint64 bytes)
{
    if (list.append(aCall(0)))
        return;
    QFile file(list.filePath());
    if (!file.open(QIODevice::Append))
        return;
    QByteArray block;
    for (int i = 1; block.size() < 1024 * 1024; ++i)
        block += CallList::rowOf(aCall(i)).toUtf8();
    while (file.size() < bytes)
        file.write(block);
}

} // namespace

int main()
{
    QTemporaryDir emptyDir;
    QTemporaryDir longDir;
    const CallList empty(emptyDir.path());
    const CallList longList(longDir.path());
    fillList(longList, 100LL * 1024 * 1024);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("call list: %.1f MB\n", double(QFileInfo(longList.filePath()).size()) / 1e6);
    // The long list on the disk first, so that its writing back does not fall into the runs.
    ::sync();

    int n = 0;
    double emptyMs = 0;
    double longMs = 0;
    // In turns, so that whatever else the disk does falls on both alike.
    for (int round = 0; round < 3; ++round) {
        emptyMs += medianMs(21, [&] { (void)empty.append(aCall(++n)); });
        longMs += medianMs(21, [&] { (void)longList.append(aCall(++n)); });
    }
    emptyMs /= 3;
    longMs /= 3;
    std::printf("append to an empty list    %8.3f ms (baseline)\n", emptyMs);
    std::printf("append to a 100 MB list    %8.3f ms  ratio %.2f\n", longMs, longMs / emptyMs);

    if (qEnvironmentVariableIsSet("WENDRAK_BENCH_QUICK"))
        return 0;
    QElapsedTimer timer;
    timer.start();
    (void)longList.records().size();
    const double readMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("reading the 100 MB list    %8.1f ms  ratio %.0f (what an append cost before)\n",
                readMs, readMs / emptyMs);
    timer.restart();
    const int counted = longList.count().callsIn({2026, 12});
    const double countMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("counting it by month       %8.1f ms  ratio %.2f to reading it (%d calls in "
                "December 2026)\n",
                countMs, countMs / readMs, counted);
    return 0;
}
