/*
 * Sums call records by zone and by partner, for one month or all, and works out which months can
 * be chosen and what amount each month's bar shows. The functions keep no state between calls.
 * monthSums() drops the calls of other months, counts the damaged ones apart and sorts the sums of
 * the rest. chosenMonths() gives the months in descending order, and overviewBars() walks that
 * list backwards so that its bars ascend.
 */
#include "account/callsummary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace account {

namespace {

// Larger amounts first; equal amounts by more calls, then in a fixed order of their own.
template <class Row, class Key> void largestFirst(QList<Row> &rows, Key key)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        // Whole hundredths are compared, so rounding noise in the added doubles decides nothing:
        // 0.30000000000000004 and 0.3 both give 30, and the number of calls breaks the tie.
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

void Sum::add(const store::CallRecord &call)
{
    ++anrufe;
    einheiten += call.einheiten;
    sekunden += call.dauerS;
    dm += call.kostenDm;
}

bool isDamaged(const store::CallRecord &call)
{
    // NaN < 0.0 is false, so only isfinite() keeps a NaN cost from turning the sums it is added to
    // into NaN.
    return !call.beginn.isValid() || !call.ende.isValid() || call.zone < 1 || call.zone > 5 ||
           call.dauerS < 0 || call.einheiten < 0 || !std::isfinite(call.kostenDm) ||
           call.kostenDm < 0.0;
}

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

CallSummary monthSums(const QList<store::CallRecord> &calls, const MonthChoice &month)
{
    CallSummary summary;
    std::map<int, Sum> zones;
    // The kind is part of the key, so a person and a country with the same text keep separate
    // sums.
    std::map<std::pair<PartnerSum::Kind, QString>, Sum> partners;
    for (const store::CallRecord &call : calls) {
        // A row without a valid start belongs to no month; "alle Monate" counts it as damaged.
        if (call.beginn.isValid() ? !belongsTo(call, month) : month.has_value())
            continue;
        if (isDamaged(call)) {
            ++summary.damaged;
            continue;
        }
        summary.total.add(call);
        zones[call.zone].add(call);
        const PartnerSum::Kind kind = !call.name.isEmpty()   ? PartnerSum::Kind::person
                                      : !call.land.isEmpty() ? PartnerSum::Kind::country
                                                             : PartnerSum::Kind::none;
        partners[{kind, partnerOf(call)}].add(call);
    }
    for (const auto &[zone, sum] : zones)
        summary.zones.append({zone, sum});
    largestFirst(summary.zones, [](const ZoneSum &z) { return z.zone; });

    // At most one row has no partner, as its text is always empty. It is held back from the sort
    // and stays last even with the largest amount.
    std::optional<PartnerSum> nobody;
    for (const auto &[key, sum] : partners) {
        const PartnerSum row{key.first, key.second, sum};
        if (key.first == PartnerSum::Kind::none)
            nobody = row;
        else
            summary.partners.append(row);
    }
    largestFirst(summary.partners, [](const PartnerSum &p) { return p.name; });
    if (nobody)
        summary.partners.append(*nobody);
    return summary;
}

QList<Month> chosenMonths(const QList<store::CallRecord> &calls,
                          const QList<store::MonthTotal> &closed, Month running)
{
    // The running month is in from the start, so the result is never empty.
    std::set<Month> months{running};
    for (const store::CallRecord &call : calls) {
        if (call.beginn.isValid())
            months.insert(Month::of(call.beginn.date()));
    }
    for (const store::MonthTotal &total : closed) {
        if (total.month >= 1 && total.month <= 12)
            months.insert({total.year, total.month});
    }
    return QList<Month>(months.crbegin(), months.crend());
}

QString choiceText(const MonthChoice &month)
{
    return month ? month->name() : QStringLiteral("alle Monate");
}

QStringList choiceTexts(const QList<Month> &months)
{
    QStringList texts;
    for (const Month &month : months)
        texts.append(choiceText(month));
    // The entry for all months comes last, so the text at index i belongs to months[i].
    texts.append(choiceText(std::nullopt));
    return texts;
}

QList<MonthBar> overviewBars(const QList<store::CallRecord> &calls,
                             const QList<store::MonthTotal> &closed, Month running, double monatgeb)
{
    std::map<Month, double> rows;
    // A later row for the same month replaces an earlier one: 10.0 followed by 12.0 leaves 12.0.
    for (const store::MonthTotal &total : closed)
        rows[{total.year, total.month}] = total.gebuehrenDm;
    std::map<Month, double> called;
    for (const store::CallRecord &call : calls) {
        if (call.beginn.isValid() && !isDamaged(call))
            called[Month::of(call.beginn.date())] += call.kostenDm;
    }
    QList<MonthBar> bars;
    const QList<Month> months = chosenMonths(calls, closed, running);
    for (auto it = months.crbegin(); it != months.crend(); ++it) {
        const Month month = *it;
        // Stays 0.0 for a past month that has no closed row and only damaged calls, since
        // chosenMonths() lists it all the same.
        double dm = 0.0;
        if (month == running)
            dm = monatgeb;
        else if (const auto row = rows.find(month); row != rows.end())
            dm = row->second;
        else if (const auto sum = called.find(month); sum != called.end())
            dm = sum->second;
        bars.append({month.year, month.month, dm, month == running});
    }
    return bars;
}

} // namespace account
