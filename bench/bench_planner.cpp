// The planner's costs: a week's spans for one zone and for all 220 countries, the preview of a
// call of ten minutes and of a day, and the window "Tarifübersicht" from its making to its first
// frame. The baselines, measured in the same run,
// are a week of unit-length look-ups at every hour (168 of the clock tick's rule) and a bare
// QWidget to its first frame.

#include "medianms.h"
#include "planner/limitwatch.h"
#include "planner/plannerwindow.h"
#include "planner/preview.h"
#include "planner/week.h"
#include "tariff/unitlength.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

volatile qsizetype sink = 0;

// Milliseconds from making the widget to the end of its first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *widget) : widget_(widget) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && (w == widget_ || widget_->isAncestorOf(w)))
                painted = true;
        }
        return false;
    }
    bool painted = false;

private:
    QWidget *widget_;
};

double untilFirstFrameMs(const std::function<QWidget *()> &make)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *widget = make();
    FirstPaint paint(widget);
    qApp->installEventFilter(&paint);
    widget->show();
    while (!paint.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The rest of the burst of paints that make up the first frame.
    QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    qApp->removeEventFilter(&paint);
    delete widget;
    QCoreApplication::processEvents();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    constexpr int runs = 21;
    const QDate week(1996, 4, 3); // with Good Friday in it

    const double lookups = medianMs(runs, [&] {
        for (int hour = 0; hour < 7 * 24; ++hour)
            sink =
                sink + tariff::sekFuer(QDateTime(week.addDays(hour / 24), QTime(hour % 24, 30)), 1);
    });
    const double oneZone = medianMs(runs, [&] {
        sink = sink + planner::weekOf(planner::Tariff::domestic(2), week).days[0].blocks.size();
    });
    const double allCountries = medianMs(runs, [&] {
        for (int row = 1; row <= 220; ++row)
            sink =
                sink + planner::weekOf(planner::Tariff::country(row), week).days[0].blocks.size();
    });
    std::printf("week's spans (median of %d)\n", runs);
    std::printf("  168 hourly look-ups        %8.3f ms\n", lookups);
    std::printf("  one zone                   %8.3f ms  %6.2fx  (goal < 2 ms)\n", oneZone,
                oneZone / lookups);
    std::printf("  all 220 countries          %8.3f ms  %6.2fx  (goal < 50 ms)\n", allCountries,
                allCountries / lookups);

    const QDateTime start(QDate(1996, 4, 3), QTime(17, 55));
    const double tenMinutes = medianMs(runs, [&] {
        sink = sink + planner::preview(planner::Tariff::domestic(1), start, 600).units;
    });
    const double aDay = medianMs(5, [&] {
        sink = sink + planner::preview(planner::Tariff::domestic(1), start, 24 * 3600).units;
    });
    std::printf("preview of a call\n");
    std::printf("  10 minutes                 %8.3f ms  %6.2fx\n", tenMinutes,
                tenMinutes / lookups);
    std::printf("  24 hours                   %8.3f ms  %6.2fx\n", aDay, aDay / lookups);

    QTemporaryDir config;
    planner::LimitWatch limit(config.filePath(QStringLiteral("wendrak.conf")));
    const auto now = [] { return QDateTime(QDate(1996, 3, 6), QTime(10, 0)); };
    std::vector<double> bare, window;
    for (int i = 0; i < 9; ++i) {
        bare.push_back(untilFirstFrameMs([] {
            auto *w = new QWidget;
            w->resize(900, 600);
            return w;
        }));
        window.push_back(untilFirstFrameMs([&] { return new planner::PlannerWindow(now, limit); }));
    }
    std::sort(bare.begin(), bare.end());
    std::sort(window.begin(), window.end());
    const double baseline = bare[bare.size() / 2];
    const double opened = window[window.size() / 2];
    std::printf("window to first frame (median of 9)\n");
    std::printf("  bare QWidget               %8.2f ms\n", baseline);
    std::printf("  Tarifübersicht             %8.2f ms  %6.2fx  (goal < 100 ms)\n", opened,
                opened / baseline);
    return 0;
}
