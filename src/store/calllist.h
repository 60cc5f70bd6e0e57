#pragma once

#include "store/datafiles.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace store {

// One ended call as the call list holds it.
struct CallRecord
{
    QDateTime beginn;
    QDateTime ende;
    qint64 dauerS = 0; // whole seconds, as metered
    int zone = 1;      // 1 "City" … 5 "Ausland"
    QString land;      // the chosen country in zone 5, else empty
    QString vorwahl;
    int einheiten = 0;
    int sekundenJeEinheit = 0; // the last unit length
    double kostenDm = 0.0;
    // The phone-book entry whose number the display showed when the call began, else empty.
    QString name{};
    QString nummer{};

    friend bool operator==(const CallRecord &, const CallRecord &) = default;
};

// "City", "Region 50", "Region 200", "Fern", "Ausland"; empty for any other number.
QString zoneName(int zone);

// The call list anrufe.csv in the data directory: one row per ended call, appended and synced
// at once. Beginn and Ende are local times "2026-12-23 14:07:05", Kosten_DM the amount of the
// end line with a decimal comma, Name and Nummer the phone-book entry that was called. A list
// begun before there were Name and Nummer keeps its header and its rows as they are: new rows
// are appended with the two columns, and its old rows read with both empty.
class CallList
{
public:
    static inline const QString fileName = QStringLiteral("anrufe.csv");

    explicit CallList(QString directory);

    static QStringList header();
    static QString rowOf(const CallRecord &record);

    // Appends the call's row; the file is created with its header when missing. On failure the
    // file is as it was.
    std::optional<SaveFailure> append(const CallRecord &record,
                                      FileSystem &fileSystem = FileSystem::system()) const;

    // The rows that read back as whole calls; the header, damaged and foreign rows are left out.
    QList<CallRecord> records() const;

    // How many of those began in the month.
    int callsIn(int year, int month) const;

    QString filePath() const;

private:
    QString directory_;
};

} // namespace store
