#include "support/window.h"

#include "ui/panel.h"

#include <QDir>
#include <QImage>
#include <QLabel>

// Renders the main window in the middle of a call, as the README shows it, into the build tree.
class ScreenshotTest : public QObject
{
    Q_OBJECT

private slots:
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
    for (int second = 0; second < 9; ++second) {
        clock.advance(1000);
        w.meterTick();
        w.clockTick();
    }

    QCOMPARE(w.state().gespraech, 1);
    QCOMPARE(w.ui().button(8)->caption(), QStringLiteral("Auflegen"));
    QVERIFY(w.ui().rahm->isVisible());
    QVERIFY(w.ui().aseku->text().startsWith(QStringLiteral("noch: ")));

    const QImage shot = w.grab().toImage();
    QCOMPARE(shot.size(), QSize(648, 488));
    const QString path =
        QDir(QStringLiteral(WENDRAK_SCREENSHOT_DIR)).filePath(QStringLiteral("mainwindow.png"));
    QVERIFY2(shot.save(path), qPrintable(path));
    QCOMPARE(QImage(path).convertToFormat(shot.format()), shot);
}

QTEST_MAIN(ScreenshotTest)
#include "tst_screenshot.moc"
