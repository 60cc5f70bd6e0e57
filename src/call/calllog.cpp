#include "call/calllog.h"

#include "tariff/regional.h"

namespace calllog {

namespace {

QString hoursMinutes(QTime time, const QString &timeSep)
{
    return tariff::twoDigits(time.hour()) + timeSep + tariff::twoDigits(time.minute());
}

} // namespace

QString startLine(const QDateTime &moment, const QLocale &locale)
{
    const tariff::Separators sep = tariff::Separators::of(locale);
    const QDate date = moment.date();
    return QStringLiteral("Start: ") + tariff::twoDigits(date.day()) + sep.date +
           QString::number(date.month()) + sep.date + tariff::twoDigits(date.year() % 100) +
           QStringLiteral("  ") + hoursMinutes(moment.time(), sep.time);
}

QString endLine(const QDateTime &moment, double kosten, const QLocale &locale)
{
    const tariff::Separators sep = tariff::Separators::of(locale);
    return QStringLiteral("Ende: ") + hoursMinutes(moment.time(), sep.time) +
           QStringLiteral("      ") + tariff::amountText(kosten, locale);
}

} // namespace calllog
