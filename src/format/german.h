#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The fixed German forms of the call overview and its statement, whatever the user's regional
// settings say.
namespace format {

const QLocale &german();

// "23.12.2026", "14:07", "3:05" (minutes:seconds; a negative length as 0:00); large figures with
// the thousands separator: "17.190:21".
QString dateText(const QDateTime &moment);
QString timeText(const QDateTime &moment);
QString durationText(qint64 seconds);
// An amount without its unit, with the thousands separator: "6.269,28".
QString germanAmount(double dm);
// A whole number with the thousands separator: "1.234".
QString countText(qint64 n);
// The number with its noun in the German form: "1 Anruf", "2 Anrufe", "1.000 Anrufe".
QString counted(qint64 n, const QString &singular, const QString &plural);
// A number with its last three digits masked, as itemised bills print it: "0761 445xxx".
QString maskedNumber(const QString &number);

} // namespace format
