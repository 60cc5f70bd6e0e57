#include "store/timetext.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace store {

namespace {

constexpr auto timeFormat = u"yyyy-MM-dd HH:mm:ss";
constexpr qint64 secondsPerDay = 24 * 60 * 60;
constexpr qint64 julianDayOfEpoch = 2440588; // 1970-01-01

char16_t at(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t at(QByteArrayView text, qsizetype i)
{
    return char16_t(static_cast<unsigned char>(text[i]));
}

// The number of the ASCII digits text[from, from + count); -1 when one is no such digit.
template <typename Text> int digits(Text text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = at(text, i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// yyyy-MM-dd HH:mm:ss
template <typename Text> std::optional<TimeText> read(Text text)
{
    if (text.size() != 19 || at(text, 4) != u'-' || at(text, 7) != u'-' || at(text, 10) != u' ' ||
        at(text, 13) != u':' || at(text, 16) != u':') {
        return std::nullopt;
    }
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return TimeText{date, time};
}

// The local zone's offset from UTC at a moment, as the C library has it. localtime_r does not
// look at the zone file again, as mktime does on each call.
std::optional<long> offsetAt(qint64 utcSeconds)
{
    const time_t moment = time_t(utcSeconds);
    tm local = {};
    if (!localtime_r(&moment, &local))
        return std::nullopt;
    return local.tm_gmtoff;
}

qint64 localSecondsOf(const TimeText &text)
{
    return (text.date.toJulianDay() - julianDayOfEpoch) * secondsPerDay +
           text.time.msecsSinceStartOfDay() / 1000;
}

// Whether the local time, counted in seconds as if it were UTC, stands once on the clock: the
// zone's offset is the same two days before and after and at the moment it names. A change of
// the clock near it (a skipped or a doubled hour) needs the general parser, which takes the
// earlier of two readings where QDateTime(date, time) takes either.
bool standsOnce(qint64 localSeconds)
{
    constexpr qint64 span = 2 * secondsPerDay;
    const auto before = offsetAt(localSeconds - span);
    if (!before || offsetAt(localSeconds + span) != before)
        return false;
    return offsetAt(localSeconds - *before) == before;
}

QDateTime generalParse(const TimeText &text)
{
    const QString written = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", text.date.year(),
                                              text.date.month(), text.date.day(), text.time.hour(),
                                              text.time.minute(), text.time.second());
    return QDateTime::fromString(written, timeFormat);
}

} // namespace

std::optional<TimeText> readTimeText(QStringView text)
{
    return read(text);
}

std::optional<TimeText> readTimeText(QByteArrayView text)
{
    return read(text);
}

QDateTime parseTime(QStringView text)
{
    const auto read = readTimeText(text);
    if (!read)
        return {};
    if (!standsOnce(localSecondsOf(*read)))
        return QDateTime::fromString(text.toString(), timeFormat);
    return QDateTime(read->date, read->time);
}

bool LocalDays::stable(qint64 julianDay)
{
    if (known_ && day_ == julianDay)
        return stable_;
    // Every point standsOnce() looks at for a time of the day lies in these days; one offset at
    // every half day of them means no change of the clock among them.
    const qint64 start = (julianDay - julianDayOfEpoch) * secondsPerDay;
    const auto first = offsetAt(start - 3 * secondsPerDay);
    stable_ = first.has_value();
    for (qint64 at = start - 3 * secondsPerDay; stable_ && at <= start + 4 * secondsPerDay;
         at += secondsPerDay / 2)
        stable_ = offsetAt(at) == first;
    day_ = julianDay;
    known_ = true;
    return stable_;
}

bool LocalDays::exists(const TimeText &text)
{
    return stable(text.date.toJulianDay()) || standsOnce(localSecondsOf(text)) ||
           generalParse(text).isValid();
}

QDateTime LocalDays::toLocal(const TimeText &text)
{
    if (stable(text.date.toJulianDay()) || standsOnce(localSecondsOf(text)))
        return QDateTime(text.date, text.time);
    return generalParse(text);
}

void readLocalZoneOnce()
{
    // ":" and a path is the file's own syntax; Qt takes ":/etc/localtime" for the system's zone.
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

} // namespace store
