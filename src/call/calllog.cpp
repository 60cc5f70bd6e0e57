#include "call/calllog.h"

#include "tariff/regional.h"

namespace calllog {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString hoursMinutes(QTime time, const QString &timeSep)
{
    return twoDigits(time.hour()) + timeSep + twoDigits(time.minute());
}

} // namespace

QString startLine(const QDateTime &moment, const QLocale &locale)
{
    const tariff::Separators sep = tariff::Separators::of(locale);
    const QDate date = moment.date();
    return QStringLiteral("Start: ") + twoDigits(date.day()) + sep.date +
           QString::number(date.month()) + sep.date + twoDigits(date.year() % 100) +
           QStringLiteral("  ") + hoursMinutes(moment.time(), sep.time);
}

QString endLine(const QDateTime &moment, double kosten, const QLocale &locale)
{
    const tariff::Separators sep = tariff::Separators::of(locale);
    return QStringLiteral("Ende: ") + hoursMinutes(moment.time(), sep.time) +
           QStringLiteral("      ") + tariff::amountText(kosten, locale);
}

} // namespace calllog
