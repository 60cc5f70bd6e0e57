#pragma once

#include <QDate>
#include <QString>

#include <compare>

namespace account {

// A calendar month.
struct Month
{
    int year = 0;
    int month = 0; // 1 to 12

    static Month of(QDate date) { return {date.year(), date.month()}; }
    QDate firstDay() const { return QDate(year, month, 1); }
    // "Dezember 2026"
    QString name() const;

    friend auto operator<=>(const Month &, const Month &) = default;
};

// "Januar" … "Dezember"; empty for any other number.
QString monthName(int month);

} // namespace account
