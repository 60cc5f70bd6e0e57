/*
 * Builds German texts for dates, lengths, amounts and counts. Numbers are first written plain and
 * then pass through one helper that adds the dots, so amounts, counts and the minutes of a length
 * are grouped alike.
 */
#include "format/german.h"

#include "format/regional.h"

#include <algorithm>

namespace format {

namespace {

// Thousands separators into the digits before the decimal comma.
QString grouped(QString number)
{
    qsizetype end = number.indexOf(u',');
    if (end < 0)
        end = number.size();
    const qsizetype start = number.startsWith(u'-') ? 1 : 0;
    // For "1234567,89" end is 7, so dots go in at 4 and 1: "1.234.567,89". Stopping above start
    // keeps "-123,00" from becoming "-.123,00".
    for (qsizetype at = end - 3; at > start; at -= 3)
        number.insert(at, u'.');
    return number;
}

} // namespace

const QLocale &german()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

QString dateText(const QDateTime &moment)
{
    return moment.date().toString(u"dd.MM.yyyy");
}

QString timeText(const QDateTime &moment)
{
    return moment.time().toString(u"HH:mm");
}

QString durationText(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    // 1031421 seconds are 17190 minutes and 21 seconds: "17.190:21".
    return countText(seconds / 60) + u':' + twoDigits(int(seconds % 60));
}

QString germanAmount(double dm)
{
    return grouped(amountNumber(dm, QStringLiteral(",")));
}

QString countText(qint64 n)
{
    return grouped(QString::number(n));
}

QString counted(qint64 n, const QString &singular, const QString &plural)
{
    return countText(n) + u' ' + (n == 1 ? singular : plural);
}

QString maskedNumber(const QString &number)
{
    QString masked = number;
    int left = 3;
    // Blanks and signs are stepped over without counting.
    for (qsizetype i = masked.size() - 1; i >= 0 && left > 0; --i) {
        if (masked.at(i).isDigit()) {
            masked[i] = u'x';
            --left;
        }
    }
    return masked;
}

} // namespace format
