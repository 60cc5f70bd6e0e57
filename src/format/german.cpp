#include "format/german.h"

#include "format/regional.h"

#include <algorithm>

namespace format {

const QLocale &german()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

QString dateText(const QDateTime &moment)
{
    return moment.date().toString(u"dd.MM.yyyy");
}

QString timeText(const QDateTime &moment)
{
    return moment.time().toString(u"HH:mm");
}

QString durationText(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    return QString::number(seconds / 60) + u':' + twoDigits(int(seconds % 60));
}

} // namespace format
