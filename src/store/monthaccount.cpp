#include "monthaccount.h"

namespace store {

QString sinceDateText(const QString &monat, QDate today)
{
    return QStringLiteral("1.") + monat + QStringLiteral(". ") + today.toString(u"yy");
}

QString monthText(QDate today)
{
    return QString::number(today.month());
}

void monthCheck(QString &monat, double &monatgeb, QDate today)
{
    const QString month = monthText(today);
    if (monat != month)
        monatgeb = 0.0;
    monat = month;
}

} // namespace store
