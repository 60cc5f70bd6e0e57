#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>

#include <optional>

namespace store {

// The local time of a text "2026-12-23 14:07:05", read as QDateTime::fromString(text,
// "yyyy-MM-dd HH:mm:ss") reads it, without its general parser: invalid for any other form, a
// date or time that does not exist (2026-02-30, 24:00:00) and a time the clock skips.
QDateTime parseTime(QStringView text);

// The date and the time a text of that form writes, as they stand: no zone is asked, so a time
// the clock skips is read as well. nullopt for any other form and for a date or time that does
// not exist.
struct TimeText
{
    QDate date;
    QTime time;
};
std::optional<TimeText> readTimeText(QStringView text);
std::optional<TimeText> readTimeText(QByteArrayView text);

// Whether wall times stand on the local clock, as parseTime decides it, asking the zone once per
// day: a day without a change of the clock near it takes every time. For a run over many times
// of the same days, in one zone.
class LocalDays
{
public:
    bool exists(const TimeText &text);
    // The time parseTime gives; invalid where exists() is false.
    QDateTime toLocal(const TimeText &text);

private:
    bool stable(qint64 julianDay);

    qint64 day_ = 0;
    bool known_ = false;
    bool stable_ = false;
};

// The C library looks for a change of the system's time zone file at every conversion of a local
// time while TZ is not set, one system call each. Sets TZ to that file, so it is read once; a TZ
// that is set stays as it is. Call it at start-up, before any thread is started.
void readLocalZoneOnce();

} // namespace store
