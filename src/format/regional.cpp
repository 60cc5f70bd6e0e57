#include "format/regional.h"

namespace format {

namespace {

// The first character of a date or time format that is neither a format letter nor quoting
// or blank, e.g. "." of "dd.MM.yy"; the fallback when the format has none.
QString separatorIn(const QString &format, QChar fallback)
{
    for (const QChar c : format) {
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return QString(c);
    }
    return QString(fallback);
}

} // namespace

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

Separators Separators::of(const QLocale &locale)
{
    return {separatorIn(locale.dateFormat(QLocale::ShortFormat), u'/'),
            separatorIn(locale.timeFormat(QLocale::ShortFormat), u':'), locale.decimalPoint()};
}

QString amountNumber(double dm, const QString &decimalSeparator)
{
    // Not the locale's own formatting, which would add digit grouping.
    QString text = QString::number(dm, 'f', 2);
    text.replace(u'.', decimalSeparator);
    return text;
}

QString amountText(double dm, const QLocale &locale)
{
    return amountNumber(dm, locale.decimalPoint()) + QStringLiteral(" DM");
}

QString dateDisplay(QDate date)
{
    return date.toString(u"dd.MM.   yyyy");
}

QString timeDisplay(QTime time, const QLocale &locale)
{
    return QString::number(time.hour()) + Separators::of(locale).time + twoDigits(time.minute());
}

} // namespace format
