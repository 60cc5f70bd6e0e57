// The call overview with ten years of calls: 40,000 rows of the call list and 120 months. Each
// figure is set beside a baseline measured in the same run: the main window's start-up on the
// same data directory, and the PDF of a month with a single call.
//
//   bench_overview            opening, switching the month, memory, the PDF of a month of 400 calls
//   bench_overview --large N  the longest stall of the window thread with a list of N MB

#include "app/telgeb.h"
#include "overview/calloverview.h"
#include "overview/statement.h"
#include "store/calllist.h"
#include "store/csvfile.h"
#include "store/monthhistory.h"
#include "support/manualclock.h"
#include "support/recordingdialogs.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rows = 40'000;
constexpr int months = 120;

store::CallRecord callOf(int i, QDateTime at)
{
    static const QString names[] = {QStringLiteral("Anna"), QStringLiteral("Müller"), QString(),
                                    QStringLiteral("Zoe"), QString()};
    store::CallRecord call;
    call.beginn = at;
    call.dauerS = 30 + (i * 37) % 900;
    call.ende = at.addSecs(call.dauerS);
    call.zone = 1 + i % 5;
    call.einheiten = 1 + i % 9;
    call.sekundenJeEinheit = 60;
    call.kostenDm = call.einheiten * 0.12;
    if (call.zone == 5) {
        call.land = QStringLiteral("Belgien");
        call.vorwahl = QStringLiteral("0032");
    }
    call.name = names[i % 5];
    return call;
}

// The call list and the months file of ten years up to December 2026, written in one go.
void writeTenYears(const QString &directory)
{
    QString calls = QChar(0xFEFF) + store::csv::row(store::CallList::header());
    const QDate first(2017, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const QDate month = first.addMonths(i * months / rows);
        const QDateTime at(month.addDays(i % 28), QTime(8 + i % 12, (i * 7) % 60));
        calls += store::CallList::rowOf(callOf(i, at));
    }
    QFile list(QDir(directory).filePath(store::CallList::fileName));
    list.open(QIODevice::WriteOnly);
    list.write(calls.toUtf8());
    QString totals = QChar(0xFEFF) + store::csv::row(store::MonthHistory::header());
    for (int m = 0; m < months - 1; ++m) {
        const QDate month = first.addMonths(m);
        totals += store::MonthHistory::rowOf({format::Month::of(month), 40.0 + m % 13, 333});
    }
    QFile history(QDir(directory).filePath(store::MonthHistory::fileName));
    history.open(QIODevice::WriteOnly);
    history.write(totals.toUtf8());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The resident memory of the process.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// What the process holds, without the heap it freed and keeps for later.
double heldMb()
{
    malloc_trim(0);
    return residentMb();
}

// The yardstick: a bare table model and view over the rows, nothing computed.
class BareModel : public QAbstractTableModel
{
public:
    explicit BareModel(QList<store::CallRecord> rows) : rows_(std::move(rows)) {}
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 9;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const store::CallRecord &call = rows_.at(index.row());
        switch (index.column()) {
        case 0:
            return call.beginn.date().toString(u"dd.MM.yyyy");
        case 1:
            return call.beginn.time().toString(u"HH:mm");
        case 2:
            return call.ende.time().toString(u"HH:mm");
        case 3:
            return QString::number(call.dauerS);
        case 4:
            return store::zoneName(call.zone);
        case 5:
            return call.name;
        case 6:
            return call.nummer;
        case 7:
            return call.einheiten;
        default:
            return call.kostenDm;
        }
    }

private:
    QList<store::CallRecord> rows_;
};

// A bare view over rows: read from the list when directory is given, else those given.
double bareTableMs(const QString &directory, const QList<store::CallRecord> &given)
{
    return msOf([&] {
        BareModel model(directory.isEmpty() ? given : store::CallList(directory).records());
        QTableView view;
        view.setModel(&model);
        view.resize(960, 640);
        view.show();
        settle();
    });
}

// Times every event the window's thread handles: what it spends there is what the user waits
// for, and the longest single event is the longest stall.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        const double ms = timer.nsecsElapsed() / 1e6;
        busyMs += ms;
        longestMs = std::max(longestMs, ms);
        --depth_;
        return handled;
    }

    void reset()
    {
        busyMs = 0.0;
        longestMs = 0.0;
    }

    double busyMs = 0.0;
    double longestMs = 0.0;

private:
    int depth_ = 0;
};

// Opens the overview and lets it take every row: the window thread's time from the call to the
// last row shown, and its longest stall.
struct Opening
{
    double busyMs = 0.0;
    double longestMs = 0.0;
    double wallMs = 0.0;
};

Opening openFully(TimedApplication &app, Telgeb &telgeb)
{
    Opening opening;
    QElapsedTimer wall;
    wall.start();
    app.reset();
    const double opened = msOf([&] {
        telgeb.openOverview();
        QApplication::sendPostedEvents();
    });
    auto *overview = telgeb.findChild<overview::CallOverview *>();
    while (overview->isReading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle();
    opening.busyMs = opened + app.busyMs;
    opening.longestMs = std::max(opened, app.longestMs);
    opening.wallMs = wall.nsecsElapsed() / 1e6;
    return opening;
}

} // namespace

int main(int argc, char *argv[])
{
    TimedApplication app(argc, argv);
    if (argc > 2 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--large")) {
        // A call list of the given size in MB: the longest stall while it is read.
        QTemporaryDir large;
        const qint64 wanted = QString::fromLocal8Bit(argv[2]).toLongLong() * 1024 * 1024;
        {
            QFile list(QDir(large.path()).filePath(store::CallList::fileName));
            list.open(QIODevice::WriteOnly);
            list.write((QChar(0xFEFF) + store::csv::row(store::CallList::header())).toUtf8());
            const QDate first(1990, 1, 1);
            for (int i = 0; list.size() < wanted; ++i) {
                const QDateTime at(first.addDays(i / 40), QTime(8 + i % 12, (i * 7) % 60));
                list.write(store::CallList::rowOf(callOf(i, at)).toUtf8());
            }
        }
        ManualClock clock;
        clock.wall = QDateTime(QDate(2026, 12, 28), QTime(10, 0));
        RecordingDialogs dialogs;
        Telgeb telgeb(clock, dialogs, large.path());
        telgeb.show();
        settle();
        const Opening opening = openFully(app, telgeb);
        std::printf("call list of %lld MB: window thread busy %.1f ms, longest stall %.1f ms "
                    "(goal < 100 ms), all rows after %.1f ms\n",
                    wanted / (1024 * 1024), opening.busyMs, opening.longestMs, opening.wallMs);
        return 0;
    }
    QTemporaryDir dir;
    writeTenYears(dir.path());
    ManualClock clock;
    clock.wall = QDateTime(QDate(2026, 12, 28), QTime(10, 0));
    RecordingDialogs dialogs;

    // Baseline: the main window's start-up on the same files.
    std::vector<double> startUps;
    for (int i = 0; i < 5; ++i) {
        startUps.push_back(msOf([&] {
            Telgeb telgeb(clock, dialogs, dir.path());
            telgeb.show();
            settle();
        }));
    }
    const double startUp = median(startUps);

    Telgeb telgeb(clock, dialogs, dir.path());
    telgeb.show();
    settle();
    const double mainAlone = heldMb();

    // Opening: the window, its first frame and every row handed over, on the window's thread.
    std::vector<double> opens;
    std::vector<double> stalls;
    std::vector<double> walls;
    double withOverview = 0.0;
    for (int i = 0; i < 5; ++i) {
        const Opening opening = openFully(app, telgeb);
        opens.push_back(opening.busyMs);
        stalls.push_back(opening.longestMs);
        walls.push_back(opening.wallMs);
        if (i == 0)
            withOverview = heldMb();
        auto *overview = telgeb.findChild<overview::CallOverview *>();
        overview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    openFully(app, telgeb);
    auto *overview = telgeb.findChild<overview::CallOverview *>();
    const int rowsShown = int(overview->months().size());

    QList<store::CallRecord> read;
    const double reading = msOf([&] { read = store::CallList(dir.path()).records(); });
    const double building = msOf([&] {
        overview::CallOverview window(read, {}, [] { return QDate(2026, 12, 28); });
        window.show();
        settle();
    });
    std::vector<double> bareReading;
    std::vector<double> bareRows;
    for (int i = 0; i < 5; ++i) {
        bareReading.push_back(bareTableMs(dir.path(), {}));
        bareRows.push_back(bareTableMs(QString(), read));
    }
    std::printf("baseline: bare QTableView reading the list   %8.1f ms\n", median(bareReading));
    std::printf("baseline: bare QTableView over rows read     %8.1f ms\n", median(bareRows));
    std::printf("opening the overview, window thread (< 50)   %8.1f ms  = %.2f x bare reading, "
                "%.2f x bare over rows\n",
                median(opens), median(opens) / median(bareReading),
                median(opens) / median(bareRows));
    std::printf("  longest stall %.1f ms, every row shown after %.1f ms\n", median(stalls),
                median(walls));
    std::printf("of which: reading the call list %.1f ms, the window on rows read %.1f ms\n",
                reading, building);

    // Switching: month after month through the chooser, then all months, with the repaint.
    std::vector<double> switches;
    for (int m = 1; m < 40; ++m) {
        switches.push_back(msOf([&] {
            overview->chooseMonth(overview->months().at(m));
            settle();
        }));
    }
    const double allMonths = msOf([&] {
        overview->chooseMonth(std::nullopt);
        settle();
    });

    // The PDF of a month with 400 calls against that of a month with one.
    QList<store::CallRecord> month;
    for (int i = 0; i < 400; ++i)
        month.append(callOf(i, QDateTime(QDate(2026, 12, 1 + i % 28), QTime(8 + i % 12, i % 60))));
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    std::vector<double> single;
    std::vector<double> full;
    for (int i = 0; i < 3; ++i) {
        single.push_back(msOf([&] {
            overview::Statement(format::Month{2026, 12}, month.mid(0, 1)).writePdf(pdf);
        }));
        full.push_back(msOf([&] {
            overview::Statement(format::Month{2026, 12}, month).writePdf(pdf);
        }));
    }

    std::printf("call list: %d rows, %d months in the chooser\n", rows, rowsShown);
    std::printf("baseline: main window start-up             %8.1f ms\n", startUp);
    std::printf("switching the month (goal < 50 ms)          %8.1f ms  = %.2f x start-up\n",
                median(switches), median(switches) / startUp);
    std::printf("switching to all months                     %8.1f ms\n", allMonths);
    std::printf("memory: main window alone                   %8.1f MB\n", mainAlone);
    std::printf("memory: with the overview open (goal < +30) %8.1f MB  = +%.1f MB\n", withOverview,
                withOverview - mainAlone);
    std::printf("baseline: PDF of a month with 1 call        %8.1f ms\n", median(single));
    std::printf("PDF of a month with 400 calls (goal < 1 s)  %8.1f ms  = %.2f x 1 call\n",
                median(full), median(full) / median(single));
    return 0;
}
