/*
 * Writes closed months as rows of a CSV file and reads them back. close() adds the number of calls
 * and goes through append(); read() and holds() walk the file row by row and use totalOf() to
 * decide what counts as a month. No contents are kept between calls, and append() does not look
 * for an earlier row, so a caller that must not write a month twice asks holds() first.
 */
#include "store/monthhistory.h"

#include "store/csvfile.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace store {

namespace {

std::optional<MonthTotal> totalOf(const csv::RowReader &row)
{
    // A number cut short can still parse, as "12" left of "123", so a cut-off row is refused
    // before its fields are looked at.
    if (row.cutOff() || row.fieldCount() != 3)
        return std::nullopt;
    // The added day makes the month a date that can be checked: "2026-11" becomes 2026-11-01,
    // while "2026-13" is invalid.
    const QDate first = QDate::fromString(row.text(0) + QStringLiteral("-01"), u"yyyy-MM-dd");
    const auto dm = csv::toAmount(row.field(1));
    // toInt() gives 0 on failure too, so ok tells a month without calls from an empty or garbled
    // field.
    bool ok = false;
    const int anrufe = row.text(2).toInt(&ok);
    if (!first.isValid() || !dm || !ok || anrufe < 0)
        return std::nullopt;
    // Written as NaN or infinity, or negative: no month's charges.
    if (!std::isfinite(*dm) || *dm < 0)
        return std::nullopt;
    return MonthTotal{format::Month::of(first), *dm, anrufe};
}

} // namespace

QString MonthTotal::monat() const
{
    if (!month.isValid())
        return stored;
    // Padded to the width totalOf() expects: year 2026 and month 3 give "2026-03".
    return QStringLiteral("%1-%2")
        .arg(month.year, 4, 10, QLatin1Char('0'))
        .arg(month.month, 2, 10, QLatin1Char('0'));
}

MonthHistory::MonthHistory(QString directory) : directory_(std::move(directory)) {}

QString MonthHistory::filePath() const
{
    return QDir(directory_).filePath(fileName);
}

QStringList MonthHistory::header()
{
    return {QStringLiteral("Monat"), QStringLiteral("Gebuehren_DM"), QStringLiteral("Anrufe")};
}

QString MonthHistory::rowOf(const MonthTotal &total)
{
    // Left empty rather than 0, since the count is unknown; holds() looks for this empty field.
    const QString anrufe = total.month.isValid() ? QString::number(total.anrufe) : QString();
    return csv::row({total.monat(), csv::amount(total.dm), anrufe});
}

std::optional<SaveFailure> MonthHistory::append(const MonthTotal &total,
                                                FileSystem &fileSystem) const
{
    return csv::appendRows(filePath(), fileName, header(), {rowOf(total)}, fileSystem);
}

std::optional<SaveFailure> MonthHistory::close(const ClosedMonth &closed,
                                               const CallList &calls) const
{
    MonthTotal total = closed.total;
    // Replaces whatever count the closed total came with.
    total.anrufe = total.month.isValid() ? calls.callsIn(total.month) : 0;
    return append(total);
}

QList<MonthTotal> MonthHistory::read() const
{
    QList<MonthTotal> totals;
    csv::RowReader row(filePath());
    while (row.next()) {
        if (auto total = totalOf(row))
            totals.append(*std::move(total));
    }
    return totals;
}

bool MonthHistory::holds(const MonthTotal &total) const
{
    // Amounts are compared as written text, so digits lost in writing cannot make a total differ
    // from its own row.
    const QString dm = csv::amount(total.dm);
    csv::RowReader row(filePath());
    while (row.next()) {
        if (!total.month.isValid()) {
            // A total under a text that named no month: its row as rowOf() writes it.
            if (!row.cutOff() && row.fieldCount() == 3 && row.text(0) == total.stored &&
                row.text(1) == dm && row.field(2).isEmpty())
                return true;
        } else if (const auto read = totalOf(row)) {
            // The number of calls is not compared: the same month with the same amount counts as
            // held even if its count differs.
            if (read->month == total.month && csv::amount(read->dm) == dm)
                return true;
        }
    }
    return false;
}

} // namespace store
