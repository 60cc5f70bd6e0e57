#pragma once

#include <QDateTime>
#include <QStringView>

namespace store {

// The local time of a text "2026-12-23 14:07:05", read as QDateTime::fromString(text,
// "yyyy-MM-dd HH:mm:ss") reads it, without its general parser: invalid for any other form, a
// date or time that does not exist (2026-02-30, 24:00:00) and a time the clock skips.
QDateTime parseTime(QStringView text);

} // namespace store
