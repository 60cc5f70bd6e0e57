/*
 * Joins two ways of storing: the data files go through the saver, while calls and closed months
 * are appended to files of their own. Call rows pass through a queue that both kinds of save write
 * out first. Append failures are kept as state and added to the saver's list, so one report covers
 * both ways.
 */
#include "app/datakeeper.h"

#include "store/csvfile.h"

DataKeeper::DataKeeper(const QString &directory, QObject *parent)
    : QObject(parent), saver_(store::DataFiles(directory)), anrufe_(directory), monate_(directory)
{
    connect(&saver_, &store::AutoSaver::saved, this,
            [this](const QList<store::SaveFailure> &failures) {
                emit saved(withAppendFailures(failures));
            });
}

QStringList DataKeeper::unreadable() const
{
    QStringList files = saver_.unreadable();
    if (store::csv::isUnreadable(anrufe_.filePath()))
        files << store::CallList::fileName;
    if (store::csv::isUnreadable(monate_.filePath()))
        files << store::MonthHistory::fileName;
    return files;
}

void DataKeeper::saveLater(store::StoredData snapshot)
{
    writeWaitingRows();
    saver_.saveLater(std::move(snapshot));
}

QList<store::SaveFailure> DataKeeper::saveNow(const store::StoredData &data)
{
    writeWaitingRows();
    // The waiting rows must have been tried by now, since withAppendFailures() reads the result
    // they left.
    const QList<store::SaveFailure> failures = withAppendFailures(saver_.saveNow(data));
    monthsFailure_.reset(); // told once; the closed month is not appended again
    return failures;
}

void DataKeeper::logCall(const store::CallRecord &row)
{
    waitingRows_.append(row);
    writeWaitingRows();
}

void DataKeeper::closeMonth(const store::ClosedMonth &closed)
{
    monthsFailure_ = monate_.close(closed, anrufe_);
}

QList<account::MonthBar> DataKeeper::chartMonths(double monatgeb, QDate today) const
{
    return store::chartMonths(monate_.read(), monatgeb, today);
}

void DataKeeper::writeWaitingRows()
{
    // A failure from an earlier try must not be reported again once the rows are written.
    callListFailure_.reset();
    while (!waitingRows_.isEmpty()) {
        // A row leaves the queue only after its append succeeded. The first failure ends the loop,
        // so later rows cannot overtake it in the file.
        if ((callListFailure_ = anrufe_.append(waitingRows_.first())))
            return;
        waitingRows_.removeFirst();
    }
}

QList<store::SaveFailure> DataKeeper::withAppendFailures(QList<store::SaveFailure> failures) const
{
    for (const auto &failure : {callListFailure_, monthsFailure_})
        if (failure)
            failures.append(*failure);
    return failures;
}
