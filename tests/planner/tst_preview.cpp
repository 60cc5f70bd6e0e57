/*
 * Checks a call preview (units, last unit length and cost) against the same call metered through
 * the main window. Each data row gives a tariff, a start, a duration and the expected units; the
 * test asks for the preview first, then drives the window by button presses and ticks and compares
 * the two. The time zone is set once before the rows are built, because they hold local times, and
 * is put back after the last row.
 */
#include "planner/preview.h"
#include "support/window.h"

#include <QListWidget>

#include <ctime>

using planner::Tariff;

// The preview against the meter itself: the main window on a hand-set clock meters a call of the
// same start and length, its clock tick every 250 ms followed by its metering tick, and the
// units must agree, and with the count typed in each row. Local time is Berlin's, so a call can
// run into summer time.
class PreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { QLocale::setDefault(german()); }
    void previewIsTheMetersAnswer_data();
    void previewIsTheMetersAnswer();

private:
    QByteArray zone_;
};

void PreviewTest::initTestCase()
{
    zone_ = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void PreviewTest::cleanupTestCase()
{
    // A null value means TZ was not set at all; an empty one was set and is put back as empty.
    if (zone_.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone_);
    tzset();
}

void PreviewTest::previewIsTheMetersAnswer_data()
{
    QTest::addColumn<Tariff>("tariff");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("units");

    const auto at = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    };
    QTest::newRow("City, 30 s, less than a unit")
        << Tariff::domestic(1) << at(1996, 3, 6, 10, 0) << 30 << 1;
    QTest::newRow("City, 90 s, the second unit at its start")
        << Tariff::domestic(1) << at(1996, 3, 6, 10, 0) << 90 << 2;
    QTest::newRow("City, 10 min into the evening at 18:00")
        << Tariff::domestic(1) << at(1996, 3, 6, 17, 55) << 600 << 6;
    QTest::newRow("City, 10 min into the day at 09:00, the unit shortened under the count")
        << Tariff::domestic(1) << at(1996, 3, 5, 8, 55) << 600 << 6;
    QTest::newRow("Region 50, 10 min across noon")
        << Tariff::domestic(2) << at(1996, 3, 5, 11, 55) << 600 << 22;
    QTest::newRow("Fern, 4 min into the night at 21:00")
        << Tariff::domestic(4) << at(1996, 3, 6, 20, 58) << 240 << 11;
    // 02:00 comes 7800 s into the call and stretches the unit then running: 130 units begin from 0
    // to 7740 s at 60 s each, the last of them now runs 120 s, and 25 more begin from 7860 to
    // 10740 s, 155 in all.
    QTest::newRow("Region 50, 3 h across midnight and 02:00 after Easter Monday")
        << Tariff::domestic(2) << at(1996, 4, 8, 23, 50) << 3 * 3600 << 155;
    QTest::newRow("Region 50, 3 h into Christmas Day: no late night on a holiday")
        << Tariff::domestic(2) << at(1996, 12, 24, 23, 30) << 3 * 3600 << 181;
    QTest::newRow("City, 10 min of Christmas morning past 09:00")
        << Tariff::domestic(1) << at(1996, 12, 25, 8, 55) << 600 << 5;
    QTest::newRow("City, 3 h 20 min into summer time, 05:00 after 2 h 10 min")
        << Tariff::domestic(1) << at(1996, 3, 31, 1, 50) << 12000 << 61;
    QTest::newRow("City, 5 h out of summer time: the night an hour longer, 05:00 after 5 h 10 min")
        << Tariff::domestic(1) << at(1996, 10, 27, 0, 50) << 5 * 3600 << 76;
    // By period, 90 units begin before 02:00, 90 before 05:00, 320 before 09:00 and 208 up to
    // 10:30, 708 in all.
    QTest::newRow("Region 50, 10 h through four periods, 02:00 to 05:00 a longer unit")
        << Tariff::domestic(2) << at(1996, 3, 5, 0, 30) << 10 * 3600 << 708;
    QTest::newRow("Frankreich at 17:55 keeps 7 s after 18:00")
        << Tariff::country(53) << at(1996, 3, 6, 17, 55) << 600 << 86;
    QTest::newRow("Frankreich at 18:00")
        << Tariff::country(53) << at(1996, 3, 6, 18, 0) << 600 << 67;
    QTest::newRow("China") << Tariff::country(37) << at(1996, 3, 6, 12, 0) << 120 << 61;
}

void PreviewTest::previewIsTheMetersAnswer()
{
    QFETCH(Tariff, tariff);
    QFETCH(QDateTime, start);
    QFETCH(int, seconds);
    QFETCH(int, units);

    const planner::Preview preview = planner::preview(tariff, start, seconds);

    Window window;
    window.clock.wall = start;
    Telgeb &w = *window;
    if (tariff.zone == 5) {
        press(w, 5);
        clickRow(*w.ui().ausl, tariff.land - 1);
    } else {
        press(w, tariff.zone);
    }
    w.clockTick();
    press(w, 8); // "Telefonieren"
    // The last step falls on the end itself, so a unit starting there is counted: 90 s of City are
    // 360 steps and give 2 units.
    for (qint64 ms = 250; ms <= qint64(seconds) * 1000; ms += 250) {
        window.clock.advance(250);
        w.clockTick();
        w.meterTick();
    }
    press(w, 8); // "Auflegen"
    const int metered = w.session().einheiten();

    QCOMPARE(preview.units, metered);
    QCOMPARE(preview.units, units);
    QCOMPARE(preview.lastSek, w.session().sek());
    // Compared as text with two decimals, so that floating-point noise below a pfennig does not
    // fail the row.
    QCOMPARE(QString::number(preview.dm, 'f', 2), QString::number(w.session().kosten(), 'f', 2));
}

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
