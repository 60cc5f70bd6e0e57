#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace format {

// The separators of the user's regional settings that the shown texts use.
struct Separators
{
    QString date;
    QString time;
    QString decimal;

    static Separators of(const QLocale &locale);
};

// A number below 100 with a leading zero: "09".
QString twoDigits(int value);

// An amount in DM in the fixed form "0.00": at least one digit before the decimal separator,
// exactly two after, rounded, no digit grouping ("0,36" with the decimal comma of the overview,
// the statement and the spreadsheet files).
QString amountNumber(double dm, const QString &decimalSeparator = QStringLiteral(","));

// An amount as the user sees it: amountNumber with the locale's decimal separator, then " DM"
// ("0,36 DM").
QString amountText(double dm, const QLocale &locale);

// The date display of the header: "05.04.   1996".
QString dateDisplay(QDate date);

// The time display of the header: hour without leading zero, time separator, minutes ("9:05").
QString timeDisplay(QTime time, const QLocale &locale);

} // namespace format
