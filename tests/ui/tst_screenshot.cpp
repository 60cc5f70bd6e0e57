#include "app/windowfixture.h"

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
    ManualClock clock;
    clock.wall = QDateTime(QDate(1996, 3, 6), QTime(10, 14, 20));
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    Telgeb w(clock, dialogs, dir.path());
    w.zeit1()->stop();
    // The client area alone, all 648 x 488 pixels of the layout.
    w.setWindowFlag(Qt::FramelessWindowHint);
    w.show();
    w.placeOnScreen();

    press(w, 2); // "Region 50"
    w.clockTick();
    press(w, 8); // "Telefonieren"
    for (int second = 0; second < 9; ++second) {
        clock.advance(1000);
        w.meterTick();
        w.clockTick();
    }

    QCOMPARE(w.gespraech(), 1);
    QCOMPARE(w.t(8)->caption(), QStringLiteral("Auflegen"));
    QVERIFY(w.rahm()->isVisible());
    QVERIFY(w.aseku()->text().startsWith(QStringLiteral("noch: ")));

    const QImage shot = w.grab().toImage();
    QCOMPARE(shot.size(), QSize(648, 488));
    const QString path =
        QDir(QStringLiteral(WENDRAK_SCREENSHOT_DIR)).filePath(QStringLiteral("mainwindow.png"));
    QVERIFY2(shot.save(path), qPrintable(path));
    QCOMPARE(QImage(path).convertToFormat(shot.format()), shot);
}

QTEST_MAIN(ScreenshotTest)
#include "tst_screenshot.moc"
