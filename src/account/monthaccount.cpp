/*
 * Moves a charge account, kept as a month number in text and a total, on to today's month.
 * closingMonth only reads the two and returns what is to be recorded; monthCheck then overwrites
 * both, so the order matters. Both compare the text with monthText to see whether the month has
 * changed.
 */
#include "account/monthaccount.h"

namespace account {

namespace {

// 1 to 12 for the texts monthText gives, else 0.
int monthNumber(const QString &monat)
{
    // Compares whole texts: "03" or " 3" gives 0, where toInt would accept them.
    for (int month = 1; month <= 12; ++month) {
        if (monat == QString::number(month))
            return month;
    }
    return 0;
}

// The latest month with monat's number before today's month.
std::optional<format::Month> monthBefore(const QString &monat, QDate today)
{
    const int month = monthNumber(monat);
    if (month == 0)
        return std::nullopt;
    const int year = month < today.month() ? today.year() : today.year() - 1;
    return format::Month{year, month};
}

} // namespace

QString sinceDateText(const QString &monat, QDate today)
{
    return QStringLiteral("1.") + monat + QStringLiteral(". ") + today.toString(u"yy");
}

QString monthText(QDate today)
{
    return QString::number(today.month());
}

void monthCheck(QString &monat, double &monatgeb, QDate today)
{
    const QString month = monthText(today);
    if (monat != month)
        monatgeb = 0.0;
    monat = month;
}

std::optional<store::ClosedMonth> closingMonth(const QString &monat, double monatgeb, QDate today)
{
    if (monat == monthText(today))
        return std::nullopt;
    if (const auto month = monthBefore(monat, today))
        return store::ClosedMonth{{*month, monatgeb}};
    // An empty month with an amount, say 4.20, goes on to the last return and is still closed.
    if (monat.isEmpty() && monatgeb == 0.0)
        return std::nullopt;
    return store::ClosedMonth{{{}, monatgeb, 0, monat}};
}

} // namespace account
