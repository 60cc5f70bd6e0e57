/*
 * Plays scripts of timed events against a SavePolicy and checks the step it answers to each. A row
 * holds two texts, the events and the expected steps; apply() turns each event into a call on the
 * policy, and stepText() turns the answer back into a word. Times are plain numbers in the script,
 * so no timer runs and no test has to wait. The rows pin down two limits: a minute between saves
 * during a call, and thirty seconds for unsaved notebook keys.
 */
#include "call/savepolicy.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Action = call::SavePolicy::Step::Action;

// "keep", "save" (and wait), "wait 3000", "-" for nothing.
QString stepText(const call::SavePolicy::Step &step)
{
    switch (step.action) {
    case Action::nothing:
        return u"-"_s;
    case Action::wait:
        return u"wait "_s + QString::number(step.waitMs);
    case Action::keep:
        return u"keep"_s;
    case Action::saveAndWait:
        return u"save"_s;
    }
    return {};
}

// One event as "what ms": a change of the session ("start", "second", "end", "store",
// "remove", "month", "note"), the notebook's pause running out ("pause"), the desktop session's
// end ("session") or the program's ("exit"), or a save asked for at once ("asked").
call::SavePolicy::Step apply(call::SavePolicy &policy, const QString &event)
{
    const QString what = event.section(u' ', 0, 0);
    const qint64 ms = event.section(u' ', 1, 1).toLongLong();
    using call::Change;
    using Occasion = call::SavePolicy::Occasion;
    static const QHash<QString, Change> changes = {
        {u"start"_s, Change::callStarted},   {u"second"_s, Change::callMetered},
        {u"end"_s, Change::callEnded},       {u"store"_s, Change::entryStored},
        {u"remove"_s, Change::entryRemoved}, {u"month"_s, Change::newMonth},
        {u"note"_s, Change::notebookEdited},
    };
    if (changes.contains(what))
        return policy.changed(changes.value(what), ms);
    if (what == u"pause"_s)
        return policy.pauseOver(ms);
    if (what == u"asked"_s)
        return policy.occasion(Occasion::asked, ms);
    if (what == u"session"_s)
        return policy.occasion(Occasion::sessionEnd, ms);
    if (what == u"exit"_s)
        return policy.occasion(Occasion::programEnd, ms);
    // Ends the test program, so that a misspelt event in a row cannot pass as a step of nothing.
    qFatal("unknown event %s", qPrintable(event));
}

} // namespace

// When a change reaches the disk: every occasion, on times handed in.
class SavePolicyTest : public QObject
{
    Q_OBJECT

private slots:
    void eachEventGivesItsStep_data();
    void eachEventGivesItsStep();
};

void SavePolicyTest::eachEventGivesItsStep_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("steps");

    // Times in ms from an elapsed clock that did not begin at 0.
    QTest::newRow("a call's start") << u"start 500000"_s << u"keep"_s;
    QTest::newRow("a call's end") << u"end 500000"_s << u"keep"_s;
    QTest::newRow("an entry stored") << u"store 500000"_s << u"keep"_s;
    QTest::newRow("an entry removed") << u"remove 500000"_s << u"keep"_s;
    QTest::newRow("a new month") << u"month 500000"_s << u"keep"_s;

    QTest::newRow("seconds of a call within its first minute")
        << u"start 500000, second 501000, second 559999"_s << u"keep, -, -"_s;
    // The limit is inclusive: 59999 ms after the start nothing is due, at 60000 ms the call is
    // saved, and 561000 is one second into the next minute.
    QTest::newRow("a minute after the call's start")
        << u"start 500000, second 559999, second 560000, second 561000"_s << u"keep, -, keep, -"_s;
    QTest::newRow("the minute counts from the last save")
        << u"start 500000, store 530000, second 560000, second 590000"_s
        << u"keep, keep, -, keep"_s;
    QTest::newRow("and every minute after")
        << u"start 500000, second 560000, second 619999, second 620000"_s
        << u"keep, keep, -, keep"_s;

    QTest::newRow("a key in the notebook waits for a pause") << u"note 500000"_s << u"wait 3000"_s;
    QTest::newRow("each key restarts the pause")
        << u"note 500000, note 502000, note 504500"_s << u"wait 3000, wait 3000, wait 3000"_s;
    QTest::newRow("the pause runs out") << u"note 500000, pause 503000"_s << u"wait 3000, keep"_s;
    // The first unsaved key sets a limit of 500000 + 30000 = 530000. At 528000 just 2000 ms are
    // left of the usual 3000, at 529999 just 1.
    QTest::newRow("the longest wait shortens the pause")
        << u"note 500000, note 528000, note 529999"_s << u"wait 3000, wait 2000, wait 1"_s;
    QTest::newRow("a key at the longest wait saves at once")
        << u"note 500000, note 528000, note 530000"_s << u"wait 3000, wait 2000, keep"_s;
    // Had the count still run from 500000, the key at 531000 would be past 530000 and give "keep".
    QTest::newRow("after the pause the wait counts from the next key")
        << u"note 500000, pause 503000, note 528000, note 531000"_s
        << u"wait 3000, keep, wait 3000, wait 3000"_s;
    QTest::newRow("any save ends the notebook's wait")
        << u"note 500000, start 501000, note 529000, note 531000"_s
        << u"wait 3000, keep, wait 3000, wait 3000"_s;
    // Counted from 559000 the limit for the keys would be 589000, and the one at 590000 would
    // save; the save at 560000 cleared it.
    QTest::newRow("a second of a call that saves ends the notebook's wait too")
        << u"start 500000, note 559000, second 560000, note 590000, note 592000"_s
        << u"keep, wait 3000, keep, wait 3000, wait 3000"_s;

    QTest::newRow("the desktop session's end saves and waits, and the program goes on")
        << u"note 500000, session 501000, note 529000, note 531000, store 532000"_s
        << u"wait 3000, save, wait 3000, wait 3000, keep"_s;
    QTest::newRow("the desktop session's end restarts the call's minute")
        << u"start 500000, session 550000, second 560000, second 610000"_s
        << u"keep, save, -, keep"_s;
    // The save at 550000 drops the limit of 559000 set by the first key, so the key at 559000
    // waits in full. That key sets a new limit of 589000, which leaves 1000 ms at 588000. The
    // call's next save is due at 550000 + 60000 = 610000.
    QTest::newRow("a save asked for ends the notebook's wait and restarts the call's minute")
        << u"start 500000, note 529000, asked 550000, note 559000, second 560000, note 588000, "
           "second 610000"_s
        << u"keep, wait 3000, keep, wait 3000, -, wait 1000, keep"_s;
    // After the end even a second "exit" gives nothing, so the last save is not followed by
    // another.
    QTest::newRow("the program's end saves once, then nothing more")
        << u"note 500000, exit 501000, pause 503000, end 503000, second 600000, store 600000, "
           "month 600000, note 600000, session 600000, asked 600000, exit 600000"_s
        << u"wait 3000, save, -, -, -, -, -, -, -, -, -"_s;
}

void SavePolicyTest::eachEventGivesItsStep()
{
    QFETCH(QString, events);
    QFETCH(QString, steps);
    // One policy takes the whole row, since a step depends on the times of the events before it.
    call::SavePolicy policy;
    QStringList seen;
    for (const QString &event : events.split(u", "_s))
        seen << stepText(apply(policy, event));
    QCOMPARE(seen.join(u", "_s), steps);
    // "session" must leave this false, as the program may go on after it.
    QCOMPARE(policy.ended(), events.contains(u"exit"_s));
}

QTEST_GUILESS_MAIN(SavePolicyTest)
#include "tst_savepolicy.moc"
