#pragma once

#include <QDate>
#include <QString>

// The monthly charge account: the month number as text (monat) and the total in DM (monatgeb).
namespace store {

// "1." + monat + ". " + two-digit year of today ("1.3. 96"; "1.. 96" while monat is empty).
QString sinceDateText(const QString &monat, QDate today);

// The current month as the account keeps it: "1" to "12", no leading zero.
QString monthText(QDate today);

// Clears monatgeb when monat is not today's month, then sets monat to today's month.
void monthCheck(QString &monat, double &monatgeb, QDate today);

} // namespace store
