/*
 * Gives months their German names from a fixed table, which Month::name joins with the year.
 */
#include "format/month.h"

namespace format {

QString monthName(int month)
{
    static const QString names[] = {
        QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
        QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember"),
    };
    // The range is checked before indexing, so month 0 or 13 gives an empty name.
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString Month::name() const
{
    return monthName(month) + u' ' + QString::number(year);
}

} // namespace format
