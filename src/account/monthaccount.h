#pragma once

#include "store/monthhistory.h"

#include <QDate>
#include <QString>

#include <optional>

// The monthly charge account: the month number as text (monat) and the total in DM (monatgeb).
namespace account {

// "1." + monat + ". " + two-digit year of today ("1.3. 96"; "1.. 96" while monat is empty).
QString sinceDateText(const QString &monat, QDate today);

// The current month as the account keeps it: "1" to "12", no leading zero.
QString monthText(QDate today);

// Clears monatgeb when monat is not today's month, then sets monat to today's month.
void monthCheck(QString &monat, double &monatgeb, QDate today);

// What monthCheck is about to clear: the account's month and its total, when monat is a month
// and not today's. The month is the latest one with monat's number before today's month ("12" in
// January 2027 is 2026-12, "11" in March 2027 is 2026-11): the account holds no year. A monat that
// is no month number ("13", "Dez", "03", damaged) still closes its total, under the text as it
// stood (no month): no total is cleared without a row, and a month guessed from such a text could
// stand for a month that has a row of its own. nullopt when the check keeps the total, and at the
// first start (monat empty, total 0): nothing to close. Call it before monthCheck.
std::optional<store::ClosedMonth> closingMonth(const QString &monat, double monatgeb, QDate today);

} // namespace account
