// CPU cost of the domain part of the two timer ticks: a metering tick without a new second, one
// that completes a unit and charges it, and the unit-length lookup of the clock tick. The two
// amount texts that every metering tick writes anyway serve as the baseline.

#include "format/regional.h"
#include "tariff/meter.h"
#include "tariff/unitlength.h"

#include <QDateTime>
#include <QList>
#include <QLocale>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kRounds = 200'000;

// Keeps the compiler from dropping the measured work.
volatile double sink = 0;

template <typename Work> double microsecondsPerOp(Work work)
{
    work(kRounds / 10); // warm-up
    const auto begin = std::chrono::steady_clock::now();
    work(kRounds);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - begin).count() / kRounds;
}

void report(const char *name, double us, double baseline)
{
    std::printf("%-40s %9.4f us/op  %6.3f x baseline\n", name, us, us / baseline);
}

} // namespace

int main()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    constexpr double preis = 0.12;

    const double baseline = microsecondsPerOp([&](int n) {
        double kosten = 0.12;
        for (int i = 0; i < n; ++i) {
            kosten += 1e-9;
            sink = sink + format::amountText(kosten, german).size() +
                   format::amountText(kosten + 1.0, german).size();
        }
    });

    const double idleTick = microsecondsPerOp([&](int n) {
        tariff::Meter meter;
        meter.start(0);
        for (int i = 0; i < n; ++i)
            sink = sink + meter.tick(i % 20, 90); // always within the first second
    });

    const double chargingTick = microsecondsPerOp([&](int n) {
        tariff::Meter meter;
        meter.start(0);
        double kosten = preis;
        double monatgeb = preis;
        // One-second units and a new second on every tick: each tick charges one unit.
        for (int i = 1; i <= n; ++i)
            tariff::charge(kosten, monatgeb, preis, meter.tick(qint64(i) * 1000, 1));
        sink = sink + kosten + monatgeb;
    });

    // Every seven minutes of a fortnight with Easter Monday 1996 in it, made up front.
    QList<QDateTime> moments;
    for (QDateTime m(QDate(1996, 4, 1), QTime(0, 0)); m.date() < QDate(1996, 4, 15);
         m = m.addSecs(7 * 60))
        moments.append(m);
    const double lookup = microsecondsPerOp([&](int n) {
        for (int i = 0; i < n; ++i)
            sink = sink + tariff::sekFuer(moments.at(i % moments.size()), i % 4 + 1);
    });

    std::printf("baseline: two amount texts            %9.4f us/op\n", baseline);
    report("metering tick, no new second", idleTick, baseline);
    report("metering tick with a charge", chargingTick, baseline);
    report("sekFuer (clock tick, domain part)", lookup, baseline);
    return 0;
}
