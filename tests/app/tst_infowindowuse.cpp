#include "support/window.h"

#include <QApplication>

#include "info/infowindow.h"
#include "ui/textdisplay.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// What the event loop does when a timer is due: only a running timer fires.
void fire(QTimer *timer)
{
    if (timer->isActive())
        QMetaObject::invokeMethod(timer, "timeout");
}

// One second of the main window's timers: twenty metering ticks and four clock ticks.
void secondPasses(Window &w)
{
    for (int tick = 1; tick <= 20; ++tick) {
        w.clock.advance(50);
        fire(w->ui().zeit2);
        if (tick % 5 == 0)
            fire(w->ui().zeit1);
    }
}

} // namespace

// The info window as the main window opens it.
class InfoWindowUseTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void secondInfoMakesNoSecondWindow();
    void callGoesOnBehindTheInfoWindow();
    void helpNamesTheButtonsByTheirCaptions();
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
    // Both timers run, as in the program; the test fires them as their time comes.
    w->ui().zeit1->start();
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(10, 0, 50));
    press(*w.w, 4); // Fern, weekday morning: 12 s
    fire(w->ui().zeit1);
    QCOMPARE(w->session().sek(), 12);
    press(*w.w, 8);
    press(*w.w, 9);
    info::InfoWindow *info = infoWindowOf(*w);
    QVERIFY(info && info->isVisible());
    // Modeless: the main window stays usable behind it.
    QVERIFY(!info->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(w->isVisible() && w->isEnabled());

    for (int s = 0; s < 13; ++s)
        secondPasses(w);
    QVERIFY(info->isVisible());
    QCOMPARE(w->ui().n3->text(), u"0,24 DM"_s);
    QCOMPARE(w->ui().aseku->text(), u"noch: 11 Sekunden"_s);
    QCOMPARE(w->ui().n5b->text(), u"10:01"_s);

    // Closed through its frame, it leaves the call running.
    info->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!infoWindowOf(*w));
    QVERIFY(w->session().gespraech());
    for (int s = 0; s < 12; ++s)
        secondPasses(w);
    QCOMPARE(w->ui().n3->text(), u"0,36 DM"_s);
    press(*w.w, 9);
    QCOMPARE(infoWindowOf(*w)->currentPage(), 1);
}

void InfoWindowUseTest::helpNamesTheButtonsByTheirCaptions()
{
    Window w;
    QSet<QString> captions;
    for (int n = 1; n <= 10; ++n)
        captions << w->ui().button(n)->caption();
    press(*w.w, 8); // the call button's other caption
    captions << w->ui().button(8)->caption();
    press(*w.w, 8);

    press(*w.w, 9);
    const info::InfoWindow *info = infoWindowOf(*w);
    // Buttons are named as -City- or as "Schaltfläche Notizen".
    const QRegularExpression named(u"-(\\w[\\w ]*\\w)-|Schaltfläche (\\w+)"_s);
    QSet<QString> explained;
    for (const ui::TextField *entry :
         info->findChild<ui::Panel *>(u"b2"_s)->findChildren<ui::TextField *>()) {
        for (const QRegularExpressionMatch &match : named.globalMatch(entry->toPlainText())) {
            const QString name = match.captured(1) + match.captured(2);
            QVERIFY2(captions.contains(name), qPrintable(name));
            explained << name;
        }
    }
    // Every button is explained but the two that need no explaining.
    QCOMPARE(captions - explained, (QSet<QString>{u"Info"_s, u"Beenden"_s}));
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
