#pragma once

#include "format/month.h"
#include "store/calllist.h"
#include "store/datafiles.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace store {

// One closed month as the months file holds it: its charges and the calls begun in it.
struct MonthTotal
{
    format::Month month{}; // {0, 0} for a total kept under a stored text that named no month
    double dm = 0.0;
    int anrufe = 0;
    QString stored{}; // that text, when the month is none

    // "2026-11"; the stored text when the month is none.
    QString monat() const;

    friend bool operator==(const MonthTotal &, const MonthTotal &) = default;
};

// A month the account has left behind, handed over to be written: its total (the calls in it
// are the store's to count) and the start of a call that still ran when the month closed; that
// call belongs to the month it began in, though its row is written only when it ends.
struct ClosedMonth
{
    MonthTotal total{};
    std::optional<QDateTime> runningCall{};

    friend bool operator==(const ClosedMonth &, const ClosedMonth &) = default;
};

// The months file monate.csv beside the call list, in its format: one row per closed month,
// Monat "2026-11", Gebuehren_DM with a decimal comma, Anrufe. A total whose stored month named no
// month has that text as its Monat and no Anrufe: the calls of an unknown month cannot be
// counted. read() leaves such rows out.
class MonthHistory
{
public:
    static inline const QString fileName = QStringLiteral("monate.csv");

    explicit MonthHistory(QString directory);

    static QStringList header();
    static QString rowOf(const MonthTotal &total);

    std::optional<SaveFailure> append(const MonthTotal &total,
                                      FileSystem &fileSystem = FileSystem::system()) const;

    // Appends the closed month with the number of calls the call list holds for it.
    std::optional<SaveFailure> close(const ClosedMonth &closed, const CallList &calls) const;

    // The rows that read back as months, in the file's order; the rest is left out: a row cut
    // off at the end, an amount not finite or negative, a negative number of calls.
    QList<MonthTotal> read() const;

    // Whether the file has a whole row for this month with this total already, as the total's
    // row would be written: a month closed again after a crash, or while the state file cannot
    // be written, is not written twice.
    bool holds(const MonthTotal &total) const;

    QString filePath() const;

private:
    QString directory_;
};

} // namespace store
