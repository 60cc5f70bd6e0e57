#include "support/window.h"

#include "ui/twips.h"

#include <QScreen>

// Runs on a 640 x 480 screen: the window is larger than the screen and sticks out evenly.
class SmallScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void windowIsCentredAndSticksOut()
    {
        Window w;
        QCoreApplication::processEvents();
        QCOMPARE(w->screen()->geometry().size(), QSize(640, 480));
        QCOMPARE(w->frameGeometry().size(), ui::twSize(9720, 7320));
        QCOMPARE(w->frameGeometry().topLeft(), ui::twPoint(-60, -60));
    }
};

QTEST_MAIN(SmallScreenTest)
#include "tst_smallscreen.moc"
