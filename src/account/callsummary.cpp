/*
 * Adds up call records by month, day, zone and partner, and builds the month lists and bars from
 * them. In sums and daySums a Selection decides which rows count, damaged rows are held back, and
 * the rest gather in ordered maps that are then turned into lists. monthSums is sums with a
 * one-month selection. The month lists merge the months of the calls, the closed months and the
 * running one. The functions keep no state between calls, so a result depends on the arguments
 * alone.
 */
#include "account/callsummary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace account {

using format::Month;

namespace {

// Larger amounts first; equal amounts by more calls, then in a fixed order of their own.
template <class Row, class Key> void largestFirst(QList<Row> &rows, Key key)
{
    // Amounts are compared as whole cents, since added doubles can differ in their last bits: 0.1
    // + 0.2 and 0.3 both give 30 here, and the number of calls decides. A tolerance instead of
    // rounding would not give the consistent order that sorting needs.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        const qint64 centsA = std::llround(a.sum.dm * 100.0);
        const qint64 centsB = std::llround(b.sum.dm * 100.0);
        if (centsA != centsB)
            return centsA > centsB;
        if (a.sum.anrufe != b.sum.anrufe)
            return a.sum.anrufe > b.sum.anrufe;
        return key(a) < key(b);
    });
}

} // namespace

// Takes the row unchecked. sums and daySums leave damaged rows out first, because one NaN amount
// would make the whole total NaN.
void Sum::add(const store::CallRecord &call)
{
    ++anrufe;
    einheiten += call.einheiten;
    sekunden += call.dauerS;
    dm += call.kostenDm;
}

// The isfinite test is needed beside the sign test: NaN < 0.0 is false, so NaN would otherwise
// pass as an amount.
bool isDamaged(const store::CallRecord &call)
{
    return !call.beginn.isValid() || !call.ende.isValid() || call.zone < 1 || call.zone > 5 ||
           call.dauerS < 0 || call.einheiten < 0 || !std::isfinite(call.kostenDm) ||
           call.kostenDm < 0.0;
}

// Without a month every row belongs, even one whose start is not valid.
bool belongsTo(const store::CallRecord &call, const MonthChoice &month)
{
    return !month || Month::of(call.beginn.date()) == *month;
}

QString partnerOf(const store::CallRecord &call)
{
    if (!call.name.isEmpty())
        return call.name;
    return call.land;
}

// Decides in the same order as partnerOf, name before country, so that kind and name fit together;
// a change to one has to be made in the other. The name is empty just when the kind is none.
Partner Partner::of(const store::CallRecord &call)
{
    const PartnerSum::Kind kind = !call.name.isEmpty()   ? PartnerSum::Kind::person
                                  : !call.land.isEmpty() ? PartnerSum::Kind::country
                                                         : PartnerSum::Kind::none;
    return {kind, partnerOf(call)};
}

Selection Selection::of(const MonthChoice &month)
{
    if (!month)
        return {};
    // The last day is the day before the first of the next month, which gets month lengths and
    // leap years right: February 2028 goes to 1 March and back to the 29th.
    return {month->firstDay(), month->firstDay().addMonths(1).addDays(-1), std::nullopt};
}

// The reverse of Selection::of. 1 to 31 December gives December, 1 to 30 December gives nullopt. A
// selection of every day gives nullopt as well, so a caller that must tell "all months" from "no
// whole month" has to ask spansAll too.
MonthChoice Selection::month() const
{
    if (!from || !to || partner || from->day() != 1)
        return std::nullopt;
    const Month month = Month::of(*from);
    if (*to != from->addMonths(1).addDays(-1))
        return std::nullopt;
    return month;
}

bool Selection::covers(const store::CallRecord &call) const
{
    // Such a row has no day to compare, so only the selection without bounds and partner takes it
    // in; sums then counts it as damaged.
    if (!call.beginn.isValid())
        return spansAll() && !partner;
    const QDate day = call.beginn.date();
    // Only the start counts: a call begun at 23:55 on the last day is covered, also when it ends
    // the next day.
    if ((from && day < *from) || (to && day > *to))
        return false;
    return !partner || Partner::of(call) == *partner;
}

CallSummary monthSums(const QList<store::CallRecord> &calls, const MonthChoice &month)
{
    return sums(calls, Selection::of(month));
}

QList<DaySum> daySums(const QList<store::CallRecord> &calls, const Selection &selection)
{
    // The map's order by date gives the rows oldest first. A day without a call gets no entry.
    std::map<QDate, Sum> days;
    for (const store::CallRecord &call : calls)
        if (call.beginn.isValid() && selection.covers(call) && !isDamaged(call))
            days[call.beginn.date()].add(call);
    QList<DaySum> rows;
    for (const auto &[day, sum] : days)
        rows.append({day, sum});
    return rows;
}

CallSummary sums(const QList<store::CallRecord> &calls, const Selection &selection)
{
    CallSummary summary;
    std::map<int, Sum> zones;
    std::map<std::pair<PartnerSum::Kind, QString>, Sum> partners;
    for (const store::CallRecord &call : calls) {
        // A row without a valid start belongs to no day; every day counts it as damaged.
        if (!selection.covers(call))
            continue;
        // Comes after covers, so that damaged counts only rows of this selection. A damaged row
        // reaches none of the sums.
        if (isDamaged(call)) {
            ++summary.damaged;
            continue;
        }
        summary.total.add(call);
        zones[call.zone].add(call);
        const Partner partner = Partner::of(call);
        // The kind is part of the key, so a person and a country of the same name stay two rows.
        partners[{partner.kind, partner.name}].add(call);
    }
    for (const auto &[zone, sum] : zones)
        summary.zones.append({zone, sum});
    largestFirst(summary.zones, [](const ZoneSum &z) { return z.zone; });

    // The calls to no one are held out of the sort so that they come last whatever their amount.
    // There is one such row at most, since the name is empty for that kind.
    std::optional<PartnerSum> nobody;
    for (const auto &[key, sum] : partners) {
        const PartnerSum row{key.first, key.second, sum};
        if (key.first == PartnerSum::Kind::none)
            nobody = row;
        else
            summary.partners.append(row);
    }
    // If a person and a country tie in amount, calls and name, the stable sort keeps the map's
    // order, the person first.
    largestFirst(summary.partners, [](const PartnerSum &p) { return p.name; });
    if (nobody)
        summary.partners.append(*nobody);
    return summary;
}

QList<Month> chosenMonths(const QList<store::CallRecord> &calls,
                          const QList<store::MonthTotal> &closed, Month running)
{
    // The set drops duplicates, and starting with the running month means the list is never empty.
    std::set<Month> months{running};
    for (const store::CallRecord &call : calls) {
        if (call.beginn.isValid())
            months.insert(Month::of(call.beginn.date()));
    }
    for (const store::MonthTotal &total : closed) {
        if (total.month.isValid())
            months.insert(total.month);
    }
    return QList<Month>(months.crbegin(), months.crend());
}

QString choiceText(const MonthChoice &month)
{
    return month ? month->name() : QStringLiteral("alle Monate");
}

QStringList choiceTexts(const QList<Month> &months)
{
    // Text i belongs to months[i]; the one extra text at the end stands for nullopt.
    QStringList texts;
    for (const Month &month : months)
        texts.append(choiceText(month));
    texts.append(choiceText(std::nullopt));
    return texts;
}

// Adds to what months already holds, so calls can be handed in piece by piece; the same call
// handed in twice counts twice.
void addToMonths(MonthAmounts &months, const QList<store::CallRecord> &calls)
{
    for (const store::CallRecord &call : calls)
        if (call.beginn.isValid() && !isDamaged(call))
            months[Month::of(call.beginn.date())] += call.kostenDm;
}

QList<MonthBar> overviewBars(const QList<store::CallRecord> &calls,
                             const QList<store::MonthTotal> &closed, Month running)
{
    MonthAmounts called;
    addToMonths(called, calls);
    return overviewBars(called, closed, running);
}

QList<MonthBar> overviewBars(const MonthAmounts &called, const QList<store::MonthTotal> &closed,
                             Month running)
{
    MonthAmounts months = called;
    // try_emplace leaves an amount that is already there alone and only fills gaps with 0.0. The
    // dm of a closed month is not used: its bar shows the sum of its calls.
    months.try_emplace(running, 0.0);
    for (const store::MonthTotal &total : closed) {
        if (total.month.isValid())
            months.try_emplace(total.month, 0.0);
    }
    QList<MonthBar> bars;
    for (const auto &[month, dm] : months)
        bars.append({month, dm, month == running});
    return bars;
}

std::optional<AccountDifference> accountDifference(const QList<store::CallRecord> &calls,
                                                   const QList<store::MonthTotal> &closed,
                                                   Month month)
{
    // The loop runs on after a match, so the later of two rows for the month wins. Without a row
    // there is nothing to compare, and the result is nullopt.
    std::optional<double> account;
    for (const store::MonthTotal &total : closed)
        if (total.month == month)
            account = total.dm;
    if (!account)
        return std::nullopt;
    AccountDifference difference{*account, 0.0, false};
    for (const store::CallRecord &call : calls) {
        if (!call.beginn.isValid() || !call.ende.isValid() || isDamaged(call))
            continue;
        const bool begunIn = Month::of(call.beginn.date()) == month;
        if (begunIn)
            difference.callsDm += call.kostenDm;
        // True when just one of start and end lies in the month. A call from 31 December 23:50 to
        // 1 January 00:10 sets the flag for December and for January, but its cost counts only in
        // December.
        if (begunIn != (Month::of(call.ende.date()) == month))
            difference.acrossMonthEnd = true;
    }
    // Equal to the cent is no difference, so rounding noise in the added doubles is not reported.
    if (std::llround(difference.accountDm * 100.0) == std::llround(difference.callsDm * 100.0))
        return std::nullopt;
    return difference;
}

} // namespace account
