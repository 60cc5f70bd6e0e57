// Start-up and tick costs of the main window, each against a baseline measured in the same run.
//
//   bench_window            start-up, clock tick, metering tick
//   bench_window --call     the process's CPU use over 10 s of a running call with real timers
//   bench_window --files    the window's time on a call's end, a new month total and a month's
//   close

#include "app/clock.h"
#include "app/telgeb.h"
#include "store/datafiles.h"
#include "support/filebytes.h"
#include "support/manualclock.h"
#include "support/recordingdialogs.h"
#include "widgets/monthchart.h"
#include "widgets/notebookview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Notes when the widget and its children paint. Widgets paint a frame in one burst; the first
// frame is out with the last paint of the first burst.
class PaintTimes : public QObject
{
public:
    PaintTimes(QWidget *widget, const QElapsedTimer &timer) : widget_(widget), timer_(timer) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && (w == widget_ || widget_->isAncestorOf(w)))
                times.push_back(timer_.nsecsElapsed());
        }
        return false;
    }

    double firstFrameMs() const
    {
        qint64 end = times.front();
        for (const qint64 t : times) {
            if (t - end > 20'000'000) // a later frame
                break;
            end = t;
        }
        return double(end) / 1e6;
    }

    std::vector<qint64> times;

private:
    QWidget *widget_;
    const QElapsedTimer &timer_;
};

double untilFirstFrameMs(const std::function<QWidget *()> &make)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *widget = make();
    PaintTimes paints(widget, timer);
    qApp->installEventFilter(&paints);
    widget->show();
    // Run on a while after the first paint, so that what follows it is seen as a later frame.
    while (paints.times.empty() || timer.nsecsElapsed() - paints.times.front() < 300'000'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&paints);
    delete widget;
    QCoreApplication::processEvents();
    return paints.firstFrameMs();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename F> double microsecondsPerCall(int calls, F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        f(i);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / calls;
}

void writeLargeData(const QString &dir)
{
    store::StoredData data;
    QString notebook;
    while (notebook.size() < 1'000'000)
        notebook += QStringLiteral("Start: 05.3.96  14:07\r\nEnde: 14:10      0,36 DM\r\n\r\n");
    data.notiztext = notebook;
    for (int i = 0; i < 501; ++i) {
        data.buchnamen << QStringLiteral("Teilnehmer %1").arg(i);
        data.buchnummern << QStringLiteral("0221 %1").arg(i * 7919);
    }
    data.buchletzt = 500;
    data.monat = QStringLiteral("3");
    store::DataFiles(dir).save(data);
}

int startUpAndTicks()
{
    ManualClock clock;
    RecordingDialogs dialogs;
    TempDataDirectory empty;
    TempDataDirectory full;
    writeLargeData(full.path());
    const QSize size(648, 488);
    constexpr int runs = 9;

    std::vector<double> bare, window, windowWithData;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(untilFirstFrameMs([&] {
            auto *w = new QWidget;
            w->resize(size);
            return w;
        }));
        window.push_back(
            untilFirstFrameMs([&] { return new Telgeb(clock, dialogs, empty.path()); }));
        windowWithData.push_back(
            untilFirstFrameMs([&] { return new Telgeb(clock, dialogs, full.path()); }));
    }
    const double baseline = median(bare);
    std::printf("start-up to first frame (median of %d)\n", runs);
    std::printf("  bare QWidget               %8.2f ms\n", baseline);
    std::printf("  main window                %8.2f ms  %.2fx  (goal <= 2x)\n", median(window),
                median(window) / baseline);
    std::printf("  with 1 MB notebook, 501    %8.2f ms  %.2fx  (goal <= 3x)\n",
                median(windowWithData), median(windowWithData) / baseline);

    Telgeb w(clock, dialogs, empty.path());
    w.ui().zeit1->stop();
    w.show();
    QCoreApplication::processEvents();
    const double clockTick = microsecondsPerCall(20000, [&](int i) {
        clock.wall = clock.wall.addMSecs(250);
        (void)i;
        w.clockTick();
    });
    std::printf("clock tick                   %8.2f us  (goal < 50 us)\n", clockTick);

    w.ui().zeit2->stop();
    w.callButtonPressed();
    w.ui().zeit2->stop();
    const double quietTick = microsecondsPerCall(20000, [&](int) { w.meterTick(); });
    std::printf("metering tick, no new second %8.2f us  (goal < 20 us)\n", quietTick);
    // Every tick a new second; in zone 5 with a 2-second unit every other tick charges.
    w.countryChosen(36);
    const double chargingTick = microsecondsPerCall(20000, [&](int) {
        clock.elapsed += 1000;
        w.meterTick();
    });
    std::printf("metering tick, new second    %8.2f us  (every other one charges)\n", chargingTick);
    return 0;
}

// The user-interface thread's part of one autosave with a 1 MB notebook: taking the snapshot and
// handing it over. The baseline is the bare copy of the text out of the editor.
int autosaveCost()
{
    ManualClock clock;
    RecordingDialogs dialogs;
    TempDataDirectory full;
    writeLargeData(full.path());
    Telgeb w(clock, dialogs, full.path());
    w.ui().zeit1->stop();
    w.show();
    QCoreApplication::processEvents();
    auto *editor = w.ui().notiz0;
    editor->moveCaretToEnd();
    constexpr int runs = 21;
    std::vector<double> copy, autosave;
    for (int i = 0; i < runs; ++i) {
        QTest::keyClick(editor, Qt::Key_A);
        copy.push_back(microsecondsPerCall(1, [&](int) { (void)editor->toPlainText(); }));
        autosave.push_back(microsecondsPerCall(1, [&](int) { w.autosave(); }));
        // Let the background save finish, so each run hands over to an idle saver.
        QCoreApplication::processEvents();
    }
    std::printf("autosave, 1 MB notebook (median of %d), user-interface thread\n", runs);
    std::printf("  copy of the editor's text  %8.2f ms\n", median(copy) / 1000);
    std::printf("  autosave()                 %8.2f ms  %.2fx  (goal <= 5 ms)\n",
                median(autosave) / 1000, median(autosave) / median(copy));
    return 0;
}

// "Beenden" with a notebook of 10 and of 100 MB: the save grows with the text, no faster.
int exitScale()
{
    ManualClock clock;
    RecordingDialogs dialogs;
    const auto exitMs = [&](int megabytes) {
        TempDataDirectory dir;
        QString notebook;
        const QString lines = QStringLiteral("Start: 05.3.96  14:07\nEnde: 14:10      0,36 DM\n\n");
        notebook.reserve(megabytes * 1'000'000 + lines.size());
        while (notebook.size() < megabytes * 1'000'000)
            notebook += lines;
        Telgeb w(clock, dialogs, dir.path());
        w.ui().zeit1->stop();
        w.ui().notiz0->setText(notebook);
        w.ui().notiz0->moveCaretToEnd();
        QElapsedTimer timer;
        timer.start();
        w.beenden();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    const double ten = exitMs(10);
    const double hundred = exitMs(100);
    std::printf("\"Beenden\" with a large notebook\n");
    std::printf("  10 MB                      %8.1f ms\n", ten);
    std::printf("  100 MB                     %8.1f ms  %.1fx  (goal about 10x)\n", hundred,
                hundred / ten);
    return 0;
}

// A data directory on the disk the program would use (not a tmpfs, where a sync costs nothing),
// with a call list of calls rows and a months file of two years.
void writeCallFiles(const QString &dir, int calls)
{
    QFile anrufe(QDir(dir).filePath(QStringLiteral("anrufe.csv")));
    if (anrufe.open(QIODevice::WriteOnly)) {
        QByteArray bytes("\xEF\xBB\xBF"
                         "Beginn;Ende;Dauer_s;Zone;Land;Vorwahl;Einheiten;Sekunden_je_Einheit;"
                         "Kosten_DM\r\n");
        const QDateTime first(QDate(1994, 1, 1), QTime(9, 0));
        for (int i = 0; i < calls; ++i) {
            const QDateTime beginn = first.addSecs(qint64(i) * 1800);
            bytes += beginn.toString(u"yyyy-MM-dd HH:mm:ss").toUtf8() + ';' +
                     beginn.addSecs(95).toString(u"yyyy-MM-dd HH:mm:ss").toUtf8() +
                     ";95;Fern;;;8;12;0,96\r\n";
        }
        anrufe.write(bytes);
    }
    QFile monate(QDir(dir).filePath(QStringLiteral("monate.csv")));
    if (monate.open(QIODevice::WriteOnly)) {
        QByteArray bytes("\xEF\xBB\xBFMonat;Gebuehren_DM;Anrufe\r\n");
        for (int m = 0; m < 24; ++m)
            bytes += QByteArray::number(1994 + m / 12) + '-' +
                     QByteArray::number(m % 12 + 1).rightJustified(2, '0') + ";42,36;120\r\n";
        monate.write(bytes);
    }
}

// The window's thread on the work that reaches the files: a call's end (its row in the call
// list included), a metering tick that changes the month's total (the chart's description follows
// it), and the clock tick that closes a month with 40,000 calls in the call list. Each against a
// baseline of the same handler without the file work.
int fileWork()
{
    ManualClock clock;
    RecordingDialogs dialogs;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    writeCallFiles(dir.path(), 40'000);
    Telgeb w(clock, dialogs, dir.path());
    w.ui().zeit1->stop();
    w.show();
    w.clockTick();
    QCoreApplication::processEvents();
    constexpr int runs = 21;

    std::vector<double> append, callEnd;
    for (int i = 0; i < runs; ++i) {
        w.callButtonPressed();
        w.ui().zeit2->stop();
        clock.elapsed += 95'000;
        clock.wall = clock.wall.addSecs(95);
        w.meterTick();
        QCoreApplication::processEvents();
        append.push_back(microsecondsPerCall(1, [&](int) {
            w.ui().notiz0->append(QStringLiteral("Ende: 10:01:35      0,96 DM\n\n"));
        }));
        callEnd.push_back(microsecondsPerCall(1, [&](int) { w.callButtonPressed(); }));
        QCoreApplication::processEvents();
    }
    std::printf("a call's end (median of %d), window thread, 40,000 calls in the list\n", runs);
    std::printf("  the end line alone         %8.3f ms\n", median(append) / 1000);
    std::printf("  \"Auflegen\"                 %8.3f ms  %.2fx  (goal < 1 ms)\n",
                median(callEnd) / 1000, median(callEnd) / median(append));

    // Zone 5, a country of 2-second units: every other counted second charges a unit.
    w.callButtonPressed();
    w.ui().zeit2->stop();
    w.countryChosen(36);
    std::vector<double> counting, charging;
    for (int i = 0; i < 2001; ++i) {
        clock.elapsed += 1000;
        const double us = microsecondsPerCall(1, [&](int) { w.meterTick(); });
        (w.session().meter().zaehler() == 0 ? charging : counting).push_back(us);
    }
    w.callButtonPressed();
    std::printf("metering tick (median of %zu and %zu)\n", counting.size(), charging.size());
    std::printf("  a second counted           %8.4f ms\n", median(counting) / 1000);
    std::printf("  a unit charged (new total) %8.4f ms  %.2fx  (goal < 0.1 ms)\n",
                median(charging) / 1000, median(charging) / median(counting));

    std::vector<double> tick, closing;
    for (int i = 0; i < runs; ++i) {
        clock.wall = clock.wall.addSecs(1);
        tick.push_back(microsecondsPerCall(1, [&](int) { w.clockTick(); }));
        clock.wall = clock.wall.addMonths(1);
        closing.push_back(microsecondsPerCall(1, [&](int) { w.clockTick(); }));
        QCoreApplication::processEvents();
    }
    std::printf("clock tick (median of %d)\n", runs);
    std::printf("  same month                 %8.4f ms\n", median(tick) / 1000);
    std::printf("  a month closed, 40,000 calls %6.4f ms  %.2fx  (goal: no read of the list)\n",
                median(closing) / 1000, median(closing) / median(tick));

    // What the window's thread does later, when the archive tells of a call's row or a closed
    // month: the chart's figures again.
    auto *chart = w.ui().n4->findChild<widgets::MonthChartHover *>();
    std::vector<double> told;
    for (int i = 0; i < runs; ++i)
        told.push_back(microsecondsPerCall(1, [&](int) { chart->refresh(); }));
    std::printf("  the chart, when the archive tells %6.4f ms  (after a call's end or a month's "
                "close)\n",
                median(told) / 1000);
    return 0;
}

int runningCall()
{
    const SystemClock clock;
    RecordingDialogs dialogs;
    TempDataDirectory empty;
    Telgeb w(clock, dialogs, empty.path());
    w.show();
    QCoreApplication::processEvents();
    w.callButtonPressed();
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(10'000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double cpu = cpuSeconds() - before;
    const double seconds = double(wall.elapsed()) / 1000.0;
    std::printf("running call: %.3f s CPU over %.1f s = %.2f %% of one core (goal < 1 %%)\n", cpu,
                seconds, 100.0 * cpu / seconds);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (argc > 1 && qstrcmp(argv[1], "--call") == 0)
        return runningCall();
    if (argc > 1 && qstrcmp(argv[1], "--autosave") == 0)
        return autosaveCost();
    if (argc > 1 && qstrcmp(argv[1], "--files") == 0)
        return fileWork();
    if (argc > 1 && qstrcmp(argv[1], "--exit") == 0)
        return exitScale();
    return startUpAndTicks();
}
