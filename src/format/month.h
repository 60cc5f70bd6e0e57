#pragma once

#include <QDate>
#include <QString>

#include <compare>

namespace format {

// A calendar month: what calls are counted by, the account closes and the months are shown as.
struct Month
{
    int year = 0;
    int month = 0; // 1 to 12

    static Month of(QDate date) { return {date.year(), date.month()}; }
    bool isValid() const { return month >= 1 && month <= 12; }
    QDate firstDay() const { return QDate(year, month, 1); }
    // "Dezember 2026"
    QString name() const;

    friend auto operator<=>(const Month &, const Month &) = default;
};

// "Januar" … "Dezember"; empty for any other number.
QString monthName(int month);

} // namespace format
