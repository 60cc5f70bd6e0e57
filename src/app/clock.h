#pragma once

#include <QDateTime>
#include <QElapsedTimer>

// The one place the windows read the time from; tests hand in a clock they move by hand.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;      // local wall time: tariff, log lines, dates shown
    virtual qint64 monotonicMs() const = 0; // elapsed time: metering
};

class SystemClock final : public Clock
{
public:
    SystemClock() { elapsed_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return elapsed_.elapsed(); }

private:
    QElapsedTimer elapsed_;
};
