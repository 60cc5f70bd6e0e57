#include "windowfixture.h"

#include <QApplication>

#include "info/infowindow.h"
#include "ui/textdisplay.h"

#include <QPointer>

// The info window as the main window opens it.
class InfoWindowUseTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void secondInfoMakesNoSecondWindow();
    void callGoesOnBehindTheInfoWindow();
    void geometryEqualsTheMainWindow();
};

void InfoWindowUseTest::secondInfoMakesNoSecondWindow()
{
    Window w;
    press(*w.w, 9);
    QPointer<info::InfoWindow> first = infoWindowOf(*w);
    QVERIFY(first);
    QCOMPARE(first->currentPage(), 1);
    press(*w.w, 9);
    QCOMPARE(infoWindowOf(*w), first.data());
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        windows += qobject_cast<info::InfoWindow *>(top) && top->isVisible() ? 1 : 0;
    QCOMPARE(windows, 1);
}

void InfoWindowUseTest::callGoesOnBehindTheInfoWindow()
{
    Window w;
    press(*w.w, 8);
    press(*w.w, 9);
    QVERIFY(w->ui().zeit2->isActive());
    QVERIFY(w->ui().zeit1->interval() == 250);
    w.clock.advance(3000);
    w->meterTick();
    infoWindowOf(*w)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!infoWindowOf(*w));
    QCOMPARE(w->state().gespraech, 1);
    QVERIFY(w->ui().zeit2->isActive());
    QCOMPARE(w->state().meter.zaehler(), 3);
    press(*w.w, 9);
    QCOMPARE(infoWindowOf(*w)->currentPage(), 1);
}

void InfoWindowUseTest::geometryEqualsTheMainWindow()
{
    Window w;
    press(*w.w, 9);
    QCoreApplication::processEvents();
    QCOMPARE(infoWindowOf(*w)->frameGeometry(), w->frameGeometry());
}

QTEST_MAIN(InfoWindowUseTest)
#include "tst_infowindowuse.moc"
