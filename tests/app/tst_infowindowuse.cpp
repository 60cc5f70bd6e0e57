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
    QPointer<info::InfoWindow> first = w->infoWindow();
    QVERIFY(first);
    QCOMPARE(first->currentPage(), 1);
    press(*w.w, 9);
    QCOMPARE(w->infoWindow(), first.data());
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
    QVERIFY(w->zeit2()->isActive());
    QVERIFY(w->zeit1()->interval() == 250);
    w.clock.advance(3000);
    w->meterTick();
    w->infoWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w->infoWindow());
    QCOMPARE(w->gespraech(), 1);
    QVERIFY(w->zeit2()->isActive());
    QCOMPARE(w->zaehler(), 3);
    press(*w.w, 9);
    QCOMPARE(w->infoWindow()->currentPage(), 1);
}

void InfoWindowUseTest::geometryEqualsTheMainWindow()
{
    Window w;
    press(*w.w, 9);
    QCoreApplication::processEvents();
    QCOMPARE(w->infoWindow()->frameGeometry(), w->frameGeometry());
}

QTEST_MAIN(InfoWindowUseTest)
#include "tst_infowindowuse.moc"
