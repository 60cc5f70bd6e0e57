#include "store/monthhistory.h"

#include "store/csvfile.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <utility>

namespace store {

namespace {

std::optional<MonthTotal> totalOf(const QStringList &fields)
{
    if (fields.size() != 3)
        return std::nullopt;
    const QDate first = QDate::fromString(fields.at(0) + QStringLiteral("-01"), u"yyyy-MM-dd");
    const auto dm = csv::toAmount(fields.at(1));
    bool ok = false;
    const int anrufe = fields.at(2).toInt(&ok);
    if (!first.isValid() || !dm || !ok)
        return std::nullopt;
    return MonthTotal{first.year(), first.month(), *dm, anrufe};
}

} // namespace

QString MonthTotal::monat() const
{
    return ClosedMonth{year, month, gebuehrenDm, stored}.monat();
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
    const QString anrufe = total.month == 0 ? QString() : QString::number(total.anrufe);
    return csv::row({total.monat(), csv::amount(total.gebuehrenDm), anrufe});
}

std::optional<SaveFailure> MonthHistory::append(const MonthTotal &total,
                                                FileSystem &fileSystem) const
{
    return csv::appendRows(filePath(), fileName, header(), {rowOf(total)}, fileSystem);
}

std::optional<SaveFailure> MonthHistory::close(const ClosedMonth &closed,
                                               const CallList &calls) const
{
    const int anrufe = closed.month == 0 ? 0 : calls.callsIn(closed.year, closed.month);
    return append({closed.year, closed.month, closed.monatgeb, anrufe, closed.stored});
}

QList<MonthTotal> MonthHistory::read() const
{
    QList<MonthTotal> totals;
    for (const QStringList &fields : csv::readFile(filePath())) {
        if (auto total = totalOf(fields))
            totals.append(*std::move(total));
    }
    return totals;
}

} // namespace store
