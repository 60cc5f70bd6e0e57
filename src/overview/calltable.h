#pragma once

#include "account/callsummary.h"
#include "format/german.h"
#include "format/regional.h"
#include "store/calllist.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QSortFilterProxyModel>

namespace overview {

// The German forms the overview and the statement show.
using format::counted;
using format::countText;
using format::dateText;
using format::durationText;
using format::german;
using format::germanAmount;
using format::maskedNumber;
using format::timeText;

// One call as one sentence for screen readers: "23.12.2026, 14:07 bis 14:10, Fern, Müller,
// 3 Einheiten, 0,36 DM".
QString rowSentence(const store::CallRecord &call);

// The call list as a table; damaged rows are left out and counted.
class CallTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        datum,
        beginnColumn,
        endeColumn,
        dauer,
        zone,
        partner,
        nummer,
        einheiten,
        kosten,
        columns
    };
    // What the columns sort by: the start, the length, the amount as numbers.
    static constexpr int sortRole = Qt::UserRole;

    // Takes the rows over: ten years of calls are held once.
    explicit CallTableModel(QList<store::CallRecord> calls, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Appends a call that just ended.
    void addCall(const store::CallRecord &call);
    // Appends rows read from the list, in one insertion.
    void addCalls(const QList<store::CallRecord> &calls);

    const QList<store::CallRecord> &calls() const { return calls_; }
    // The rows left out, for the count of each month.
    const QList<store::CallRecord> &damagedCalls() const { return damaged_; }

    static QString cellText(const store::CallRecord &call, int column);
    static QString columnTitle(int column);

private:
    QList<store::CallRecord> calls_;
    QList<store::CallRecord> damaged_;
};

// The calls of the chosen month, span or partner, sorted by any column.
class MonthFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit MonthFilter(QObject *parent = nullptr);

    void setMonth(const account::MonthChoice &month);
    void setSelection(const account::Selection &selection);
    const account::Selection &selection() const { return selection_; }

    // The calls the view shows, in its order.
    QList<store::CallRecord> shownCalls() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const CallTableModel *table() const;

    account::Selection selection_;
};

} // namespace overview

namespace overview {

// A sum's figures as the overview and the statement show them: calls, units, minutes (m:ss)
// and the amount ("0,36").
QStringList sumTexts(const account::Sum &sum);
QStringList sumTitles(); // "Anrufe", "Einheiten", "Minuten", "Kosten DM"
// The sum as read aloud: "3 Anrufe, 1 Einheit, 0:30 Minuten, 0,12 DM".
QString sumSentence(const account::Sum &sum);

// The row of the sums per person or country: the name, or "(ohne Telefonbucheintrag)".
QString partnerTitle(const account::PartnerSum &partner);

// "Gebühren seit 1.12. 26" for a month; for all months the since-date of the first call, or
// nothing without calls.
QString sinceLine(const account::MonthChoice &month, const QList<store::CallRecord> &calls);

// What a selection covers, in words: "Dezember 2026", "1.12.2026 bis 15.1.2027", "alle Monate",
// with the partner after it: "Dezember 2026, nur Anna".
QString selectionTitle(const account::Selection &selection);
// The period as dates, "01.12.2026 bis 31.12.2026"; for an open end the first or last call's day.
QString periodText(const account::Selection &selection, const QList<store::CallRecord> &calls);

} // namespace overview
