#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

// Day type and tariff period of a moment. Pure functions: the caller reads the clock once.
namespace tariff {

enum class Tagart
{
    werktag,
    ruhetag
};

enum class Tarifzeit
{
    normal,
    nacht,
    spaetnacht,
    vormittag,
    nachmittag,
    tagsueber,
    ruhenormal,
    ruhenacht
};

// The ten holiday dates as "dd.MM", the same in every year.
const QStringList &feiertage();

// Time of day as "hh:mm:ss", the form the window bounds are compared in.
QString zeittext(QTime time);

// The two bound tests: at-or-after the lower bound, strictly before the upper one.
bool lowerTest(const QString &zeittext, const QString &bound);
bool upperTest(const QString &zeittext, const QString &bound);

// A window from `from` to `to`; one whose first bound lies after its second crosses midnight.
bool inWindow(const QString &zeittext, const QString &from, const QString &to);

Tagart tagart(QDate date);

// zone 1 to 4.
Tarifzeit tarifzeit(const QDateTime &moment, int zone);

} // namespace tariff
