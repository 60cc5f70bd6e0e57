/*
 * Builds the text lines for the start and end of a call with the locale's separators.
 */
#include "call/calllog.h"

#include "format/regional.h"

namespace call {

namespace {

QString hoursMinutes(QTime time, const QString &timeSep)
{
    return format::twoDigits(time.hour()) + timeSep + format::twoDigits(time.minute());
}

} // namespace

// The month is not padded: with "." and ":" 5 March 2026, 9:05 gives "Start: 05.3.26  09:05".
QString startLine(const QDateTime &moment, const QLocale &locale)
{
    const format::Separators sep = format::Separators::of(locale);
    const QDate date = moment.date();
    return QStringLiteral("Start: ") + format::twoDigits(date.day()) + sep.date +
           QString::number(date.month()) + sep.date + format::twoDigits(date.year() % 100) +
           QStringLiteral("  ") + hoursMinutes(moment.time(), sep.time);
}

// Carries no date, so a call past midnight shows an end time earlier than its start.
QString endLine(const QDateTime &moment, double kosten, const QLocale &locale)
{
    const format::Separators sep = format::Separators::of(locale);
    return QStringLiteral("Ende: ") + hoursMinutes(moment.time(), sep.time) +
           QStringLiteral("      ") + format::amountText(kosten, locale);
}

} // namespace call
