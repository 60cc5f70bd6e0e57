/*
 * Checks the sums, month lists, overview bars and partner names that the account code derives from
 * call records. The larger tests are table-driven: a function ending in _data fills rows with
 * input and expected result, and the test of the same name runs once for each row. Summaries are
 * compared figure by figure with amounts rounded to the cent, and both sides are written out as
 * text for the failure message. No test depends on today's date: December 2026 is passed in
 * wherever a running month is needed.
 */
#include "account/callsummary.h"

#include "support/callrecord.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using account::CallSummary;
using account::MonthChoice;
using account::PartnerSum;
using account::Sum;
using account::ZoneSum;
using format::Month;
using store::CallRecord;

// Test data columns store their values through Qt's meta type system, which has to know these two
// types.
Q_DECLARE_METATYPE(CallSummary)
Q_DECLARE_METATYPE(MonthChoice)

namespace {

// Builds an expected sum with the amount derived from the units, so a row need not state it: 3
// units make 0.36 DM.
Sum sum(int anrufe, int einheiten, qint64 sekunden)
{
    return {anrufe, einheiten, sekunden, einheiten * 0.12};
}

constexpr Month december2026{2026, 12};

// Four decimals show more of the amount than the comparison uses, so a rounding drift can be seen
// in the message.
QString describe(const Sum &s)
{
    return u"%1 calls, %2 units, %3 s, %4 DM"_s.arg(s.anrufe)
        .arg(s.einheiten)
        .arg(s.sekunden)
        .arg(s.dm, 0, 'f', 4);
}

// The kind is printed as its number beside the name, which keeps a person and a country of the
// same name apart in the output.
QString describe(const CallSummary &summary)
{
    QString text = u"total: "_s + describe(summary.total);
    for (const ZoneSum &z : summary.zones)
        text += u"\n  zone %1: "_s.arg(z.zone) + describe(z.sum);
    for (const PartnerSum &p : summary.partners)
        text += u"\n  %1 (%2): "_s.arg(p.name).arg(int(p.kind)) + describe(p.sum);
    return text + u"\n  damaged: %1"_s.arg(summary.damaged);
}

// Amounts are sums of 0.12 and compared to the cent.
bool sameFigures(const Sum &a, const Sum &b)
{
    // Adding 0.12 several times need not give exactly the same double as one multiplication.
    // Rounded to whole cents, 2.4 and a value a tiny bit beside it both become 240.
    return a.anrufe == b.anrufe && a.einheiten == b.einheiten && a.sekunden == b.sekunden &&
           std::llround(a.dm * 100) == std::llround(b.dm * 100);
}

// Lists are compared position by position, so a wrong order of zones or partners fails too. The
// sizes are checked first, as the loops use the indices of a for both sides.
bool sameFigures(const CallSummary &a, const CallSummary &b)
{
    if (!sameFigures(a.total, b.total) || a.damaged != b.damaged ||
        a.zones.size() != b.zones.size() || a.partners.size() != b.partners.size())
        return false;
    for (qsizetype i = 0; i < a.zones.size(); ++i)
        if (a.zones[i].zone != b.zones[i].zone || !sameFigures(a.zones[i].sum, b.zones[i].sum))
            return false;
    for (qsizetype i = 0; i < a.partners.size(); ++i)
        if (a.partners[i].kind != b.partners[i].kind || a.partners[i].name != b.partners[i].name ||
            !sameFigures(a.partners[i].sum, b.partners[i].sum))
            return false;
    return true;
}

} // namespace

class CallSummaryTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests; a slot ending in _data is not a test itself but
    // supplies the rows for its namesake.
    void monthSums_data();
    void monthSums();
    void chosenMonths_data();
    void chosenMonths();
    void choiceTexts();
    void overviewBars();
    void partner_data();
    void partner();
};

void CallSummaryTest::monthSums_data()
{
    QTest::addColumn<QList<CallRecord>>("calls");
    QTest::addColumn<MonthChoice>("month");
    QTest::addColumn<CallSummary>("expected");
    const auto person = PartnerSum::Kind::person;
    const auto country = PartnerSum::Kind::country;
    const auto none = PartnerSum::Kind::none;

    QTest::newRow("no calls at all")
        << QList<CallRecord>{} << MonthChoice(december2026) << CallSummary{};
    QTest::newRow("a month with no calls, others with calls")
        << QList<CallRecord>{aCall(u"2026-11-05 10:00:00"_s, 60, 1, 1),
                             aCall(u"2027-01-02 10:00:00"_s, 60, 1, 1)}
        << MonthChoice(december2026) << CallSummary{};
    // Shows how the arguments of aCall() map to the result: start, seconds, zone, units, then
    // name. 185 seconds in zone 4 with 3 units appear in the total, in the zone and under the
    // person.
    QTest::newRow("one call") << QList<CallRecord>{aCall(u"2026-12-23 14:07:00"_s, 185, 4, 3,
                                                         u"Müller"_s)}
                              << MonthChoice(december2026)
                              << CallSummary{sum(1, 3, 185),
                                             {{4, sum(1, 3, 185)}},
                                             {{person, u"Müller"_s, sum(1, 3, 185)}}};
    // The two calls lie on both sides of the month's border, the second exactly at midnight. This
    // row and the next use the same calls and differ in the chosen month, so each call must be
    // found in its own month and nowhere else.
    QTest::newRow("year's end: 31 December is December, 1 January is January")
        << QList<CallRecord>{aCall(u"2026-12-31 23:50:00"_s, 300, 1, 2),
                             aCall(u"2027-01-01 00:00:00"_s, 30, 1, 1)}
        << MonthChoice(december2026)
        << CallSummary{sum(1, 2, 300), {{1, sum(1, 2, 300)}}, {{none, {}, sum(1, 2, 300)}}};
    QTest::newRow("year's end, seen from January")
        << QList<CallRecord>{aCall(u"2026-12-31 23:50:00"_s, 300, 1, 2),
                             aCall(u"2027-01-01 00:00:00"_s, 30, 1, 1)}
        << MonthChoice(Month{2027, 1})
        << CallSummary{sum(1, 1, 30), {{1, sum(1, 1, 30)}}, {{none, {}, sum(1, 1, 30)}}};
    // The call runs from 23:58 for 600 seconds, to 00:08 the next day, and still counts as one
    // call with its full length.
    QTest::newRow("across midnight: the day it began")
        << QList<CallRecord>{aCall(u"2026-12-14 23:58:00"_s, 600, 4, 10, u"Anna"_s)}
        << MonthChoice(december2026)
        << CallSummary{
               sum(1, 10, 600), {{4, sum(1, 10, 600)}}, {{person, u"Anna"_s, sum(1, 10, 600)}}};
    // Begins on 30 November and ends on 1 December at 00:08. The whole call belongs to November,
    // with no share for December, which the next row checks from the other side.
    QTest::newRow("across a month's end: the month it began in")
        << QList<CallRecord>{aCall(u"2026-11-30 23:58:00"_s, 600, 4, 10, u"Anna"_s)}
        << MonthChoice(Month{2026, 11})
        << CallSummary{
               sum(1, 10, 600), {{4, sum(1, 10, 600)}}, {{person, u"Anna"_s, sum(1, 10, 600)}}};
    QTest::newRow("across a month's end: not the month it ended in")
        << QList<CallRecord>{aCall(u"2026-11-30 23:58:00"_s, 600, 4, 10, u"Anna"_s)}
        << MonthChoice(december2026) << CallSummary{};
    // The units 9, 5, 4 and 2 give the order of zones 5, 4, 2 and 1. Anna's two calls merge into
    // one entry of 60 + 61 = 121 seconds, and the two calls without name or country into one of 90
    // + 10 = 100, which stands last.
    QTest::newRow("zones and persons, largest first; no one named last")
        << QList<CallRecord>{aCall(u"2026-12-01 09:00:00"_s, 90, 1, 1),
                             aCall(u"2026-12-02 09:00:00"_s, 120, 4, 5, u"Zoe"_s),
                             aCall(u"2026-12-03 09:00:00"_s, 60, 2, 2, u"Anna"_s),
                             aCall(u"2026-12-04 09:00:00"_s, 61, 2, 2, u"Anna"_s),
                             aCall(u"2026-12-05 09:00:00"_s, 70, 5, 9, {}, u"Belgien"_s),
                             aCall(u"2026-12-06 09:00:00"_s, 10, 1, 1)}
        << MonthChoice(december2026)
        << CallSummary{
               sum(6, 20, 411),
               {{5, sum(1, 9, 70)}, {4, sum(1, 5, 120)}, {2, sum(2, 4, 121)}, {1, sum(2, 2, 100)}},
               {{country, u"Belgien"_s, sum(1, 9, 70)},
                {person, u"Zoe"_s, sum(1, 5, 120)},
                {person, u"Anna"_s, sum(2, 4, 121)},
                {none, {}, sum(2, 2, 100)}}};
    // All three partners come to 2 units, or 0.24 DM. Carl leads with two calls; Anna and Bert
    // have one each, so the name decides, although Bert's call is the earlier one.
    QTest::newRow("equal amounts: more calls first, then by name")
        << QList<CallRecord>{aCall(u"2026-12-01 09:00:00"_s, 60, 1, 2, u"Bert"_s),
                             aCall(u"2026-12-02 09:00:00"_s, 60, 1, 1, u"Carl"_s),
                             aCall(u"2026-12-03 09:00:00"_s, 60, 1, 1, u"Carl"_s),
                             aCall(u"2026-12-04 09:00:00"_s, 60, 1, 2, u"Anna"_s)}
        << MonthChoice(december2026)
        << CallSummary{sum(4, 6, 240),
                       {{1, sum(4, 6, 240)}},
                       {{person, u"Carl"_s, sum(2, 2, 120)},
                        {person, u"Anna"_s, sum(1, 2, 60)},
                        {person, u"Bert"_s, sum(1, 2, 60)}}};

    // Each of these records is a sound call with one field spoiled, so that every check is met on
    // its own: zone 0, negative units, an amount that is not a number, no end, a negative length
    // and no start.
    CallRecord noZone = aCall(u"2026-12-10 10:00:00"_s, 60, 1, 1);
    noZone.zone = 0;
    CallRecord negativeUnits = aCall(u"2026-12-11 10:00:00"_s, 60, 1, 1);
    negativeUnits.einheiten = -3;
    CallRecord noAmount = aCall(u"2026-12-12 10:00:00"_s, 60, 1, 1);
    noAmount.kostenDm = std::numeric_limits<double>::quiet_NaN();
    CallRecord noEnd = aCall(u"2026-12-13 10:00:00"_s, 60, 1, 1);
    noEnd.ende = {};
    CallRecord negativeLength = aCall(u"2026-12-14 10:00:00"_s, 60, 1, 1);
    negativeLength.dauerS = -1;
    CallRecord noStart = aCall(u"2026-12-15 10:00:00"_s, 60, 1, 1);
    noStart.beginn = {};
    // One sound call of 4 units stands among the six damaged ones, so the rows also show that a
    // damaged record does not stop the count of those after it.
    const QList<CallRecord> damaged{noZone,        aCall(u"2026-12-20 10:00:00"_s, 60, 3, 4),
                                    negativeUnits, noAmount,
                                    noEnd,         negativeLength,
                                    noStart};
    // Five, not six: the record without a start cannot be placed in a month, so a single month
    // does not report it.
    QTest::newRow("damaged rows skipped and counted")
        << damaged << MonthChoice(december2026)
        << CallSummary{sum(1, 4, 60), {{3, sum(1, 4, 60)}}, {{none, {}, sum(1, 4, 60)}}, 5};
    // A MonthChoice without a month means all months. No start is needed to belong to them, so the
    // sixth damaged record is counted as well.
    QTest::newRow("damaged rows: a row without a start counts with all months")
        << damaged << MonthChoice()
        << CallSummary{sum(1, 4, 60), {{3, sum(1, 4, 60)}}, {{none, {}, sum(1, 4, 60)}}, 6};
    QTest::newRow("all months")
        << QList<CallRecord>{aCall(u"2025-06-01 09:00:00"_s, 60, 1, 1, u"Anna"_s),
                             aCall(u"2026-12-02 09:00:00"_s, 60, 1, 1, u"Anna"_s)}
        << MonthChoice()
        << CallSummary{
               sum(2, 2, 120), {{1, sum(2, 2, 120)}}, {{person, u"Anna"_s, sum(2, 2, 120)}}};
    // The first call has both a name and a country and goes to the person; the second has the
    // country alone. Both are in zone 5, so the zone's sum joins what the partners keep apart: 3 +
    // 2 = 5 units.
    QTest::newRow("a person and a country of the same name stay apart")
        << QList<CallRecord>{aCall(u"2026-12-01 09:00:00"_s, 60, 5, 3, u"Chile"_s, u"Chile"_s),
                             aCall(u"2026-12-02 09:00:00"_s, 60, 5, 2, {}, u"Chile"_s)}
        << MonthChoice(december2026)
        << CallSummary{sum(2, 5, 120),
                       {{5, sum(2, 5, 120)}},
                       {{person, u"Chile"_s, sum(1, 3, 60)}, {country, u"Chile"_s, sum(1, 2, 60)}}};
}

void CallSummaryTest::monthSums()
{
    QFETCH(QList<CallRecord>, calls);
    QFETCH(MonthChoice, month);
    QFETCH(CallSummary, expected);
    const CallSummary actual = account::monthSums(calls, month);
    QVERIFY2(sameFigures(actual, expected),
             qPrintable(u"\nactual "_s + describe(actual) + u"\nexpected "_s + describe(expected)));
}

void CallSummaryTest::chosenMonths_data()
{
    QTest::addColumn<QList<CallRecord>>("calls");
    QTest::addColumn<QList<store::MonthTotal>>("closed");
    QTest::addColumn<QList<Month>>("expected");
    // The running month is offered even when there is neither a call nor a closed month.
    QTest::newRow("nothing yet: the running month")
        << QList<CallRecord>{} << QList<store::MonthTotal>{} << QList<Month>{december2026};
    // The call of 30 November ends in December but gives November its place. The running month has
    // a call too and must appear once.
    QTest::newRow("calls across a year's end, newest first")
        << QList<CallRecord>{aCall(u"2026-11-30 23:58:00"_s, 600, 4, 10),
                             aCall(u"2026-12-31 23:59:00"_s, 60, 1, 1),
                             aCall(u"2025-12-01 10:00:00"_s, 60, 1, 1)}
        << QList<store::MonthTotal>{} << QList<Month>{december2026, {2026, 11}, {2025, 12}};
    // November comes from the closed months alone and is listed once although it is there twice.
    // Month 13 does not exist and must be left out.
    QTest::newRow("a closed month without calls has its place")
        << QList<CallRecord>{aCall(u"2026-10-01 10:00:00"_s, 60, 1, 1)}
        << QList<store::MonthTotal>{{{2026, 11}, 0.0, 0},
                                    {{2026, 11}, 0.0, 0},
                                    {{2026, 13}, 1.0, 1}}
        << QList<Month>{december2026, {2026, 11}, {2026, 10}};
}

void CallSummaryTest::chosenMonths()
{
    QFETCH(QList<CallRecord>, calls);
    QFETCH(QList<store::MonthTotal>, closed);
    QFETCH(QList<Month>, expected);
    QCOMPARE(account::chosenMonths(calls, closed, december2026), expected);
}

void CallSummaryTest::choiceTexts()
{
    // The entry for all months comes after the given months, and it remains as the single one when
    // the list is empty.
    QCOMPARE(account::choiceTexts({december2026, {2026, 3}, {2025, 1}}),
             (QStringList{u"Dezember 2026"_s, u"März 2026"_s, u"Januar 2025"_s, u"alle Monate"_s}));
    QCOMPARE(account::choiceTexts({}), QStringList{u"alle Monate"_s});
}

void CallSummaryTest::overviewBars()
{
    // The account's rows say otherwise for October and November: the bars are the calls' sums.
    const QList<CallRecord> calls{aCall(u"2026-09-10 10:00:00"_s, 60, 1, 3),
                                  aCall(u"2026-10-10 10:00:00"_s, 60, 1, 2),
                                  aCall(u"2026-12-01 10:00:00"_s, 60, 1, 1)};
    // October is closed twice, with 0.36 and 0.48, yet its bar must show the 2 units of its call,
    // 0.24. November has 1.2 here but no call, so its bar is there with 0.
    const QList<store::MonthTotal> closed{
        {{2026, 10}, 0.36, 1}, {{2026, 11}, 1.2, 0}, {{2026, 10}, 0.48, 1}};
    // Oldest first, the reverse of chosenMonths(); the last bar is the running month and the one
    // marked as current.
    const QList<account::MonthBar> expected{{{2026, 9}, 0.36, false},
                                            {{2026, 10}, 0.24, false},
                                            {{2026, 11}, 0.0, false},
                                            {{2026, 12}, 0.12, true}};
    const QList<account::MonthBar> bars = account::overviewBars(calls, closed, december2026);
    // A failed QCOMPARE leaves the test, so the loop below runs with lists of equal length.
    QCOMPARE(bars.size(), expected.size());
    for (qsizetype i = 0; i < bars.size(); ++i) {
        QCOMPARE(bars[i].month, expected[i].month);
        QCOMPARE(std::llround(bars[i].dm * 100), std::llround(expected[i].dm * 100));
        QCOMPARE(bars[i].current, expected[i].current);
    }
}

void CallSummaryTest::partner_data()
{
    QTest::addColumn<CallRecord>("record");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a phone-book entry")
        << aCall(u"2026-12-01 10:00:00"_s, 60, 4, 1, u"Müller"_s) << u"Müller"_s;
    QTest::newRow("abroad") << aCall(u"2026-12-01 10:00:00"_s, 60, 5, 1, {}, u"Belgien"_s)
                            << u"Belgien"_s;
    // A name takes precedence over the country, the same rule by which monthSums() files such a
    // call under the person.
    QTest::newRow("abroad to an entry: the name")
        << aCall(u"2026-12-01 10:00:00"_s, 60, 5, 1, u"Tante Else"_s, u"Belgien"_s)
        << u"Tante Else"_s;
    // With neither a name nor a country the result is an empty string, not a placeholder text.
    QTest::newRow("neither") << aCall(u"2026-12-01 10:00:00"_s, 60, 1, 1) << QString();
}

void CallSummaryTest::partner()
{
    QFETCH(CallRecord, record);
    QFETCH(QString, expected);
    QCOMPARE(account::partnerOf(record), expected);
}

// Creates no application object: these tests work on plain values and need neither an event loop
// nor a window.
QTEST_APPLESS_MAIN(CallSummaryTest)
#include "tst_callsummary.moc"
