#include "planner/preview.h"

#include "tariff/meter.h"

namespace planner {

Preview preview(const Tariff &tariff, const QDateTime &start, int seconds)
{
    constexpr double preis = 0.12;
    int sek = sekAt(tariff, start);
    tariff::Meter meter;
    meter.start(0);
    double kosten = preis;
    double monatgeb = 0.0;
    for (int s = 1; s <= seconds; ++s) {
        // The clock tick comes before the metering tick that counts the second.
        if (tariff.zone != 5)
            sek = sekAt(tariff, start.addSecs(s));
        tariff::charge(kosten, monatgeb, preis, meter.tick(qint64(s) * 1000, sek));
    }
    return {qRound(kosten / preis), kosten, sek};
}

} // namespace planner
