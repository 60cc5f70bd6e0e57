#pragma once

#include "format/month.h"
#include "store/datafiles.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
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

// The call list as read: its whole calls, and how many of its rows are none (damaged, cut off,
// a foreign header, an amount no call can have); the header is not one of them.
struct CallListRead
{
    QList<CallRecord> records;
    int skippedRows = 0;
    QString path; // where the list is, to name it with the rows skipped
};

// The whole calls of the list by the month they began in, and the rows that are none, as read()
// finds them.
struct CallCount
{
    std::map<format::Month, int> perMonth;
    int skippedRows = 0;
    QString path;

    int callsIn(format::Month month) const;
};

// The call list anrufe.csv in the data directory: one row per ended call, appended and synced
// at once. Beginn and Ende are local times "2026-12-23 14:07:05", Kosten_DM the amount of the
// end line with a decimal comma, Name and Nummer the phone-book entry that was called. A list
// begun before there were Name and Nummer keeps its header and its rows as they are: new rows
// are appended with the two columns, and its old rows read with both empty. Reading never changes
// the file and holds no more of it in memory than one part and one row.
class CallList
{
public:
    static inline const QString fileName = QStringLiteral("anrufe.csv");
    // No call costs more: a larger amount is a damaged row.
    static constexpr double maxKostenDm = 100000.0;

    explicit CallList(QString directory);

    static QStringList header();
    static QString rowOf(const CallRecord &record);

    // Appends the call's row; the file is created with its header when missing. On failure the
    // file is as it was.
    std::optional<SaveFailure> append(const CallRecord &record,
                                      FileSystem &fileSystem = FileSystem::system()) const;

    // The rows that read back as whole calls, in the file's order, and how many rows do not: a
    // row of another number of fields than 9 or 11, a field that is not what its column holds, a
    // time the local clock does not show, a negative count, an amount not finite, negative or
    // beyond maxKostenDm, a last row without its line end (or closed by an append as cut off).
    // A field keeps at most csv::RowReader::maxFieldBytes of its bytes.
    CallListRead read() const;
    QList<CallRecord> records() const { return read().records; }

    // The calls of read() by the month they began in, without a record built for them.
    CallCount count() const;
    int callsIn(format::Month month) const { return count().callsIn(month); }

    QString filePath() const;

private:
    QString directory_;
};

// Counts the call list as count() does, a part at a time, so that other work can come between
// the parts. Counts the file as far as it reached when the counter was made, or its first limit
// bytes: rows appended after it are not counted.
class CallCounter
{
public:
    explicit CallCounter(const QString &path, qint64 limit = -1);
    ~CallCounter();
    CallCounter(const CallCounter &) = delete;
    CallCounter &operator=(const CallCounter &) = delete;

    // Counts the rows in about the next bytes bytes of the file; true once every row is counted.
    bool step(qint64 bytes);
    const CallCount &result() const { return count_; }

private:
    friend class CallList;
    class Rows;
    std::unique_ptr<Rows> rows_;
    CallCount count_;
    bool done_ = false;
};

} // namespace store
