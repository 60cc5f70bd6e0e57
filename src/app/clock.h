#pragma once

#include <QDateTime>

#include <ctime>

// The one place the windows read the time from; tests hand in a clock they move by hand.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // local wall time: tariff, log lines, dates shown
    // Elapsed time for metering: steady, and running on while the computer is suspended, since
    // the call on the telephone goes on.
    virtual qint64 elapsedMs() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 elapsedMs() const override
    {
#ifdef CLOCK_BOOTTIME
        constexpr clockid_t steady = CLOCK_BOOTTIME;
#else
        constexpr clockid_t steady = CLOCK_MONOTONIC;
#endif
        timespec t{};
        clock_gettime(steady, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
    }
};
