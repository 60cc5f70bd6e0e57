/*
 * Plays a call through the window with a hand-driven clock, saves a grab as a PNG, then checks
 * that file pixel by pixel. The order counts: the wall time is set before any tick, the state
 * checks come before the grab, and the picture is written before its colours are tested, so a
 * failed probe still leaves it on disk. Positions are in twips, 15 to a pixel.
 */
#include "support/window.h"

#include "ui/panel.h"

#include <QDir>
#include <QImage>
#include <QLabel>

namespace {

// Compared for exact equality; PNG is lossless, so the colours survive saving and reading back.
const QColor grey(0xC0, 0xC0, 0xC0);
const QColor white(0xFF, 0xFF, 0xFF);
const QColor yellow(0xF8, 0xBC, 0x00);
const QColor orange(0xF8, 0x84, 0x00);
const QColor red(0xF8, 0x00, 0x0C);
const QColor violet(0x57, 0x00, 0xF8);

} // namespace

// Renders the main window in the middle of a call, as the README shows it, into the build tree.
class ScreenshotTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before the test function, so the default locale is set before the window
    // is built.
    void init() { QLocale::setDefault(german()); }
    void duringACall();
};

void ScreenshotTest::duringACall()
{
    Window window = Window::frameless();
    window.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(10, 14, 20));
    Telgeb &w = *window;
    ManualClock &clock = window.clock;

    press(w, 2); // "Region 50"
    w.clockTick();
    press(w, 8); // "Telefonieren"
    // Time moves only here: the clock is advanced first, so that both ticks of a round see the new
    // second.
    for (int second = 0; second < 9; ++second) {
        clock.advance(1000);
        w.meterTick();
        w.clockTick();
    }

    QVERIFY(w.session().gespraech());
    QCOMPARE(w.ui().button(8)->caption(), QStringLiteral("Auflegen"));
    QVERIFY(w.ui().rahm->isVisible());
    QVERIFY(w.ui().aseku->text().startsWith(QStringLiteral("noch: ")));

    const QImage shot = w.grab().toImage();
    // A grab is measured in device pixels, so this holds only at scale factor 1, which the
    // division by 15 below relies on too.
    QCOMPARE(shot.size(), QSize(648, 488));
    const QString path =
        QDir(QStringLiteral(WENDRAK_SCREENSHOT_DIR)).filePath(QStringLiteral("mainwindow.png"));
    // save() creates no directories, so the target directory must already exist.
    QVERIFY2(shot.save(path), qPrintable(path));

    // The saved picture, read back, against the layout: colours at places given in twips.
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), QSize(648, 488));
    // Integer division picks the pixel containing the point: t1's probe (780, 1875) reads pixel
    // (52, 125).
    const auto at = [&saved](int x, int y) { return QColor(saved.pixel(x / 15, y / 15)); };
    const auto where = [](const char *control, QColor colour) {
        return QByteArray(QByteArray(control) + " is " + colour.name().toLatin1());
    };
    // With the bar starting at 6780 and 665 twips wide, it ends at 7445, between the probes at
    // 7380 (white) and 7500 (red). Eight seconds would give 590 twips and miss the first, ten
    // would give 738 and cover the second.
    const struct
    {
        const char *control;
        int x, y;
        QColor colour;
    } probes[] = {
        {"window background, top left", 300, 300, grey},
        {"window background, bottom right", 9450, 7050, grey},
        {"centre panel Bild15", 2685, 3515, grey},
        {"t1 face, yellow", 720 + 60, 1680 + 195, yellow},
        {"t2 face, orange", 720 + 60, 2190 + 195, orange},
        {"t3 face, red", 720 + 60, 2700 + 195, red},
        {"t4 face, violet", 720 + 60, 3240 + 195, violet},
        {"t5 face, violet copy", 720 + 60, 3780 + 195, violet},
        {"t6 face, violet copy", 720 + 60, 4320 + 195, violet},
        {"t7 face, violet copy", 720 + 60, 4830 + 195, violet},
        {"t8 face, yellow copy", 6615 + 60, 1560 + 195, yellow},
        {"t9 face, yellow", 6615 + 60, 6210 + 195, yellow},
        {"t10 face, yellow", 7965 + 60, 6210 + 195, yellow},
        // rahm lies over Bild2 at (165, 135) in Bild19; after 9 of 26 seconds balken is
        // 1920 * 9 / 26 = 665 twips wide.
        {"rahm, red beside the bar", 6780 + 720, 2310 + 60, QColor(0xFF, 0x00, 0x00)},
        {"balken, white", 6780 + 300, 2310 + 240, white},
        {"balken near its end, white", 6780 + 600, 2310 + 60, white},
        {"n3, white", 6795 + 75, 3480 + 240, white},
        {"n4, white", 6795 + 75, 4680 + 240, white},
        {"notiz(0), white below the log", 2955 + 150, 1815 + 3000, white},
    };
    for (const auto &probe : probes) {
        const QColor colour = at(probe.x, probe.y);
        QVERIFY2(colour == probe.colour, where(probe.control, colour).constData());
    }

    // Lamps: a2 (Region 50) and a7 (Notizen) lit red, the others unlit grey.
    const auto lit = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    const struct
    {
        const char *lamp;
        int x, y;
        bool lit;
    } lamps[] = {
        {"a1", 2100, 1830, false}, {"a2", 2100, 2310, true},  {"a3", 2100, 2820, false},
        {"a4", 2100, 3345, false}, {"a5", 2100, 3900, false}, {"a6", 2100, 4440, false},
        {"a7", 2100, 4950, true},
    };
    for (const auto &lamp : lamps) {
        // 75 twips are 5 pixels in from the lamp's corner. An entry with false only demands that
        // this pixel is not red.
        const QColor centre = at(lamp.x + 75, lamp.y + 75);
        QVERIFY2(lit(centre) == lamp.lit, where(lamp.lamp, centre).constData());
    }

    // The date in #404040 on the header's grey.
    int dark = 0;
    // Covers pixels 148 to 355 across and 14 to 50 down. Smoothed glyph edges have other shades
    // and do not count, only exact matches.
    for (int y = 210 / 15; y < (210 + 555) / 15; ++y) {
        for (int x = 2220 / 15; x < (2220 + 3120) / 15; ++x)
            dark += QColor(saved.pixel(x, y)) == QColor(0x40, 0x40, 0x40);
    }
    QVERIFY2(dark > 100, QByteArray::number(dark).constData());
}

QTEST_MAIN(ScreenshotTest)
#include "tst_screenshot.moc"
