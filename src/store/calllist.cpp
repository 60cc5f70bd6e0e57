#include "store/calllist.h"

#include "store/csvfile.h"
#include "store/timetext.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <utility>

namespace store {

namespace {

constexpr auto timeFormat = u"yyyy-MM-dd HH:mm:ss";
// Rows written before the phone book's columns end with Kosten_DM.
constexpr qsizetype oldColumnCount = 9;
constexpr qsizetype columnCount = 11;

std::optional<qint64> toWhole(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int zoneNumber(const QString &name)
{
    for (int zone = 1; zone <= 5; ++zone) {
        if (zoneName(zone) == name)
            return zone;
    }
    return 0;
}

std::optional<CallRecord> recordOf(const QStringList &fields)
{
    if (fields.size() != columnCount && fields.size() != oldColumnCount)
        return std::nullopt;
    CallRecord record;
    record.beginn = parseTime(fields.at(0));
    record.ende = parseTime(fields.at(1));
    const auto dauer = toWhole(fields.at(2));
    record.zone = zoneNumber(fields.at(3));
    record.land = fields.at(4);
    record.vorwahl = fields.at(5);
    const auto einheiten = toWhole(fields.at(6));
    const auto sekunden = toWhole(fields.at(7));
    const auto kosten = csv::toAmount(fields.at(8));
    if (!record.beginn.isValid() || !record.ende.isValid() || !dauer || record.zone == 0 ||
        !einheiten || !sekunden || !kosten) {
        return std::nullopt;
    }
    record.dauerS = *dauer;
    record.einheiten = int(*einheiten);
    record.sekundenJeEinheit = int(*sekunden);
    record.kostenDm = *kosten;
    if (fields.size() == columnCount) {
        record.name = fields.at(9);
        record.nummer = fields.at(10);
    }
    return record;
}

} // namespace

QString zoneName(int zone)
{
    static const QString names[] = {
        QStringLiteral("City"), QStringLiteral("Region 50"), QStringLiteral("Region 200"),
        QStringLiteral("Fern"), QStringLiteral("Ausland"),
    };
    if (zone < 1 || zone > 5)
        return {};
    return names[zone - 1];
}

CallList::CallList(QString directory) : directory_(std::move(directory)) {}

QString CallList::filePath() const
{
    return QDir(directory_).filePath(fileName);
}

QStringList CallList::header()
{
    return {
        QStringLiteral("Beginn"),    QStringLiteral("Ende"),
        QStringLiteral("Dauer_s"),   QStringLiteral("Zone"),
        QStringLiteral("Land"),      QStringLiteral("Vorwahl"),
        QStringLiteral("Einheiten"), QStringLiteral("Sekunden_je_Einheit"),
        QStringLiteral("Kosten_DM"), QStringLiteral("Name"),
        QStringLiteral("Nummer"),
    };
}

QString CallList::rowOf(const CallRecord &record)
{
    return csv::row({
        record.beginn.toString(timeFormat),
        record.ende.toString(timeFormat),
        QString::number(record.dauerS),
        zoneName(record.zone),
        record.land,
        record.vorwahl,
        QString::number(record.einheiten),
        QString::number(record.sekundenJeEinheit),
        csv::amount(record.kostenDm),
        record.name,
        record.nummer,
    });
}

std::optional<SaveFailure> CallList::append(const CallRecord &record, FileSystem &fileSystem) const
{
    return csv::appendRows(filePath(), fileName, header(), {rowOf(record)}, fileSystem);
}

QList<CallRecord> CallList::records() const
{
    const QList<QStringList> rows = csv::readFile(filePath());
    QList<CallRecord> records;
    records.reserve(rows.size());
    // The same country, code or name in many rows is held once. Each is a copy of its own, so no
    // kept text pins the pages of the fields read, and they go back to the system whole.
    QSet<QString> texts;
    const auto shared = [&texts](QString &text) {
        if (text.isEmpty())
            return;
        const auto known = texts.constFind(text);
        text =
            known != texts.cend() ? *known : *texts.insert(QString(text.constData(), text.size()));
    };
    for (const QStringList &fields : rows) {
        if (auto record = recordOf(fields)) {
            for (QString *text : {&record->land, &record->vorwahl, &record->name, &record->nummer})
                shared(*text);
            records.append(*std::move(record));
        }
    }
    return records;
}

int CallList::callsIn(int year, int month) const
{
    const QList<CallRecord> all = records();
    return int(std::count_if(all.cbegin(), all.cend(), [&](const CallRecord &record) {
        const QDate date = record.beginn.date();
        return date.year() == year && date.month() == month;
    }));
}

} // namespace store
