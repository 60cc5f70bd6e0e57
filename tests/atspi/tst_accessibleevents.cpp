#include "support/window.h"

#include "ui/accessibility.h"
#include "ui/announcer.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QAccessible>

using namespace Qt::StringLiterals;

// What the program tells a screen reader, event by event. Qt sends accessibility events only
// while a reader's bus is there, so this runs inside a11ysession.sh; the events are taken here
// instead of going on to the bus.

namespace {

struct Recorded
{
    QObject *object;
    QAccessible::Event type;
    QAccessible::State changed;
};

QList<Recorded> recorded;

void record(QAccessibleEvent *event)
{
    QAccessible::State changed;
    if (event->type() == QAccessible::StateChanged)
        changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    recorded.append({event->object(), event->type(), changed});
}

QList<Recorded> eventsFrom(const QObject *object)
{
    QList<Recorded> from;
    for (const Recorded &r : recorded)
        if (r.object == object)
            from.append(r);
    return from;
}

} // namespace

class AccessibleEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void litButtonTellsItIsChecked();
    void pressingCityChecksItAndUnchecksFern();
    void tabToAButtonFocusesIt();
    void newCaptionRenamesTheButtonOnly();
    void blinkingLampSendsNothing();
    void namedDisplayIsNotAnnounced();
    void announcementShowsTheNotificationOnce();
    void aCallIsAnnouncedAtItsStartAndEndOnly();
    void removingAnEntryMovesNoFocus_data();
    void removingAnEntryMovesNoFocus();
    void redFrameComesWithFreshObjects();
};

void AccessibleEventsTest::initTestCase()
{
    ui::installAccessibility();
    // The bridge joins the accessibility bus a moment after the application starts.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
    QAccessible::installUpdateHandler(record);
}

void AccessibleEventsTest::init()
{
    QLocale::setDefault(german());
    recorded.clear();
}

void AccessibleEventsTest::litButtonTellsItIsChecked()
{
    QWidget window;
    ui::PictureButton city(&window, QStringLiteral("City"), QRect(60, 90, 1095, 285));
    ui::PictureButton info(&window, QStringLiteral("Info"), QRect(0, 105, 1155, 285));
    city.setCheckable(true);
    window.show();
    recorded.clear();

    city.setLit(true);
    QList<Recorded> events = eventsFrom(&city);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).type, QAccessible::StateChanged);
    QVERIFY(events.at(0).changed.checked);
    QVERIFY(QAccessible::queryAccessibleInterface(&city)->state().checked);

    // Lit again: nothing changed, nothing told.
    city.setLit(true);
    QCOMPARE(eventsFrom(&city).size(), 1);
    city.setLit(false);
    QCOMPARE(eventsFrom(&city).size(), 2);
    // Without a lamp there is no checked state to tell.
    info.setLit(true);
    QVERIFY(eventsFrom(&info).isEmpty());
}

void AccessibleEventsTest::pressingCityChecksItAndUnchecksFern()
{
    Window w;
    press(*w, 4);
    recorded.clear();
    press(*w, 1);
    const QList<Recorded> city = eventsFrom(w->ui().button(1));
    const QList<Recorded> fern = eventsFrom(w->ui().button(4));
    QCOMPARE(city.size(), 1);
    QVERIFY(city.at(0).changed.checked);
    QVERIFY(QAccessible::queryAccessibleInterface(w->ui().button(1))->state().checked);
    QCOMPARE(fern.size(), 1);
    QVERIFY(fern.at(0).changed.checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(w->ui().button(4))->state().checked);
}

void AccessibleEventsTest::tabToAButtonFocusesIt()
{
    QWidget window;
    QLineEdit field(&window);
    ui::PictureButton city(&window, QStringLiteral("City"), QRect(60, 90, 1095, 285));
    ui::place(&city, 0, 300, 1275, 495);
    QWidget::setTabOrder(&field, &city);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field.setFocus();
    recorded.clear();
    QTest::keyClick(&field, Qt::Key_Tab);
    QVERIFY(city.hasFocus());
    bool focused = false;
    for (const Recorded &r : eventsFrom(&city))
        focused = focused || r.type == QAccessible::Focus;
    QVERIFY(focused);
    // The caption is no object of its own, so it is never what has the focus.
    QVERIFY(eventsFrom(city.label()).isEmpty());
}

void AccessibleEventsTest::newCaptionRenamesTheButtonOnly()
{
    Window w;
    recorded.clear();
    press(*w, 8);
    QCOMPARE(w->ui().button(8)->caption(), QStringLiteral("Auflegen"));
    bool renamed = false;
    for (const Recorded &r : eventsFrom(w->ui().button(8)))
        renamed = renamed || r.type == QAccessible::NameChanged;
    QVERIFY(renamed);
    QVERIFY(eventsFrom(w->ui().button(8)->label()).isEmpty());
}

void AccessibleEventsTest::blinkingLampSendsNothing()
{
    Window w;
    press(*w, 8);
    recorded.clear();
    // Eight ticks, two seconds of a call: the pair beside the call button blinks at each.
    int blinks = 0;
    for (int i = 0; i < 8; ++i) {
        const bool wasLit = lit(*w, 12);
        w.clock.advance(250);
        w->clockTick();
        blinks += lit(*w, 12) != wasLit ? 1 : 0;
    }
    QCOMPARE(blinks, 8);
    for (const Recorded &r : recorded)
        QVERIFY2(!qobject_cast<ui::Lamp *>(r.object), qPrintable(r.object->objectName()));
}

void AccessibleEventsTest::namedDisplayIsNotAnnounced()
{
    QWidget window;
    ui::TextDisplay amount(&window, QStringLiteral("0,00 DM"), window.font(), {});
    amount.setAccessibleName(QStringLiteral("Gebühren aktuell"));
    window.show();
    recorded.clear();
    // Rewritten on every metering tick, twenty times a second.
    for (int i = 1; i <= 20; ++i)
        amount.setText(QStringLiteral("0,%1 DM").arg(i * 12));
    QVERIFY(eventsFrom(&amount).isEmpty());
    // Read when the reader asks.
    QCOMPARE(QAccessible::queryAccessibleInterface(&amount)->text(QAccessible::Name),
             amount.text());
}

void AccessibleEventsTest::announcementShowsTheNotificationOnce()
{
    QWidget window;
    ui::Announcer announcer(&window);
    window.show();
    recorded.clear();
    announcer.say(QStringLiteral("Eintrag Anna gespeichert"));
    // Orca speaks a notification as it appears, with the name it has then.
    QList<QAccessible::Event> types;
    for (const Recorded &r : eventsFrom(&announcer))
        types << r.type;
    QCOMPARE(types.count(QAccessible::ObjectShow), 1);
    QCOMPARE(types.count(QAccessible::ObjectHide), 1);
    QVERIFY(types.indexOf(QAccessible::NameChanged) < types.indexOf(QAccessible::ObjectShow));
    QCOMPARE(QAccessible::queryAccessibleInterface(&announcer)->role(), QAccessible::Notification);
}

void AccessibleEventsTest::aCallIsAnnouncedAtItsStartAndEndOnly()
{
    Window w;
    w->show();
    recorded.clear();
    const auto shows = [&] {
        int count = 0;
        for (const Recorded &r : eventsFrom(w->ui().announcer))
            count += r.type == QAccessible::ObjectShow ? 1 : 0;
        return count;
    };
    press(*w, 8);
    QCOMPARE(shows(), 1);
    recorded.clear();
    // Twenty seconds of the call as the timers tick it: nothing is told, and the displays that
    // change every second or every unit give no new name or value that a reader would speak.
    // (The month's chart is a description, which Orca speaks only of the focused object.)
    for (int i = 0; i < 400; ++i) {
        w.clock.advance(50);
        w->meterTick();
        if (i % 5 == 0)
            w->clockTick();
    }
    QCOMPARE(shows(), 0);
    for (QObject *display :
         {static_cast<QObject *>(w->ui().n3), static_cast<QObject *>(w->ui().n4),
          static_cast<QObject *>(w->ui().aseku), static_cast<QObject *>(w->ui().button(8))})
        for (const Recorded &r : eventsFrom(display))
            QVERIFY2(r.type != QAccessible::NameChanged && r.type != QAccessible::ValueChanged &&
                         r.type != QAccessible::ObjectShow,
                     qPrintable(display->objectName()));
    press(*w, 8);
    QCOMPARE(shows(), 1);
}

void AccessibleEventsTest::removingAnEntryMovesNoFocus_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("entfernen under the list") << u"Bild6"_s;
    QTest::newRow("entfernen in the entry panel") << u"tweg"_s;
}

void AccessibleEventsTest::removingAnEntryMovesNoFocus()
{
    QFETCH(QString, button);
    Window w;
    w->show();
    for (const QString &name : {u"Anna"_s, u"Bert"_s, u"Carla"_s})
        storeEntry(w, name, u"0301"_s);
    if (button == u"tweg")
        press(w->ui().bild1);
    // Bert, with rows below it that the list could make current in its place.
    selectRow(*w->ui().liste1, 1);
    auto *remove = w->findChild<ui::PictureButton *>(button);
    remove->setFocus(Qt::TabFocusReason);
    recorded.clear();
    press(remove);
    QCOMPARE(rowTexts(*w->ui().liste1), (QStringList{u"Anna"_s, u"Carla"_s}));
    // Orca speaks the list and its new current row at a focus event: the focus is on the button.
    for (const Recorded &r : eventsFrom(w->ui().liste1))
        QVERIFY(r.type != QAccessible::Focus);
    QCOMPARE(w->ui().announcer->message(), u"Eintrag Bert entfernt"_s);
}

void AccessibleEventsTest::redFrameComesWithFreshObjects()
{
    Window w;
    w->show();
    // Objects a reader asked for before the call, while the frame was hidden.
    QAccessibleInterface *oldFrame = QAccessible::queryAccessibleInterface(w->ui().rahm);
    const QAccessible::Id oldFrameId = QAccessible::uniqueId(oldFrame);
    const QAccessible::Id oldCountdownId =
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(w->ui().aseku));
    recorded.clear();
    press(*w, 8);
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(w->ui().rahm);
    QVERIFY(QAccessible::uniqueId(frame) != oldFrameId);
    QVERIFY(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(w->ui().aseku)) !=
            oldCountdownId);
    QVERIFY(!QAccessible::accessibleInterface(oldFrameId));
    // Its parent is told of it as a new child, in its place among the shown ones.
    QList<QAccessible::Event> types;
    for (const Recorded &r : eventsFrom(w->ui().rahm))
        types << r.type;
    QVERIFY(types.contains(QAccessible::ObjectCreated));
    QAccessibleInterface *box = frame->parent();
    QCOMPARE(box->child(box->indexOfChild(frame)), frame);
}

QTEST_MAIN(AccessibleEventsTest)
#include "tst_accessibleevents.moc"
