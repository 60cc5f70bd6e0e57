#include "planner/preview.h"

#include "tariff/meter.h"

#include <algorithm>

namespace planner {

namespace {

// How many seconds after start the wall clock leaves the span that holds wall; 0 where that
// cannot be told (a bound in the hour skipped or doubled by summer time).
qint64 endOfSpan(const Tariff &tariff, const QDateTime &start, const QDateTime &wall)
{
    const int second = wall.time().msecsSinceStartOfDay() / 1000;
    for (const Block &block : dayBlocks(tariff, wall.date())) {
        if (block.from <= second && second < block.to) {
            const QDateTime end =
                block.to >= secondsPerDay
                    ? QDateTime(wall.date().addDays(1), QTime(0, 0))
                    : QDateTime(wall.date(), QTime::fromMSecsSinceStartOfDay(block.to * 1000));
            return end.isValid() ? start.secsTo(end) : 0;
        }
    }
    return 0;
}

} // namespace

Preview preview(const Tariff &tariff, const QDateTime &start, int seconds)
{
    constexpr double preis = 0.12;
    int sek = sekAt(tariff, start);
    tariff::Meter meter;
    meter.start(0);
    double kosten = preis;
    double monatgeb = 0.0;
    qint64 s = 1;
    while (s <= seconds) {
        // The clock tick comes before the metering tick that counts the second; a country keeps
        // the length its selection gave.
        const QDateTime wall = start.addSecs(s);
        if (tariff.zone != 5)
            sek = sekAt(tariff, wall);
        // Within the span nothing changes the length: the meter counts the seconds up to its
        // end in one tick, as it does after a stalled tick, with the same units.
        const qint64 end = tariff.zone == 5 ? seconds + 1 : endOfSpan(tariff, start, wall);
        const qint64 last = std::clamp<qint64>(end - 1, s, seconds);
        tariff::charge(kosten, monatgeb, preis, meter.tick(last * 1000, sek));
        s = last + 1;
    }
    return {qRound(kosten / preis), kosten, sek};
}

} // namespace planner
