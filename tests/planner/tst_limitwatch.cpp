#include "planner/limitwatch.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using planner::LimitWatch;

// The monthly limit on a settings file of its own: off until set, a notice at 80 % and at 100 %
// once in a month, across a restart and anew in the next month; a limit that cannot be read is
// named and ignored.
class LimitWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void offUntilSet();
    void noticesOnceEachInAMonth();
    void eightyPercentExactlyOnAWholeUnit();
    void restartTellsNothingTwice();
    void nextMonthTellsAgain();
    void oldMonthNotYetClosedTellsNothing();
    void oneStepPastBothTellsTheLimitOnly();
    void aNewLimitIsToldAnew();
    void damagedChargesOfTheMonth();
    void unreadableLimit_data();
    void unreadableLimit();
    void aDirectoryInPlaceOfTheFile();

private:
    QString file() const { return dir_.filePath(u"config/wendrak.conf"_s); }
    QTemporaryDir dir_;
};

namespace {

const QDate january(1997, 1, 15);
const QDate february(1997, 2, 3);

// Feeds the charges unit by unit, from one amount to another, as the meter adds them.
void charge(LimitWatch &watch, int fromUnits, int toUnits, const QString &monat, QDate today)
{
    double monatgeb = 0.0;
    for (int i = 0; i < fromUnits; ++i)
        monatgeb += 0.12;
    for (int units = fromUnits; units <= toUnits; ++units) {
        watch.monthCharges(monatgeb, monat, today);
        monatgeb += 0.12;
    }
}

QList<int> percents(const QSignalSpy &spy)
{
    QList<int> told;
    for (const QList<QVariant> &signal : spy)
        told << signal.at(0).toInt();
    return told;
}

} // namespace

void LimitWatchTest::offUntilSet()
{
    QFile::remove(file());
    LimitWatch watch(file());
    QSignalSpy reached(&watch, &LimitWatch::reached);
    QCOMPARE(watch.limit(), std::nullopt);
    QVERIFY(watch.problem().isEmpty());
    charge(watch, 0, 1000, u"1"_s, january);
    QCOMPARE(reached.count(), 0);
    QVERIFY(!QFile::exists(file())); // nothing written while off
}

void LimitWatchTest::noticesOnceEachInAMonth()
{
    QFile::remove(file());
    LimitWatch watch(file());
    watch.setLimit(10.0);
    QSignalSpy reached(&watch, &LimitWatch::reached);
    // 67 units are 8,04 DM, the first at or over 8,00; 84 units 10,08 DM.
    charge(watch, 0, 66, u"1"_s, january);
    QCOMPARE(reached.count(), 0);
    charge(watch, 67, 67, u"1"_s, january);
    QCOMPARE(percents(reached), QList<int>{80});
    QCOMPARE(reached.at(0).at(1).toString(),
             u"80 % der Gebührengrenze erreicht: Die Gebühren dieses Monats sind 8,04 DM von "
             "10,00 DM."_s);
    charge(watch, 67, 83, u"1"_s, january);
    QCOMPARE(percents(reached), QList<int>{80});
    charge(watch, 84, 200, u"1"_s, january);
    QCOMPARE(percents(reached), (QList<int>{80, 100}));
    QCOMPARE(reached.at(1).at(1).toString(),
             u"Gebührengrenze erreicht: Die Gebühren dieses Monats sind 10,08 DM von 10,00 DM."_s);
}

void LimitWatchTest::eightyPercentExactlyOnAWholeUnit()
{
    // 100 units sum to a hair under 12,00 DM, which is 80 % of 15 DM: told at the 100th unit.
    QFile::remove(file());
    LimitWatch watch(file());
    watch.setLimit(15.0);
    QSignalSpy reached(&watch, &LimitWatch::reached);
    charge(watch, 0, 99, u"1"_s, january);
    QCOMPARE(reached.count(), 0);
    charge(watch, 100, 100, u"1"_s, january);
    QCOMPARE(percents(reached), QList<int>{80});
    charge(watch, 101, 125, u"1"_s, january);
    QCOMPARE(percents(reached), (QList<int>{80, 100}));
}

void LimitWatchTest::restartTellsNothingTwice()
{
    QFile::remove(file());
    {
        LimitWatch watch(file());
        watch.setLimit(10.0);
        QSignalSpy reached(&watch, &LimitWatch::reached);
        charge(watch, 0, 70, u"1"_s, january);
        QCOMPARE(percents(reached), QList<int>{80});
    }
    {
        LimitWatch watch(file());
        QCOMPARE(watch.limit(), 10.0);
        QSignalSpy reached(&watch, &LimitWatch::reached);
        charge(watch, 70, 83, u"1"_s, january);
        QCOMPARE(reached.count(), 0);
        charge(watch, 84, 90, u"1"_s, january);
        QCOMPARE(percents(reached), QList<int>{100});
    }
    LimitWatch watch(file());
    QSignalSpy reached(&watch, &LimitWatch::reached);
    charge(watch, 90, 120, u"1"_s, january);
    QCOMPARE(reached.count(), 0);
}

void LimitWatchTest::nextMonthTellsAgain()
{
    QFile::remove(file());
    LimitWatch watch(file());
    watch.setLimit(10.0);
    QSignalSpy reached(&watch, &LimitWatch::reached);
    charge(watch, 0, 90, u"1"_s, january);
    QCOMPARE(percents(reached), (QList<int>{80, 100}));
    // The account starts again from zero in February.
    charge(watch, 0, 66, u"2"_s, february);
    QCOMPARE(reached.count(), 2);
    charge(watch, 67, 90, u"2"_s, february);
    QCOMPARE(percents(reached), (QList<int>{80, 100, 80, 100}));
    // Across a restart in February, nothing more.
    LimitWatch again(file());
    QSignalSpy later(&again, &LimitWatch::reached);
    charge(again, 90, 100, u"2"_s, february);
    QCOMPARE(later.count(), 0);
}

void LimitWatchTest::oldMonthNotYetClosedTellsNothing()
{
    QFile::remove(file());
    LimitWatch watch(file());
    watch.setLimit(10.0);
    QSignalSpy reached(&watch, &LimitWatch::reached);
    // January's total on the 1st of February, before the month check has cleared it.
    charge(watch, 0, 90, u"1"_s, QDate(1997, 2, 1));
    QCOMPARE(reached.count(), 0);
    charge(watch, 0, 90, u""_s, january);
    QCOMPARE(reached.count(), 0);
}

void LimitWatchTest::oneStepPastBothTellsTheLimitOnly()
{
    QFile::remove(file());
    LimitWatch watch(file());
    watch.setLimit(10.0);
    QSignalSpy reached(&watch, &LimitWatch::reached);
    watch.monthCharges(7.0, u"1"_s, january);
    watch.monthCharges(12.0, u"1"_s, january);
    watch.monthCharges(12.12, u"1"_s, january);
    QCOMPARE(percents(reached), QList<int>{100});
}

void LimitWatchTest::aNewLimitIsToldAnew()
{
    QFile::remove(file());
    LimitWatch watch(file());
    watch.setLimit(10.0);
    QSignalSpy reached(&watch, &LimitWatch::reached);
    charge(watch, 0, 70, u"1"_s, january);
    QCOMPARE(percents(reached), QList<int>{80});
    // Raised above the charges: its 80 % comes later; lowered under them: told at once.
    watch.setLimit(20.0);
    QCOMPARE(reached.count(), 1);
    watch.setLimit(8.0);
    QCOMPARE(percents(reached), (QList<int>{80, 100}));
    watch.setLimit(std::nullopt);
    QCOMPARE(watch.limit(), std::nullopt);
    QCOMPARE(watch.amount(), 8.0); // kept for when it is turned on again
    LimitWatch again(file());
    QCOMPARE(again.limit(), std::nullopt);
    QCOMPARE(again.amount(), 8.0);
}

void LimitWatchTest::damagedChargesOfTheMonth()
{
    // A month's total from a damaged state file: no number tells nothing, a huge one the limit.
    QFile::remove(file());
    LimitWatch watch(file());
    watch.setLimit(10.0);
    QSignalSpy reached(&watch, &LimitWatch::reached);
    watch.monthCharges(std::nan(""), u"1"_s, january);
    watch.monthCharges(-1e300, u"1"_s, january);
    QCOMPARE(reached.count(), 0);
    watch.monthCharges(1e300, u"1"_s, january);
    watch.monthCharges(std::numeric_limits<double>::infinity(), u"1"_s, january);
    QCOMPARE(percents(reached), QList<int>{100});
}

void LimitWatchTest::unreadableLimit_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named");

    QTest::newRow("amount in words")
        << "[Gebuehrengrenze]\naktiv=true\nbetrag=zwanzig\n"_ba << u"betrag=zwanzig"_s;
    QTest::newRow("negative amount")
        << "[Gebuehrengrenze]\naktiv=true\nbetrag=-5\n"_ba << u"betrag=-5"_s;
    QTest::newRow("not a number") << "[Gebuehrengrenze]\naktiv=true\nbetrag=nan\n"_ba
                                  << u"betrag=nan"_s;
    QTest::newRow("too large") << "[Gebuehrengrenze]\naktiv=true\nbetrag=1e400\n"_ba
                               << u"betrag=1e400"_s;
    QTest::newRow("zero") << "[Gebuehrengrenze]\naktiv=true\nbetrag=0\n"_ba << u"betrag=0"_s;
    QTest::newRow("decimal comma")
        << "[Gebuehrengrenze]\naktiv=true\nbetrag=\"20,00\"\n"_ba << u"betrag=20,00"_s;
    QTest::newRow("no amount") << "[Gebuehrengrenze]\naktiv=true\n"_ba << u"betrag="_s;
    QTest::newRow("neither on nor off")
        << "[Gebuehrengrenze]\naktiv=vielleicht\nbetrag=20\n"_ba << u"aktiv=vielleicht"_s;
    QTest::newRow("bytes of no text")
        << QByteArray("\x00\xff\xfe[\x01=\x02\n\x00", 9) << QString(); // no limit in it to name
}

void LimitWatchTest::unreadableLimit()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    QVERIFY(QDir().mkpath(QFileInfo(file()).path()));
    QVERIFY(writeFileBytes(file(), content));

    LimitWatch watch(file());
    QSignalSpy reached(&watch, &LimitWatch::reached);
    QCOMPARE(watch.limit(), std::nullopt);
    charge(watch, 0, 1000, u"1"_s, january);
    QCOMPARE(reached.count(), 0);
    if (!named.isEmpty()) {
        QVERIFY2(watch.problem().contains(named), qPrintable(watch.problem()));
        QVERIFY(watch.problem().contains(QDir::toNativeSeparators(file())));
        QVERIFY(watch.problem().contains(u"bleibt unbeachtet"_s));
    }
    // The file is left as it was until the user sets a limit; one that cannot be parsed is
    // then kept beside the new one.
    QCOMPARE(fileBytes(file()), content);
    QFile::remove(LimitWatch::damagedCopy(file()));
    watch.setLimit(20.0);
    QVERIFY2(watch.problem().isEmpty(), qPrintable(watch.problem()));
    QCOMPARE(LimitWatch(file()).limit(), 20.0);
    if (named.isEmpty())
        QCOMPARE(fileBytes(LimitWatch::damagedCopy(file())), content);
}

void LimitWatchTest::aDirectoryInPlaceOfTheFile()
{
    QFile::remove(file());
    QVERIFY(QDir().mkpath(file()));
    {
        LimitWatch watch(file());
        QCOMPARE(watch.limit(), std::nullopt);
        watch.setLimit(20.0);
        // Kept for this run, and said that it could not be kept.
        QCOMPARE(watch.limit(), 20.0);
        QVERIFY2(watch.problem().contains(u"nicht"_s), qPrintable(watch.problem()));
        QSignalSpy reached(&watch, &LimitWatch::reached);
        charge(watch, 0, 140, u"1"_s, january);
        QCOMPARE(percents(reached), (QList<int>{80}));
    }
    QVERIFY(QDir(file()).removeRecursively());
}

QTEST_GUILESS_MAIN(LimitWatchTest)
#include "tst_limitwatch.moc"
