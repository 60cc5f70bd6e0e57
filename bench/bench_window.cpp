// Start-up and tick costs of the main window, each against a baseline measured in the same run.
//
//   bench_window            start-up, clock tick, metering tick
//   bench_window --call     the process's CPU use in a running call with real timers, in turns
//                           with bare Qt doing the same visible work
//   bench_window --files    the window's time on a call's end, a new month total and a month's
//   close
//   bench_window --notebook call start and end with a 100 MB notebook, window thread
//   bench_window --exit     "Beenden" with 10 and 100 MB, against writing the same bytes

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
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

QString notebookOf(int megabytes)
{
    QString notebook;
    const QString lines = QStringLiteral("Start: 05.3.96  14:07\nEnde: 14:10      0,36 DM\n\n");
    notebook.reserve(megabytes * 1'000'000 + lines.size());
    while (notebook.size() < megabytes * 1'000'000)
        notebook += lines;
    return notebook;
}

// The floor of any save: the bytes written whole beside the file, synced, renamed over it and
// the directory synced.
double writeSyncRenameMs(const QString &dir, const QByteArray &bytes)
{
    const QByteArray temporary = QFile::encodeName(QDir(dir).filePath(QStringLiteral("floor.neu")));
    const QByteArray target = QFile::encodeName(QDir(dir).filePath(QStringLiteral("floor.txt")));
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    for (qsizetype done = 0; fd >= 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), target.constData());
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    ::fsync(dirFd);
    ::close(dirFd);
    return double(timer.nsecsElapsed()) / 1e6;
}

// "Beenden" with a notebook of 10 and of 100 MB, on the disk the program would use: the window's
// end until it is gone (the save and the teardown), against the floor of writing the same bytes.
int exitScale()
{
    ManualClock clock;
    RecordingDialogs dialogs;
    const auto exitMs = [&](int megabytes, double &floorMs, double &teardownMs) {
        QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
        auto *w = new Telgeb(clock, dialogs, dir.path());
        w->ui().zeit1->stop();
        w->ui().notiz0->setText(notebookOf(megabytes));
        w->ui().notiz0->moveCaretToEnd();
        // Saved once before, as every call's end saves; the exit then finds one more line.
        bool saved = false;
        QObject::connect(w, &Telgeb::autosaved, [&saved] { saved = true; });
        w->autosave();
        while (!saved)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        w->ui().notiz0->append(QStringLiteral("Ende: 14:10      0,36 DM\n"));
        QElapsedTimer timer;
        timer.start();
        w->beenden();
        const qint64 ended = timer.nsecsElapsed();
        delete w;
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        teardownMs = ms - double(ended) / 1e6;
        const QByteArray bytes = fileBytes(QDir(dir.path()).filePath(store::DataFiles::notizen));
        std::vector<double> floors;
        for (int i = 0; i < 3; ++i)
            floors.push_back(writeSyncRenameMs(dir.path(), bytes));
        floorMs = median(floors);
        return ms;
    };
    double tenFloor = 0, hundredFloor = 0, tenTeardown = 0, hundredTeardown = 0;
    const double ten = exitMs(10, tenFloor, tenTeardown);
    const double hundred = exitMs(100, hundredFloor, hundredTeardown);
    std::printf(
        "\"Beenden\" with a large notebook, until the window is gone (median of 3 floors)\n");
    std::printf("  10 MB                      %8.1f ms  %.2fx its write-sync-rename (%.1f ms),"
                " teardown %.1f ms\n",
                ten, ten / tenFloor, tenFloor, tenTeardown);
    std::printf("  100 MB                     %8.1f ms  %.2fx its write-sync-rename (%.1f ms),"
                " teardown %.1f ms  (goal <= 1.5x)\n",
                hundred, hundred / hundredFloor, hundredFloor, hundredTeardown);
    return 0;
}

// Call start and end with a 100 MB notebook: the window thread's time in each press, against the
// line it appends alone. Each press is measured with the archive idle.
int notebookCalls()
{
    ManualClock clock;
    RecordingDialogs dialogs;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    Telgeb w(clock, dialogs, dir.path());
    w.ui().zeit1->stop();
    w.ui().notiz0->setText(notebookOf(100));
    w.ui().notiz0->moveCaretToEnd();
    w.show();
    QCoreApplication::processEvents();
    int saved = 0;
    QObject::connect(&w, &Telgeb::autosaved, [&saved] { ++saved; });
    const auto idle = [&](int wanted) {
        while (saved < wanted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // A first save writes the whole notebook; the runs then find the archive idle.
    w.autosave();
    idle(1);
    constexpr int runs = 7;
    std::vector<double> line, start, end;
    for (int i = 0; i < runs; ++i) {
        line.push_back(microsecondsPerCall(
            1, [&](int) { w.ui().notiz0->append(QStringLiteral("Start: 05.3.96  14:07\n")); }));
        start.push_back(microsecondsPerCall(1, [&](int) { w.callButtonPressed(); }));
        w.ui().zeit2->stop();
        idle(saved + 1);
        clock.elapsed += 30'000;
        clock.wall = clock.wall.addSecs(30);
        end.push_back(microsecondsPerCall(1, [&](int) { w.callButtonPressed(); }));
        idle(saved + 1);
    }
    std::printf("call start and end, 100 MB notebook (median of %d), window thread\n", runs);
    std::printf("  a line appended alone      %8.3f ms\n", median(line) / 1000);
    std::printf("  \"Telefonieren\"             %8.3f ms  %.2fx  (goal < 5 ms)\n",
                median(start) / 1000, median(start) / median(line));
    std::printf("  \"Auflegen\"                 %8.3f ms  %.2fx  (goal < 5 ms)\n",
                median(end) / 1000, median(end) / median(line));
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

// Bare Qt doing what a call shows: a window of the same size, a 50 ms tick that reads the time,
// each second a countdown text over a bar that fills inside a framed box, each unit (as long as
// the window's) two amounts, two lamps that change places every 250 ms, the date and the time of
// day read and set every 250 ms, and the notebook with the focus, its caret blinking at the end
// of the start line.
class BareCall : public QWidget
{
public:
    explicit BareCall(int unitSeconds) : unitSeconds_(unitSeconds)
    {
        resize(648, 488);
        for (QLabel *label : {&amount_, &month_, &date_, &time_, &lamp1_, &lamp2_})
            label->setParent(this);
        lit_ = QPixmap(13, 11);
        lit_.fill(Qt::red);
        dark_ = QPixmap(13, 11);
        dark_.fill(Qt::darkRed);
        lamp1_.setGeometry(552, 112, 13, 11);
        lamp2_.setGeometry(572, 112, 13, 11);
        frame_.setParent(this);
        frame_.setFrameStyle(QFrame::Box | QFrame::Plain);
        frame_.setAutoFillBackground(true);
        frame_.setPalette(QPalette(Qt::black, Qt::red));
        frame_.setGeometry(452, 154, 129, 32);
        bar_.setParent(&frame_);
        bar_.setAutoFillBackground(true);
        bar_.setPalette(QPalette(Qt::black, Qt::white));
        bar_.setGeometry(0, 0, 0, 33);
        countdown_.setParent(&frame_);
        countdown_.move(62, 7);
        amount_.setGeometry(453, 185, 129, 32);
        month_.setGeometry(453, 312, 129, 32);
        date_.setGeometry(148, 14, 208, 37);
        time_.setGeometry(380, 14, 98, 37);
        notebook_.setParent(this);
        notebook_.setGeometry(197, 121, 202, 223);
        notebook_.setPlainText(QStringLiteral("Notizbuch\n\nStart: 04.1.27  15:07\n"));
        notebook_.moveCursor(QTextCursor::End);
        notebook_.setFocus();
        elapsed_.start();
        QObject::connect(&tick_, &QTimer::timeout, this, [this] { tick(); });
        QObject::connect(&clock_, &QTimer::timeout, this, [this] {
            const QDateTime now = QDateTime::currentDateTime();
            date_.setText(QLocale().toString(now.date(), QStringLiteral("dd.MM.   yyyy")));
            time_.setText(QLocale().toString(now.time(), QStringLiteral("H:mm")));
            blink_ = !blink_;
            lamp1_.setPixmap(blink_ ? lit_ : dark_);
            lamp2_.setPixmap(blink_ ? dark_ : lit_);
        });
        resume();
    }

    // Stands still while the other side is measured: no timer runs, and its seconds go on
    // where they stopped.
    void pause()
    {
        tick_.stop();
        clock_.stop();
        pausedAt_ = elapsed_.elapsed();
    }
    void resume()
    {
        if (pausedAt_ >= 0)
            pausedMs_ += elapsed_.elapsed() - pausedAt_;
        tick_.start(50);
        clock_.start(250);
    }

private:
    void tick()
    {
        const qint64 second = (elapsed_.elapsed() - pausedMs_) / 1000;
        if (second == shownSecond_)
            return;
        shownSecond_ = second;
        const int counted = int(second % unitSeconds_);
        countdown_.setText(QStringLiteral("noch: ") + QString::number(unitSeconds_ - counted) +
                           QStringLiteral(" Sekunden"));
        countdown_.adjustSize();
        bar_.resize(128 * counted / unitSeconds_, bar_.height());
        if (counted == 0) {
            ++units_;
            amount_.setText(QLocale().toCurrencyString(units_ * 0.12, QStringLiteral("DM")));
            month_.setText(QLocale().toCurrencyString(units_ * 0.12 + 10, QStringLiteral("DM")));
        }
    }

    // The frame before what it holds, which goes first.
    QFrame frame_;
    QWidget bar_;
    QLabel countdown_, amount_, month_, date_, time_, lamp1_, lamp2_;
    QPixmap lit_, dark_;
    bool blink_ = false;
    QPlainTextEdit notebook_;
    QTimer tick_, clock_;
    QElapsedTimer elapsed_;
    int unitSeconds_;
    qint64 pausedAt_ = -1, pausedMs_ = 0;
    qint64 shownSecond_ = -1;
    int units_ = 0;
};

// CPU over seconds of wall time with an event loop running. Not the application's loop: its
// quit() closes every window, and the main window's close is "Beenden" with its last save.
double cpuOver(int milliseconds)
{
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return (cpuSeconds() - before) / (double(wall.elapsed()) / 1000.0);
}

// The system's time, whose steady part stands still while the window is paused, so that its
// call runs on where it stopped.
class PausableClock final : public Clock
{
public:
    QDateTime now() const override { return system_.now(); }
    qint64 elapsedMs() const override
    {
        return (pausedAt_ >= 0 ? pausedAt_ : system_.elapsedMs()) - pausedMs_;
    }
    void pause() { pausedAt_ = system_.elapsedMs(); }
    void resume()
    {
        pausedMs_ += system_.elapsedMs() - pausedAt_;
        pausedAt_ = -1;
    }

private:
    SystemClock system_;
    qint64 pausedAt_ = -1, pausedMs_ = 0;
};

// One side's turn: made the active window, so that its notebook's caret blinks, run a second
// for what the switch costs once (the other window's caret stops, colours of an inactive
// window), then measured. Each side's measured time in a function of its own, so that the
// inclusive costs of a profile (callgrind) tell the sides apart as instructions.
[[gnu::noipa]] double bareMeasured(int milliseconds)
{
    return cpuOver(milliseconds);
}
[[gnu::noipa]] double windowMeasured(int milliseconds)
{
    return cpuOver(milliseconds);
}
double bareTurn(BareCall &bare, int measuredMs)
{
    bare.resume();
    bare.activateWindow();
    cpuOver(1'000);
    const double cpu = bareMeasured(measuredMs);
    bare.pause();
    return cpu;
}
double windowTurn(Telgeb &w, PausableClock &clock, int measuredMs)
{
    clock.resume();
    w.ui().zeit1->start();
    w.ui().zeit2->start();
    w.activateWindow();
    cpuOver(1'000);
    const double cpu = windowMeasured(measuredMs);
    w.ui().zeit1->stop();
    w.ui().zeit2->stop();
    clock.pause();
    return cpu;
}

// Both windows live in the process at once and take turns, the one not measured standing still:
// the machine's load then changes both sides' figures alike, and the rounds' ratios show how
// far one figure can be trusted.
int runningCall()
{
    // Each side runs 3 s before it is measured, so that both are measured running: what is done
    // once (the first paint of the call's frame, the start line's save, the first use of a
    // font) is shown apart, as the call's start.
    constexpr int settleMs = 3'000;
    constexpr int rounds = 5;
    constexpr int turnMs = 4'000;
    PausableClock clock;
    RecordingDialogs dialogs;
    TempDataDirectory empty;
    Telgeb w(clock, dialogs, empty.path());
    w.ui().zeit1->stop();
    // Fern, the zone of the shortest units: the turns see units charged, the window's most work
    // in a call, and the bare copy charges at the same pace.
    w.zoneButtonPressed(4);
    w.clockTick();
    w.show();
    BareCall bare(w.session().sek());
    bare.show();
    bare.activateWindow();
    QCoreApplication::processEvents();
    cpuOver(settleMs);
    bare.pause();

    w.activateWindow();
    w.ui().zeit1->start();
    QCoreApplication::processEvents();
    w.callButtonPressed();
    const double start = cpuOver(settleMs);
    w.ui().zeit1->stop();
    w.ui().zeit2->stop();
    clock.pause();

    std::vector<double> bareCpu, windowCpu, ratios;
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first changes, so that a load growing through a round favours neither.
        double b = 0, c = 0;
        if (round % 2 == 0) {
            b = bareTurn(bare, turnMs);
            c = windowTurn(w, clock, turnMs);
        } else {
            c = windowTurn(w, clock, turnMs);
            b = bareTurn(bare, turnMs);
        }
        bareCpu.push_back(b);
        windowCpu.push_back(c);
        ratios.push_back(c / b);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("running call in units of %d s, %d rounds of %d s each side after %d s, CPU of "
                "one core\n",
                w.session().sek(), rounds, turnMs / 1000, settleMs / 1000);
    std::printf("  bare Qt, same visible work %8.3f %%  (median)\n", 100.0 * median(bareCpu));
    std::printf("  main window in a call      %8.3f %%  (median)\n", 100.0 * median(windowCpu));
    std::printf("  ratio of a round           %8.2fx median, %.2fx to %.2fx  (goal <= 1.1x)\n",
                median(ratios), *low, *high);
    std::printf("  the call's first %d s       %8.3f %%\n", settleMs / 1000, 100.0 * start);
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
    if (argc > 1 && qstrcmp(argv[1], "--notebook") == 0)
        return notebookCalls();
    if (argc > 1 && qstrcmp(argv[1], "--exit") == 0)
        return exitScale();
    return startUpAndTicks();
}
