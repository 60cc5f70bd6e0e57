/*
 * Decides whether monatgeb belongs to a month that is over, and starts it again at zero for a new
 * one. closingMonth has to run before monthCheck, which overwrites both values it reads.
 */
#include "store/monthaccount.h"

namespace store {

namespace {

// 1 to 12 for the texts monthText gives, else 0.
int monthNumber(const QString &monat)
{
    for (int month = 1; month <= 12; ++month) {
        // Compares texts, so "03" or " 3" gives 0.
        if (monat == QString::number(month))
            return month;
    }
    return 0;
}

// The latest month with monat's number before today's month.
std::optional<ClosedMonth> monthBefore(const QString &monat, QDate today)
{
    const int month = monthNumber(monat);
    if (month == 0)
        return std::nullopt;
    // In March 2025, "2" gives February 2025 and "11" gives November 2024.
    const int year = month < today.month() ? today.year() : today.year() - 1;
    return ClosedMonth{year, month, 0.0};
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

QString ClosedMonth::monat() const
{
    // Month 0 marks a text that named no month; it is handed back unchanged.
    if (month == 0)
        return stored;
    return QStringLiteral("%1-%2")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'));
}

std::optional<ClosedMonth> closingMonth(const QString &monat, double monatgeb, QDate today)
{
    if (monat == monthText(today))
        return std::nullopt;
    if (auto closed = monthBefore(monat, today)) {
        closed->monatgeb = monatgeb;
        return closed;
    }
    // Nothing was stored yet, so there is nothing to close; an unreadable month with an amount is
    // still kept below.
    if (monat.isEmpty() && monatgeb == 0.0)
        return std::nullopt;
    return ClosedMonth{0, 0, monatgeb, monat};
}

} // namespace store
