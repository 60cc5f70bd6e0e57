#include "tariff/meter.h"

#include <algorithm>
#include <limits>

namespace tariff {

void Meter::start(qint64 elapsedMs)
{
    startMs_ = elapsedMs;
    secondsCounted_ = 0;
    zaehler_ = 0;
    countedSecond_ = false;
    running_ = true;
}

int Meter::tick(qint64 elapsedMs, int sek)
{
    countedSecond_ = false;
    // A length of 0 or less has no units to count in. The seconds stay pending and are
    // counted by the first tick that has a real length, so none is lost.
    if (!running_ || sek <= 0)
        return 0;

    qint64 units = 0;
    // The length was lowered under the count: the unit in progress is already complete.
    if (zaehler_ >= sek) {
        units = 1;
        zaehler_ = 0;
    }

    // A clock that went backwards gives fewer seconds than already counted: nothing new.
    const qint64 seconds = std::max<qint64>(0, (elapsedMs - startMs_) / 1000);
    const qint64 newSeconds = std::max<qint64>(0, seconds - secondsCounted_);
    if (newSeconds > 0) {
        secondsCounted_ = seconds;
        countedSecond_ = true;
        const qint64 count = zaehler_ + newSeconds;
        units += count / sek;
        zaehler_ = static_cast<int>(count % sek);
    }
    return static_cast<int>(std::min<qint64>(units, std::numeric_limits<int>::max()));
}

void Meter::stop()
{
    zaehler_ = 0;
    countedSecond_ = false;
    running_ = false;
}

QString countdownText(int sek, int zaehler)
{
    const int left = sek - zaehler;
    // One second is one "Sekunde"; zero and below stay plural, as German counts them.
    return QStringLiteral("noch: ") + QString::number(left) +
           (left == 1 ? QStringLiteral(" Sekunde") : QStringLiteral(" Sekunden"));
}

double barWidthTwips(int sek, int zaehler)
{
    // No unit length, no unit to fill; also keeps the division defined.
    if (sek <= 0)
        return 0.0;
    return 1920.0 - (1920.0 / sek) * (sek - zaehler);
}

void charge(double &kosten, double &monatgeb, double preis, int units)
{
    for (int i = 0; i < units; ++i) {
        kosten += preis;
        monatgeb += preis;
    }
}

} // namespace tariff
