#pragma once

#include "store/calllist.h"

#include <QDateTime>
#include <QString>

// A call of `units` units at 0.12 DM, begun at "yyyy-MM-dd HH:mm:ss"; with a name it went to an
// entry of the phone book, with a land abroad.
inline store::CallRecord aCall(const QString &beginn, qint64 seconds, int zone, int units,
                               const QString &name = {}, const QString &land = {})
{
    store::CallRecord record;
    record.beginn = QDateTime::fromString(beginn, u"yyyy-MM-dd HH:mm:ss");
    record.ende = record.beginn.addSecs(seconds);
    record.dauerS = seconds;
    record.zone = zone;
    record.einheiten = units;
    record.sekundenJeEinheit = 60;
    record.kostenDm = units * 0.12;
    record.name = name;
    if (!name.isEmpty())
        record.nummer = QStringLiteral("0221 4711");
    record.land = land;
    if (!land.isEmpty())
        record.vorwahl = QStringLiteral("0032");
    return record;
}
