#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The fixed German forms of the call overview and its statement, whatever the user's regional
// settings say.
namespace format {

const QLocale &german();

// "23.12.2026", "14:07", "3:05" (minutes:seconds; a negative length as 0:00).
QString dateText(const QDateTime &moment);
QString timeText(const QDateTime &moment);
QString durationText(qint64 seconds);

} // namespace format
