/*
 * Drives a call::Session through calls, zones, look-ups and changes of month, and checks its
 * getters, its signals and the CallRecord that end() returns. Most tests restore the account made
 * by stored(), bring the session into a state with a text of steps read by run(), and then start,
 * tick and end a call. Two clocks are handed in side by side: a QDateTime for the tariff, the
 * month and the row's times, and a count of milliseconds from which the call's seconds are
 * charged. The order matters, as a zone's unit length waits for a clock tick and domestic zones
 * are refused during a call.
 */
#include "call/session.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// The "closed" column of theMonthClosesOnce_data() passes through QVariant, which needs the type
// declared here, outside any namespace.
Q_DECLARE_METATYPE(std::optional<store::ClosedMonth>)

namespace {

QDateTime at(const char *text)
{
    // The text is read as local time; one that does not fit the format gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

// A session restored with an account that already holds charges, so that the month's total and
// a call's cost never happen to be equal, and with two entries.
store::StoredData stored(const QString &monat = u"3"_s, double monatgeb = 4.80)
{
    store::StoredData data;
    data.monat = monat;
    data.monatgeb = monatgeb;
    data.buchnamen = {u"Anna"_s, u"Müller"_s};
    data.buchnummern = {u"0301 / 12 34"_s, u"0221 / 55 5"_s};
    // Index of the last entry, counted from 0: two entries give 1.
    data.buchletzt = 1;
    return data;
}

QList<call::Change> changesOf(const QSignalSpy &spy)
{
    QList<call::Change> changes;
    // Keeps the order in which the signals came, so that a test can compare the whole sequence and
    // not just the number.
    for (const QList<QVariant> &arguments : spy)
        changes.append(arguments.at(0).value<call::Change>());
    return changes;
}

// The steps of the tests below, each a word or two: "zone 4", "Ausland", "country 20",
// "show Anna", "store Anna 0999", "remove Anna", "clock" (a clock tick), "call" (one started
// and ended).
void run(call::Session &session, const QString &steps, const QDateTime &now)
{
    // An empty text gives no steps at all. "store" takes one word as the name and the rest as the
    // number, spaces included, so "store Carl " stores an empty number.
    for (const QString &step : steps.split(u", "_s, Qt::SkipEmptyParts)) {
        if (step.startsWith(u"zone "_s))
            session.chooseZone(step.mid(5).toInt());
        else if (step == u"Ausland"_s)
            session.chooseAusland();
        else if (step.startsWith(u"country "_s))
            session.chooseCountry(step.mid(8).toInt(), now);
        else if (step.startsWith(u"show "_s))
            session.showEntry(step.mid(5));
        else if (step.startsWith(u"store "_s))
            session.storeEntry(step.section(u' ', 1, 1), step.section(u' ', 2));
        else if (step.startsWith(u"remove "_s))
            session.removeEntry(step.mid(7));
        else if (step == u"clock"_s)
            session.clockTick(now);
        else if (step == u"call"_s) {
            // No tick comes between the two, so just the unit due at the start is charged.
            session.start(now, 0);
            session.end(now);
        } else
            QFAIL(qPrintable(u"unknown step "_s + step));
    }
}

} // namespace

// The call, the zone and the month without a window: every moment handed in.
class SessionTest : public QObject
{
    Q_OBJECT

private slots:
    // Done before any spy is made, so that a spy can keep the signal's Change and changesOf() can
    // read it back.
    void initTestCase() { qRegisterMetaType<call::Change>(); }

    void aCallIsChargedUnitByUnit_data();
    void aCallIsChargedUnitByUnit();
    void whoIsCalled_data();
    void whoIsCalled();
    void unitLengthFollowsZoneCountryAndClock_data();
    void unitLengthFollowsZoneCountryAndClock();
    void noDomesticZoneDuringACall();
    void theMonthClosesOnce_data();
    void theMonthClosesOnce();
    void aMonthClosedDuringACall();
    void eachChangeIsToldOnce();
    void theSnapshotHoldsWhatIsKept();
};

// While the unit length stays the same, the units are 1 + seconds / length in whole numbers: 95 s
// give 1 + 7 = 8 at 12 s a unit and 1 + 1 = 2 at 90 s. The "clock" step is there because a
// domestic zone's length takes effect at the clock tick, not at the choice.
void SessionTest::aCallIsChargedUnitByUnit_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QDateTime>("beginn");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("einheiten");
    QTest::addColumn<int>("sekundenJeEinheit");

    const QDateTime morning = at("1996-03-06 10:00:00"); // a Wednesday
    QTest::newRow("Fern, no second: the first unit at once")
        << u"zone 4, clock"_s << morning << 0 << 1 << 12;
    QTest::newRow("Fern, 11 s") << u"zone 4, clock"_s << morning << 11 << 1 << 12;
    QTest::newRow("Fern, 12 s: the second unit begins")
        << u"zone 4, clock"_s << morning << 12 << 2 << 12;
    QTest::newRow("Fern, 95 s") << u"zone 4, clock"_s << morning << 95 << 8 << 12;
    QTest::newRow("City, 95 s") << u"clock"_s << morning << 95 << 2 << 90;
    QTest::newRow("Region 50 at night, 3 min")
        << u"zone 2, clock"_s << at("1996-03-06 03:00:00") << 180 << 2 << 120;
    // Units begin at 0, 2, 4, 6 and 8 s. No "clock" step is needed, as choosing the country sets
    // the length at once.
    QTest::newRow("China, 2 s a unit, 9 s") << u"Ausland, country 36"_s << morning << 9 << 5 << 2;
    // At 19:30 a unit lasts 9 s, against 7 s at noon in the unit length test below; units begin at
    // 0, 9 and 18 s.
    QTest::newRow("Frankreich in the cheap period, 20 s")
        << u"Ausland, country 52"_s << at("1996-03-06 19:30:00") << 20 << 3 << 9;
}

void SessionTest::aCallIsChargedUnitByUnit()
{
    QFETCH(QString, steps);
    QFETCH(QDateTime, beginn);
    QFETCH(int, seconds);
    QFETCH(int, einheiten);
    QFETCH(int, sekundenJeEinheit);
    call::Session session;
    session.restore(stored(), beginn);
    run(session, steps, beginn);
    // Not 0, so that a session counting from the clock's zero instead of from the value given to
    // start() would charge far too much.
    constexpr qint64 elapsed = 5'000'000;

    session.start(beginn, elapsed);
    QVERIFY(session.gespraech());
    // Ticks of 250 ms: most of them count no second.
    for (qint64 ms = 250; ms <= qint64(seconds) * 1000; ms += 250)
        session.tick(elapsed + ms);
    QCOMPARE(session.einheiten(), einheiten);
    QCOMPARE(session.kosten(), einheiten * 0.12);
    // The call adds to the 4.80 restored: 8 units cost 0.96 and bring the month to 5.76. QCOMPARE
    // allows doubles the small difference that rounding leaves.
    QCOMPARE(session.monatgeb(), 4.80 + einheiten * 0.12);

    const QDateTime ende = beginn.addSecs(seconds);
    const store::CallRecord row = session.end(ende);
    QVERIFY(!session.gespraech());
    QCOMPARE(row.beginn, beginn);
    QCOMPARE(row.ende, ende);
    QCOMPARE(row.dauerS, qint64(seconds));
    QCOMPARE(row.einheiten, einheiten);
    QCOMPARE(row.sekundenJeEinheit, sekundenJeEinheit);
    QCOMPARE(row.kostenDm, einheiten * 0.12);
    // The last call's cost stays until the next one begins; a tick after the end charges nothing.
    session.tick(elapsed + qint64(seconds) * 1000 + 60'000);
    // The units are still readable after the end, while the meter's own counter is back at 0 and
    // the late tick has not moved it.
    QCOMPARE(session.einheiten(), einheiten);
    QCOMPARE(session.meter().zaehler(), 0);
}

void SessionTest::whoIsCalled_data()
{
    QTest::addColumn<QString>("steps");
    // Land, Vorwahl, Name, Nummer of the call's row.
    QTest::addColumn<QStringList>("expected");

    // Four empty strings, the row of a call for which neither an entry nor a country is known.
    const QStringList nobody(4, QString());
    QTest::newRow("nothing looked up") << u""_s << nobody;
    QTest::newRow("Müller looked up")
        << u"zone 4, show Müller"_s << QStringList{{}, {}, u"Müller"_s, u"0221 / 55 5"_s};
    QTest::newRow("Anna, then Müller looked up")
        << u"show Anna, show Müller"_s << QStringList{{}, {}, u"Müller"_s, u"0221 / 55 5"_s};
    // A failed look-up does not clear the one before it.
    QTest::newRow("a name no entry has: the last look-up stands")
        << u"show Anna, show Berta"_s << QStringList{{}, {}, u"Anna"_s, u"0301 / 12 34"_s};
    QTest::newRow("abroad after a look-up")
        << u"show Müller, Ausland, country 20"_s
        << QStringList{u"Belgien"_s, u"0032"_s, QString(), QString()};
    QTest::newRow("abroad, no country chosen") << u"show Müller, Ausland"_s << nobody;
    // Showing the country's prefix has replaced Anna, and a country counts for the row in Ausland
    // alone, so the switch to City leaves no one.
    QTest::newRow("a country's prefix shown, then City")
        << u"show Anna, Ausland, country 20, zone 1"_s << nobody;
    QTest::newRow("a country's prefix shown in a domestic zone")
        << u"zone 4, show Anna, country 20"_s << nobody;
    QTest::newRow("the entry removed after the look-up") << u"show Anna, remove Anna"_s << nobody;
    // The number looked up is no longer the one the entry holds, so the call is not put down to
    // Anna.
    QTest::newRow("the name stored again with another number")
        << u"show Anna, store Anna 0999"_s << nobody;
    QTest::newRow("another entry stored after the look-up")
        << u"show Anna, store Berta 0402"_s << QStringList{{}, {}, u"Anna"_s, u"0301 / 12 34"_s};
    // The space before the comma matters: it makes the number empty, and an entry found without a
    // number names no one.
    QTest::newRow("an entry without a number") << u"store Carl , show Carl"_s << nobody;
    // The part after the bar runs during the call. Choosing a country there still changes the row:
    // Anna gives way to Belgien and its prefix.
    QTest::newRow("Anna called, then abroad during the call")
        << u"show Anna | Ausland, country 20"_s
        << QStringList{u"Belgien"_s, u"0032"_s, QString(), QString()};
    // Who the last call named is no one for the next.
    QTest::newRow("Anna called, then removed") << u"show Anna, call, remove Anna"_s << nobody;
    QTest::newRow("Anna called, then a country's prefix shown in City")
        << u"show Anna, call, Ausland, country 20, zone 1"_s << nobody;
}

void SessionTest::whoIsCalled()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, expected);
    const QDateTime now = at("1996-03-06 10:00:00");
    call::Session session;
    session.restore(stored(), now);
    // What comes after " | " happens during the call.
    run(session, steps.section(u" | "_s, 0, 0), now);
    session.start(now, 0);
    // Without a bar in the row this part is empty and run() does nothing.
    run(session, steps.section(u" | "_s, 1), now);
    // Whatever happens during the call, who was called was fixed at its start.
    session.removeEntry(u"Müller"_s);
    // A row that expects Müller must keep him although his entry is gone by now, and a row of
    // nobody must not pick up Anna from this look-up.
    session.showEntry(u"Anna"_s);
    const store::CallRecord row = session.end(now.addSecs(30));
    QCOMPARE((QStringList{row.land, row.vorwahl, row.name, row.nummer}), expected);
}

void SessionTest::unitLengthFollowsZoneCountryAndClock_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("sek");
    QTest::addColumn<QString>("display");

    // Wednesday 12:00: City 90, Fern 12; Frankreich (class 7) 7 outside the cheap period.
    QTest::newRow("start-up: City") << u""_s << 1 << 90 << QString();
    // Choosing a zone changes the zone at once but leaves the 90 s of City in force; the next
    // clock tick brings the 12 s of Fern.
    QTest::newRow("Fern before the clock's tick") << u"zone 4"_s << 4 << 90 << QString();
    QTest::newRow("Fern after it") << u"zone 4, clock"_s << 4 << 12 << QString();
    QTest::newRow("Ausland keeps the unit length")
        << u"zone 4, clock, Ausland"_s << 5 << 12 << QString();
    QTest::newRow("Ausland, Frankreich") << u"Ausland, country 52"_s << 5 << 7 << u"0033"_s;
    // In Ausland the clock tick must not put a domestic length over the country's 7 s.
    QTest::newRow("the clock leaves a country's length")
        << u"Ausland, country 52, clock"_s << 5 << 7 << u"0033"_s;
    QTest::newRow("China: class 0 is 2 s") << u"Ausland, country 36"_s << 5 << 2 << u"0086"_s;
    // The country's 7 s apply even in Fern until the clock tick sets 12 s again, while the prefix
    // stays on the display.
    QTest::newRow("a country in a domestic zone, until the clock's tick")
        << u"zone 4, clock, country 52"_s << 4 << 7 << u"0033"_s;
    QTest::newRow("a country in a domestic zone, after it")
        << u"zone 4, clock, country 52, clock"_s << 4 << 12 << u"0033"_s;
    // A row number without a country is accepted: it gives 2 s a unit and clears the display.
    QTest::newRow("an empty row after the last country")
        << u"Ausland, country 225"_s << 5 << 2 << QString();
    // The look-up replaces the prefix on the display but leaves the country's unit length alone.
    QTest::newRow("a look-up after a country")
        << u"Ausland, country 52, show Müller"_s << 5 << 7 << u"0221 / 55 5"_s;
}

void SessionTest::unitLengthFollowsZoneCountryAndClock()
{
    QFETCH(QString, steps);
    QFETCH(int, zone);
    QFETCH(int, sek);
    QFETCH(QString, display);
    call::Session session;
    const QDateTime now = at("1996-03-06 12:00:00");
    session.restore(stored(), now);
    run(session, steps, now);
    QCOMPARE(session.zone(), zone);
    QCOMPARE(session.sek(), sek);
    QCOMPARE(session.display(), display);
}

void SessionTest::noDomesticZoneDuringACall()
{
    const QDateTime now = at("1996-03-06 12:00:00");
    call::Session session;
    session.restore(stored(), now);
    run(session, u"zone 4, clock"_s, now);
    session.start(now, 0);
    // The refusal is told by the return value, and the zone must be as it was before.
    QVERIFY(!session.chooseZone(2));
    QCOMPARE(session.zone(), 4);
    // Ausland is pressed during a call all the same; the unit length stays until a country.
    session.chooseAusland();
    QCOMPARE(session.zone(), 5);
    QCOMPARE(session.sek(), 12);
    session.chooseCountry(36, now);
    // Unlike a zone, a country takes effect in the middle of a call: from 12 s to 2 s at once.
    QCOMPARE(session.sek(), 2);
    const store::CallRecord row = session.end(now.addSecs(10));
    // The row holds the zone at the end of the call, 5, and not the 4 in which it began.
    QCOMPARE(row.zone, 5);
    QCOMPARE(row.land, u"China"_s);
    QVERIFY(session.chooseZone(2));
    QCOMPARE(session.zone(), 2);
}

void SessionTest::theMonthClosesOnce_data()
{
    QTest::addColumn<QString>("monat");
    QTest::addColumn<double>("monatgeb");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<std::optional<store::ClosedMonth>>("closed");
    QTest::addColumn<QString>("monatAfter");
    QTest::addColumn<double>("monatgebAfter");
    QTest::addColumn<bool>("newMonth"); // worth keeping

    using Closed = std::optional<store::ClosedMonth>;
    QTest::newRow("the same month")
        << u"3"_s << 4.80 << QDate(1996, 3, 31) << Closed() << u"3"_s << 4.80 << false;
    QTest::newRow("March to April")
        << u"3"_s << 4.80 << QDate(1996, 4, 1) << Closed(store::ClosedMonth{{{1996, 3}, 4.80}})
        << u"4"_s << 0.0 << true;
    // The account keeps the month as a bare number, so the year has to be worked out from the
    // date: a 12 found in January 1997 is December 1996.
    QTest::newRow("December to January")
        << u"12"_s << 1.20 << QDate(1997, 1, 1) << Closed(store::ClosedMonth{{{1996, 12}, 1.20}})
        << u"1"_s << 0.0 << true;
    // February is not reported, as the account held no charges under it.
    QTest::newRow("a month skipped: the month kept is closed")
        << u"1"_s << 0.36 << QDate(1996, 3, 6) << Closed(store::ClosedMonth{{{1996, 1}, 0.36}})
        << u"3"_s << 0.0 << true;
    // With no month kept there is nothing to close. The month is set to 3 all the same, but this
    // is not told as a change worth saving.
    QTest::newRow("the very first start")
        << u""_s << 0.0 << QDate(1996, 3, 6) << Closed() << u"3"_s << 0.0 << false;
    // 13 names no month, so the date stays empty and the text is carried along; the 2.40 is closed
    // and not lost.
    QTest::newRow("a damaged month is closed under its text")
        << u"13"_s << 2.40 << QDate(1996, 3, 6)
        << Closed(store::ClosedMonth{{{}, 2.40, 0, u"13"_s}}) << u"3"_s << 0.0 << true;
}

void SessionTest::theMonthClosesOnce()
{
    QFETCH(QString, monat);
    QFETCH(double, monatgeb);
    QFETCH(QDate, today);
    QFETCH(std::optional<store::ClosedMonth>, closed);
    QFETCH(QString, monatAfter);
    QFETCH(double, monatgebAfter);
    QFETCH(bool, newMonth);
    call::Session session;
    session.restore(stored(monat, monatgeb), QDateTime(today, QTime(10, 0)));
    // The spies come after restore(), so that they count what advanceTo() sends and nothing else.
    // Restoring alone does not close the month, even when the date is already in a later one.
    QSignalSpy modified(&session, &call::Session::modified);
    QSignalSpy monthClosed(&session, &call::Session::monthClosed);

    QCOMPARE(session.advanceTo(today), closed);
    QCOMPARE(session.monat(), monatAfter);
    QCOMPARE(session.monatgeb(), monatgebAfter);
    QCOMPARE(monthClosed.size(), closed ? 1 : 0);
    if (closed)
        QCOMPARE(monthClosed.first().first().value<store::ClosedMonth>(), *closed);
    // The closed month is told by its own signal and by modified, and modified must come exactly
    // once, or not at all when the row expects no new month.
    QCOMPARE(changesOf(modified),
             newMonth ? QList<call::Change>{call::Change::newMonth} : QList<call::Change>{});
    // Asked again the same day, nothing more closes.
    QCOMPARE(session.advanceTo(today), std::optional<store::ClosedMonth>());
    QCOMPARE(monthClosed.size(), closed ? 1 : 0);
}

void SessionTest::aMonthClosedDuringACall()
{
    // China, 2 s a unit at any hour: 6 units by midnight, 5 more after it.
    const QDateTime beginn = at("1996-03-31 23:59:50");
    call::Session session;
    session.restore(stored(), beginn);
    run(session, u"Ausland, country 36"_s, beginn);
    session.start(beginn, 0);
    // Units begin at 0, 2, 4, 6, 8 and 10 s. The sixth falls on midnight itself and still goes to
    // March, because advanceTo() is called after that tick.
    for (int second = 1; second <= 10; ++second)
        session.tick(second * 1000);
    QCOMPARE(session.einheiten(), 6);

    const auto closed = session.advanceTo(QDate(1996, 4, 1));
    QVERIFY(closed);
    // The month keeps the charges until the change, and knows the call still runs.
    QCOMPARE(closed->total.dm, 4.80 + 6 * 0.12);
    // The month names the running call by its start, since its sum of 4.80 + 0.72 = 5.52 holds
    // just a part of that call's cost.
    QCOMPARE(closed->runningCall, std::optional<QDateTime>(beginn));
    QCOMPARE(session.monatgeb(), 0.0);

    for (int second = 11; second <= 20; ++second)
        session.tick(second * 1000);
    // Units begin at 12, 14, 16, 18 and 20 s, so April gets 0.60, while the call itself goes on
    // counting to 11 units and 1.32.
    QCOMPARE(session.monatgeb(), 5 * 0.12);
    // The call's cost is the whole call's.
    QCOMPARE(session.end(beginn.addSecs(20)).kostenDm, 11 * 0.12);
    // A month closed with no call running names none.
    QCOMPARE(session.advanceTo(QDate(1996, 5, 1))->runningCall, std::nullopt);
}

void SessionTest::eachChangeIsToldOnce()
{
    const QDateTime now = at("1996-03-06 10:00:00");
    call::Session session;
    session.restore(stored(), now);
    run(session, u"zone 4, clock"_s, now);
    QSignalSpy modified(&session, &call::Session::modified);
    QSignalSpy ended(&session, &call::Session::callEnded);
    using call::Change;

    // Looking up, choosing and the clock change nothing that is kept.
    run(session, u"show Anna, zone 3, clock, Ausland, country 20, zone 4, clock"_s, now);
    QCOMPARE(changesOf(modified), QList<Change>{});
    QVERIFY(session.storeEntry(u"x"_s, u"y"_s));
    QCOMPARE(changesOf(modified), QList<Change>{Change::entryStored});
    // Removing a name that is not in the book returns false and sends no signal; the comparison
    // after the next removal would show an extra one.
    QVERIFY(!session.removeEntry(u"nobody"_s));
    QVERIFY(session.removeEntry(u"x"_s));
    QCOMPARE(changesOf(modified), (QList<Change>{Change::entryStored, Change::entryRemoved}));
    modified.clear();

    // The count begins at 10000, so the first whole second is reached at 11000 and the ticks at
    // 10250 and 10999 tell nothing.
    session.start(now, 10'000);
    session.tick(10'250); // no second yet
    session.tick(10'999);
    QCOMPARE(changesOf(modified), QList<Change>{Change::callStarted});
    session.tick(11'000);
    // At 3.5 s the second and third seconds are counted together. No new unit has begun within the
    // 12 s, so callMetered stands for counted seconds and not for units.
    session.tick(13'500); // two seconds at once: told once
    QCOMPARE(changesOf(modified),
             (QList<Change>{Change::callStarted, Change::callMetered, Change::callMetered}));
    modified.clear();
    // A second start during the call changes nothing.
    session.start(now.addSecs(3), 13'600);
    // A start that was taken would have charged a second unit and moved the beginning; the month
    // is still at 4.80 + 0.12.
    QCOMPARE(session.einheiten(), 1);
    QCOMPARE(session.monatgeb(), 4.92);
    QCOMPARE(session.beginn(), now);
    const store::CallRecord row = session.end(now.addSecs(4));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().value<store::CallRecord>(), row);
    // The end is 4 s after the start by the date handed in, but the row's duration is the 3 whole
    // seconds counted by the ticks.
    QCOMPARE(row.dauerS, qint64(3));
    QCOMPARE(changesOf(modified), QList<Change>{Change::callEnded});
    // Nor does an end outside a call log a row.
    QCOMPARE(session.end(now.addSecs(10)), store::CallRecord());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(changesOf(modified), QList<Change>{Change::callEnded});
}

void SessionTest::theSnapshotHoldsWhatIsKept()
{
    const QDateTime now = at("1996-03-06 10:00:00");
    call::Session session;
    session.restore(stored(), now);
    session.storeEntry(u"Berta"_s, u"0402"_s);
    // The snapshot is taken in the middle of a call: the unit charged by start() is already in the
    // month, so 4.80 becomes 4.92 without a tick.
    session.start(now, 0);
    const store::StoredData data = session.snapshot(u"Notiz\r\n"_s);
    // The notebook's text is handed in by the caller and comes back unchanged, CR LF included.
    QCOMPARE(data.notiztext, u"Notiz\r\n"_s);
    QCOMPARE(data.monat, u"3"_s);
    QCOMPARE(data.monatgeb, 4.92);
    QCOMPARE(data.buchletzt, 2);
    // A new entry goes to the end and is not sorted in, so Berta stands after Müller, and names
    // and numbers keep the same order.
    QCOMPARE(data.buchnamen, (QStringList{u"Anna"_s, u"Müller"_s, u"Berta"_s}));
    QCOMPARE(data.buchnummern, (QStringList{u"0301 / 12 34"_s, u"0221 / 55 5"_s, u"0402"_s}));
    // The book's rows follow the session's changes.
    QCOMPARE(session.bookModel()->rowCount(), 3);
    session.removeEntry(u"Anna"_s);
    QCOMPARE(session.bookModel()->rowCount(), 2);
    // With Anna gone the rows move up, and Müller is now row 0.
    QCOMPARE(session.bookModel()->index(0).data().toString(), u"Müller"_s);
}

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
