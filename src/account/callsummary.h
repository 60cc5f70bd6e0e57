#pragma once

#include "account/monthbar.h"
#include "format/month.h"
#include "store/calllist.h"
#include "store/monthhistory.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>

// What a month's calls add up to, from the rows of the call list. A call belongs to the month
// it began in, also when it ran past midnight or the month's end.
namespace account {

// The calls of one month, or of every month (nullopt).
using MonthChoice = std::optional<format::Month>;

struct Sum
{
    int anrufe = 0;
    int einheiten = 0;
    qint64 sekunden = 0;
    double dm = 0.0;

    void add(const store::CallRecord &call);

    friend bool operator==(const Sum &, const Sum &) = default;
};

struct ZoneSum
{
    int zone = 0; // 1 "City" … 5 "Ausland"
    Sum sum;

    friend bool operator==(const ZoneSum &, const ZoneSum &) = default;
};

// A person of the phone book, a country, or the calls to neither (name empty).
struct PartnerSum
{
    enum class Kind
    {
        person,
        country,
        none
    };
    Kind kind = Kind::none;
    QString name;
    Sum sum;

    friend bool operator==(const PartnerSum &, const PartnerSum &) = default;
};

struct CallSummary
{
    Sum total;
    QList<ZoneSum> zones;       // the zones called, largest amount first
    QList<PartnerSum> partners; // largest amount first; the calls to no one named last
    int damaged = 0;            // rows of the month that cannot be a call, left out

    friend bool operator==(const CallSummary &, const CallSummary &) = default;
};

// A row that cannot be a call: no valid start or end, a zone outside 1 to 5, a negative length,
// unit count or amount, or an amount that is no number.
bool isDamaged(const store::CallRecord &call);

bool belongsTo(const store::CallRecord &call, const MonthChoice &month);

// Who a call went to, as the sums group it: a person, a country, or neither.
struct Partner
{
    PartnerSum::Kind kind = PartnerSum::Kind::none;
    QString name;

    static Partner of(const store::CallRecord &call);
    static Partner of(const PartnerSum &sum) { return {sum.kind, sum.name}; }
    friend bool operator==(const Partner &, const Partner &) = default;
};

// The calls a view or a statement covers: those begun on the days from to to (both included;
// an end left open is open), optionally only those to one partner.
struct Selection
{
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<Partner> partner;

    static Selection of(const MonthChoice &month);
    // The month it is, when it spans one calendar month whole and names no partner.
    MonthChoice month() const;
    bool spansAll() const { return !from && !to; }
    bool covers(const store::CallRecord &call) const;

    friend bool operator==(const Selection &, const Selection &) = default;
};

struct DaySum
{
    QDate day;
    Sum sum;

    friend bool operator==(const DaySum &, const DaySum &) = default;
};

// Who was called: the phone-book entry's name, else the country, else empty.
QString partnerOf(const store::CallRecord &call);

CallSummary monthSums(const QList<store::CallRecord> &calls, const MonthChoice &month);
// The same for any selection; a row without a valid start counts as damaged only in a
// selection of every day and every partner.
CallSummary sums(const QList<store::CallRecord> &calls, const Selection &selection);
// The days with a call, oldest first.
QList<DaySum> daySums(const QList<store::CallRecord> &calls, const Selection &selection);

// The months a chooser offers, newest first: every month with a call, a closed month's row, and
// the running month.
QList<format::Month> chosenMonths(const QList<store::CallRecord> &calls,
                                  const QList<store::MonthTotal> &closed, format::Month running);

// The chooser's texts: "Dezember 2026", … then "alle Monate".
QString choiceText(const MonthChoice &month);
QStringList choiceTexts(const QList<format::Month> &months);

// The overview's bars, oldest first, one for each of chosenMonths: the sum of the calls begun
// in the month, as the sums and the statement count them.
QList<MonthBar> overviewBars(const QList<store::CallRecord> &calls,
                             const QList<store::MonthTotal> &closed, format::Month running);
// The same from each month's amount, added up as the calls came (addToMonths; a damaged row
// adds no month).
using MonthAmounts = std::map<format::Month, double>;
void addToMonths(MonthAmounts &months, const QList<store::CallRecord> &calls);
QList<MonthBar> overviewBars(const MonthAmounts &called, const QList<store::MonthTotal> &closed,
                             format::Month running);

// Where the meter's account of a closed month (its later row) differs from the sum of the calls
// begun in it: the account's figure, and whether a call ran across the month's start or end.
struct AccountDifference
{
    double accountDm = 0.0;
    double callsDm = 0.0;
    bool acrossMonthEnd = false;
};
std::optional<AccountDifference> accountDifference(const QList<store::CallRecord> &calls,
                                                   const QList<store::MonthTotal> &closed,
                                                   format::Month month);

} // namespace account
