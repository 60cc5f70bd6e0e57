#pragma once

#include "app/clock.h"

#include <QDateTime>

// A clock the test moves by hand.
class ManualClock final : public Clock
{
public:
    QDateTime now() const override { return wall; }
    qint64 elapsedMs() const override { return elapsed; }

    // Moves both clocks on.
    void advance(qint64 ms)
    {
        wall = wall.addMSecs(ms);
        elapsed += ms;
    }

    QDateTime wall = QDateTime(QDate(1996, 3, 6), QTime(10, 0));
    qint64 elapsed = 1'000'000;
};
