#include "store/timetext.h"

#include <ctime>
#include <optional>

namespace store {

namespace {

constexpr auto timeFormat = u"yyyy-MM-dd HH:mm:ss";
constexpr qint64 secondsPerDay = 24 * 60 * 60;
constexpr qint64 julianDayOfEpoch = 2440588; // 1970-01-01

// The number of the ASCII digits text[from, from + count); -1 when one is no such digit.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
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

} // namespace

QDateTime parseTime(QStringView text)
{
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' ||
        text[13] != u':' || text[16] != u':') {
        return {};
    }
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};
    const qint64 localSeconds = (date.toJulianDay() - julianDayOfEpoch) * secondsPerDay +
                                time.msecsSinceStartOfDay() / 1000;
    if (!standsOnce(localSeconds))
        return QDateTime::fromString(text.toString(), timeFormat);
    return QDateTime(date, time);
}

} // namespace store
