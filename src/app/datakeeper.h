#pragma once

#include "store/autosaver.h"
#include "store/calllist.h"
#include "store/datafiles.h"
#include "store/monthaccount.h"
#include "store/monthhistory.h"

#include <QObject>

#include <optional>

// Everything the main window keeps on disk: the four data files, saved whole in the background
// or at exit, and the call list and the months file, appended to as calls end and months close.
// A row that could not be written waits for the next save; every save tells what failed.
class DataKeeper : public QObject
{
    Q_OBJECT
public:
    explicit DataKeeper(const QString &directory, QObject *parent = nullptr);

    store::StoredData load() { return saver_.load(); }
    // The data files that are there but could not be read, then the call list and the months
    // file when they cannot be; they are never written.
    QStringList unreadable() const;

    // Returns at once; saved() follows.
    void saveLater(store::StoredData snapshot);
    // The exit's save, on the calling thread. Calling it again tries what failed.
    QList<store::SaveFailure> saveNow(const store::StoredData &data);

    // Appends the call's row now, or at the next save if it cannot be written now.
    void logCall(const store::CallRecord &row);
    // Appends the closed month, with the calls of that month, once.
    void closeMonth(const store::ClosedMonth &closed);

    // The bars of the month chart: the closed months and the current one.
    QList<account::MonthBar> chartMonths(double monatgeb, QDate today) const;

signals:
    // A save in the background is done, with every file that failed.
    void saved(const QList<store::SaveFailure> &failures);

private:
    void writeWaitingRows();
    QList<store::SaveFailure> withAppendFailures(QList<store::SaveFailure> failures) const;

    store::AutoSaver saver_;
    store::CallList anrufe_;
    store::MonthHistory monate_;
    QList<store::CallRecord> waitingRows_;
    std::optional<store::SaveFailure> callListFailure_;
    std::optional<store::SaveFailure> monthsFailure_;
};
