#pragma once

#include <QString>
#include <QtGlobal>

namespace tariff {

// Counts the seconds of a running call on a steady clock that goes on during suspend and says how
// many units complete. The count follows the whole seconds elapsed since start(), so a late or
// stalled tick loses no second and a change of the wall clock changes nothing.
class Meter
{
public:
    // Begins a call's count afresh: the next tick within the same second counts nothing.
    void start(qint64 elapsedMs);

    // Advances zaehler by every second elapsed since the previous tick and returns how many units
    // completed on the way (each to be charged once). A count at or past sek completes the unit
    // in progress even without a new second. Afterwards 0 <= zaehler() < sek.
    // Outside a call (before start(), after stop()) a tick counts nothing; with sek <= 0 it
    // counts nothing either and leaves the seconds for the next tick with a real length.
    int tick(qint64 elapsedMs, int sek);

    // Whether the last tick counted at least one second.
    bool countedSecond() const { return countedSecond_; }

    // Ends the call: zaehler back to 0, so the next call begins with a full unit.
    void stop();
    int zaehler() const { return zaehler_; }
    // The whole seconds counted since start(), as the call was metered.
    qint64 secondsCounted() const { return secondsCounted_; }

private:
    qint64 startMs_ = 0;
    qint64 secondsCounted_ = 0;
    int zaehler_ = 0;
    bool countedSecond_ = false;
    bool running_ = false;
};

// "noch: N Sekunden", "noch: 1 Sekunde" for the last second
QString countdownText(int sek, int zaehler);

// Width of the unit bar in twips: 1920 - (1920 / sek) * (sek - zaehler), in that order; 0 for
// sek <= 0.
double barWidthTwips(int sek, int zaehler);

// Adds preis to both amounts once per unit, as the units are charged one after another.
void charge(double &kosten, double &monatgeb, double preis, int units);

} // namespace tariff
