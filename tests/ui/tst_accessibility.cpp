/*
 * Checks what a screen reader or another assistive tool gets from the main window: names, roles,
 * states, relations, descriptions, the tree of objects and the announced messages. Apart from two
 * tests that build loose widgets, each test makes its own Window, brings it into a state by button
 * presses and reads the QAccessibleInterface of the window or of a widget in it. tree() and
 * objectsIn() flatten the interfaces into a list of objects, so that a test can ask whether a
 * widget is told at all, and how often. ui::installAccessibility() has to run before the first
 * interface is asked for. Tests that need time to pass advance the window's clock and then call
 * meterTick() or clockTick() themselves.
 */
#include "support/window.h"

#include "ui/accessibility.h"
#include "ui/announcer.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QListWidget>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Qt keeps the returned interface in its own cache and owns it, so callers hold the plain pointer
// and don't delete it. The same object gives the same interface again, which lets a test keep one
// and read it anew after each change.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Looks the button up by object name through all levels of children, so the small buttons inside
// panels are found as well as those directly in the window. The result is null when no button has
// that name.
ui::PictureButton *buttonNamed(const Telgeb &w, const QString &objectName)
{
    return w.findChild<ui::PictureButton *>(objectName);
}

// What an assistive tool does: find the press action of the button and run it.
void pressAccessibly(ui::PictureButton *button)
{
    // A failed QVERIFY returns from this helper only, not from the test that called it. A caller
    // that goes on to rely on the press can ask QTest::currentTestFailed() afterwards, as
    // pressActionActsAsAClick() does.
    QVERIFY(button);
    QAccessibleInterface *iface = accessible(button);
    QVERIFY(iface);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// Every object a screen reader reaches from iface down, as the reader walks the tree.
QList<QAccessibleInterface *> tree(QAccessibleInterface *iface)
{
    // Depth first: iface itself comes first, then each child followed by everything below it. A
    // widget that two parents both claim would therefore be listed twice, which is what
    // everyButtonIsInTheTreeOnce() counts on.
    QList<QAccessibleInterface *> all{iface};
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        // An interface may return null for an index below childCount(); such a child is passed
        // over instead of being walked into.
        if (!child)
            continue;
        // A wrong parent only prints a warning; the child and its subtree are still collected, so
        // the tests judge the full tree.
        if (child->parent() != iface)
            qWarning("%s does not name its parent", child->object()->metaObject()->className());
        all += tree(child);
    }
    return all;
}

// Keeps the order and the length of the input. An interface that has no QObject behind it gives a
// null entry.
QList<QObject *> objectsIn(const QList<QAccessibleInterface *> &interfaces)
{
    QList<QObject *> objects;
    for (QAccessibleInterface *iface : interfaces)
        objects.append(iface->object());
    return objects;
}

// Brings the window into a state by the presses a user makes.
void showState(Window &w, const QString &state)
{
    // The names are those used in the "state" columns of the data tables. The presses assume a
    // window fresh from construction, because a press on a button such as 8 means something else
    // the second time.
    if (state == u"notebook")
        press(*w, 7);
    else if (state == u"phone book")
        press(*w, 6);
    else if (state == u"entry panel") {
        // The phone book has to come first: bild1 is hidden until it is shown, and pressing a
        // hidden button does not open the panel.
        press(*w, 6);
        press(w->ui().bild1);
    } else if (state == u"country list")
        press(*w, 5);
    else if (state == u"call")
        press(*w, 8);
    else if (state == u"after a call") {
        // The first press starts a call and the second ends it, which leaves the window as it is
        // after hanging up.
        press(*w, 8);
        press(*w, 8);
    } else
        QCOMPARE(state, u"start-up"_s);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name. The test then runs once per row, with init() before each run.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. Qt builds an object's interface at the first query and
    // caches it, so an interface asked for earlier would not be one of those installed here.
    void initTestCase() { ui::installAccessibility(); }
    // Runs before every row, so that each starts from the same default locale whatever the machine
    // uses. The expected texts are in German form, such as "0,12 DM" with a comma.
    void init() { QLocale::setDefault(german()); }

    void buttonsAreNamedPushButtons_data();
    void buttonsAreNamedPushButtons();
    void smallButtonsAreToldApart_data();
    void smallButtonsAreToldApart();
    void modeButtonRoles_data();
    void modeButtonRoles();
    void everyButtonIsInTheTreeOnce_data();
    void everyButtonIsInTheTreeOnce();
    void onlyWhatIsOnScreenIsInTheTree_data();
    void onlyWhatIsOnScreenIsInTheTree();
    void windowIsAFrameNamedWendrak();
    void controls_data();
    void controls();
    void phoneBookRowsAreReadInTheirOrder();
    void lampsAndDecorationAreOutOfTheTree();
    void modeButtonIsCheckedWhileLit();
    void modeButtonsInTheWindowAreCheckedAsTheirLampsAreLit_data();
    void modeButtonsInTheWindowAreCheckedAsTheirLampsAreLit();
    void displaysAreReadAsWhatTheyShow();
    void displayIsReadAsItsTextLabelledByItsCaption();
    void displaysAreLabelledByTheirCaptions_data();
    void displaysAreLabelledByTheirCaptions();
    void callButtonTellsTheCallWhenAsked();
    void callButtonTellsWhatTheNumberDisplayShows_data();
    void callButtonTellsWhatTheNumberDisplayShows();
    void announcerIsAHiddenNotification();
    void eachActionIsAnnouncedOnce_data();
    void eachActionIsAnnouncedOnce();
    void meteringAnnouncesNothing();
    void pressActionActsAsAClick_data();
    void pressActionActsAsAClick();
    void nameFollowsTheCaption();
    void hiddenButtonCannotBePressed();
};

void AccessibilityTest::buttonsAreNamedPushButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    // The order matters: the object name is made from the position, so index 0, "City", is checked
    // on t1 and index 9, "Beenden", on t10. A caption inserted in the middle would shift the ones
    // after it to the wrong buttons.
    const QStringList captions{QStringLiteral("City"),       QStringLiteral("Region 50"),
                               QStringLiteral("Region 200"), QStringLiteral("Fern"),
                               QStringLiteral("Ausland"),    QStringLiteral("Telefonbuch"),
                               QStringLiteral("Notizen"),    QStringLiteral("Telefonieren"),
                               QStringLiteral("Info"),       QStringLiteral("Beenden")};
    for (int i = 0; i < captions.size(); ++i) {
        const QString name = QStringLiteral("t%1").arg(i + 1);
        QTest::addRow("t%d is the button %s", i + 1, qPrintable(captions.at(i)))
            << name << captions.at(i);
    }
}

void AccessibilityTest::buttonsAreNamedPushButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    Window w;
    ui::PictureButton *b = buttonNamed(*w, button);
    QVERIFY(b);
    QAccessibleInterface *iface = accessible(b);
    QVERIFY(iface);
    // Checkable buttons have another role than Button; modeButtonRoles() checks those, so here
    // they are only tested for the name, the focus and the press action.
    if (!b->isCheckable())
        QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), caption);
    QVERIFY(iface->state().focusable);
    // The caption is the button's name, not an object of its own.
    QCOMPARE(iface->childCount(), 0);
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

// Two captions occur twice, "hinzufügen" and "entfernen", once beside the list and once in the
// entry panel. Read alone they would sound the same, so each button needs a longer accessible name
// that tells what it acts on.
void AccessibilityTest::smallButtonsAreToldApart_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("the list's hinzufügen opens the entry panel") << "Bild1"
                                                                 << "hinzufügen"
                                                                 << "Neuen Eintrag hinzufügen";
    QTest::newRow("the list's entfernen") << "Bild6"
                                          << "entfernen"
                                          << "Gewählten Eintrag entfernen";
    QTest::newRow("the panel's entfernen") << "tweg"
                                           << "entfernen"
                                           << "Gewählten Listeneintrag entfernen";
    QTest::newRow("the panel's hinzufügen stores what was typed") << "thinzu"
                                                                  << "hinzufügen"
                                                                  << "Name und Nummer hinzufügen";
}

void AccessibilityTest::smallButtonsAreToldApart()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    Window w;
    ui::PictureButton *b = buttonNamed(*w, button);
    QVERIFY(b);
    // The caption on screen has to stay short. Checking it next to the accessible name shows that
    // the longer wording is given to the reader without changing what is drawn.
    QCOMPARE(b->caption(), caption);
    QAccessibleInterface *iface = accessible(b);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->childCount(), 0);
    // The name says the caption too, so what is seen is what is heard.
    QVERIFY(name.contains(caption));
}

void AccessibilityTest::modeButtonRoles_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QAccessible::Role>("role");
    // Buttons 1 to 5 exclude each other, as radio buttons do, while 6 and 7 are check boxes.
    // Buttons 8 to 10 are plain push buttons.
    for (int n = 1; n <= 5; ++n)
        QTest::addRow("t%d is one of the zones", n) << n << QAccessible::RadioButton;
    QTest::newRow("t6 Telefonbuch") << 6 << QAccessible::CheckBox;
    QTest::newRow("t7 Notizen") << 7 << QAccessible::CheckBox;
    for (int n = 8; n <= 10; ++n)
        QTest::addRow("t%d has no lamp", n) << n << QAccessible::Button;
}

void AccessibilityTest::modeButtonRoles()
{
    QFETCH(int, button);
    QFETCH(QAccessible::Role, role);
    Window w;
    QAccessibleInterface *iface = accessible(w->ui().button(button));
    QCOMPARE(iface->role(), role);
    // Derived from the role, so no further column is needed: a radio button or a check box must be
    // checkable, and a plain Button must not be.
    QCOMPARE(iface->state().checkable, role != QAccessible::Button);
}

void AccessibilityTest::everyButtonIsInTheTreeOnce_data()
{
    QTest::addColumn<QString>("state");
    // The small buttons that are on screen in the state. The others of the four must be missing
    // from the tree, so a row also says which ones are hidden or covered.
    QTest::addColumn<QStringList>("small");
    QTest::newRow("start-up") << u"start-up"_s << QStringList{};
    QTest::newRow("phone book") << u"phone book"_s << QStringList{u"Bild6"_s, u"Bild1"_s};
    QTest::newRow("entry panel over the list's buttons")
        << u"entry panel"_s << QStringList{u"tweg"_s, u"thinzu"_s};
}

void AccessibilityTest::everyButtonIsInTheTreeOnce()
{
    QFETCH(QString, state);
    QFETCH(QStringList, small);
    Window w;
    showState(w, state);
    const QList<QAccessibleInterface *> all = tree(accessible(w.w.get()));
    const QList<QObject *> objects = objectsIn(all);
    const auto buttons = w->findChildren<ui::PictureButton *>();
    // Ten buttons of the window and four small ones. A new button changes this number and needs a
    // place in the tables above, or it would be taken for one that is off screen.
    QCOMPARE(buttons.size(), 14);
    for (ui::PictureButton *button : buttons) {
        // The ten of the window always; of the small ones those on screen.
        const bool shown =
            button->parentWidget() == w.w.get() || small.contains(button->objectName());
        // Counts instead of asking contains(), because a button that is told twice, once by the
        // window and once by a panel for instance, must fail too.
        QVERIFY2(objects.count(button) == (shown ? 1 : 0), qPrintable(button->objectName()));
        // The caption's label is a widget of its own, but its text is already the button's name.
        // If it were in the tree, the reader would say the caption twice.
        QVERIFY2(!objects.contains(button->label()), qPrintable(button->label()->objectName()));
    }
    int pushButtons = 0;
    for (QAccessibleInterface *iface : all) {
        // A frame is a window to a screen reader; only the window itself is one.
        if (iface->role() == QAccessible::Border || iface->role() == QAccessible::Window)
            QCOMPARE(iface->object(), w.w.get());
        if (iface->role() == QAccessible::Button)
            ++pushButtons;
        if (iface->role() == QAccessible::RadioButton || iface->role() == QAccessible::CheckBox)
            QVERIFY(qobject_cast<ui::PictureButton *>(iface->object()));
    }
    // Among the ten only 8, 9 and 10 have the role Button; the small ones on screen add to them.
    // At start-up that makes 3 + 0 = 3, with the entry panel open 3 + 2 = 5.
    QCOMPARE(pushButtons, 3 + small.size());
}

void AccessibilityTest::onlyWhatIsOnScreenIsInTheTree_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("shown");
    // Widgets that exist in the window but must not be told in this state, because they are hidden
    // or something lies over them.
    QTest::addColumn<QStringList>("behind");
    const QStringList views{u"notiz2"_s, u"notiz0"_s, u"Liste1"_s, u"ausl"_s};
    // Gives the views that are not named, so that a row lists only what is shown. With notiz0 the
    // rest is notiz2, Liste1 and ausl. A view added to the list above is then checked as absent in
    // the rows that use this helper and don't name it.
    const auto others = [&views](const QStringList &shown) {
        QStringList rest = views;
        for (const QString &name : shown)
            rest.removeAll(name);
        return rest;
    };
    // The welcome text lies over the phone book, the notebook and the country list.
    // The notebook under it keeps the focus, and what is typed: it is told.
    QTest::newRow("welcome text") << u"start-up"_s << QStringList{u"notiz2"_s, u"n2"_s, u"notiz0"_s}
                                  << others({u"notiz2"_s, u"notiz0"_s}) +
                                         QStringList{u"rahm"_s, u"aseku"_s};
    QTest::newRow("notebook") << u"notebook"_s << QStringList{u"notiz0"_s} << others({u"notiz0"_s});
    QTest::newRow("phone book") << u"phone book"_s
                                << QStringList{u"Liste1"_s, u"Bild6"_s, u"Bild1"_s}
                                << others({u"Liste1"_s}) + QStringList{u"Bild3"_s, u"tn0"_s};
    QTest::newRow("entry panel") << u"entry panel"_s
                                 << QStringList{u"Liste1"_s, u"Bild3"_s, u"tn0"_s, u"tn1"_s}
                                 << QStringList{u"Bild6"_s, u"Bild1"_s};
    // "Ausland" leaves the focus in the notebook beneath the list.
    QTest::newRow("country list") << u"country list"_s << QStringList{u"ausl"_s, u"notiz0"_s}
                                  << others({u"ausl"_s, u"notiz0"_s});
    // The red frame lies over the number.
    QTest::newRow("call") << u"call"_s << QStringList{u"rahm"_s, u"aseku"_s, u"notiz0"_s}
                          << QStringList{u"n2"_s, u"notiz2"_s};
    // Counterpart of the row before: once the call is over, the number is told again and the frame
    // with its countdown has left the tree.
    QTest::newRow("after a call") << u"after a call"_s << QStringList{u"n2"_s}
                                  << QStringList{u"rahm"_s, u"aseku"_s};
}

void AccessibilityTest::onlyWhatIsOnScreenIsInTheTree()
{
    QFETCH(QString, state);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, behind);
    Window w;
    // Done before the presses, because some rows expect the covered notebook to be told for having
    // the focus, and in Qt a widget has the focus only while its window is active.
    activate(w);
    showState(w, state);
    const QList<QObject *> objects = objectsIn(tree(accessible(w.w.get())));
    for (const QString &name : shown)
        QVERIFY2(objects.contains(w->findChild<QWidget *>(name)), qPrintable(name));
    for (const QString &name : behind) {
        // The widget has to exist before its absence means anything. A misspelled name gives a
        // null pointer, which could pass the next check without testing a thing.
        QVERIFY2(w->findChild<QWidget *>(name), qPrintable(name));
        QVERIFY2(!objects.contains(w->findChild<QWidget *>(name)), qPrintable(name));
    }
}

void AccessibilityTest::windowIsAFrameNamedWendrak()
{
    Window w;
    QAccessibleInterface *iface = accessible(w.w.get());
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Wendrak"));
    // The window must hang below the application's interface, or a reader that starts from the
    // application would not come to it by walking up and down.
    QCOMPARE(iface->parent(), accessible(qApp));
    QVERIFY(iface->childCount() > 0);
    // child() and indexOfChild() have to be each other's inverse. A reader steps to a neighbour by
    // asking for its own index and going one up or down, so a wrong index would make it skip or
    // repeat objects.
    for (int i = 0; i < iface->childCount(); ++i)
        QCOMPARE(iface->indexOfChild(iface->child(i)), i);
}

void AccessibilityTest::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    // Needed because controls() also demands that the widget is in the tree, and a covered or
    // hidden one is left out of it.
    QTest::addColumn<QString>("state"); // in which it is on screen

    QTest::newRow("notebook") << "notiz0" << QAccessible::EditableText << "Notizbuch"
                              << "notebook";
    QTest::newRow("welcome text") << "notiz2" << QAccessible::EditableText << "Willkommen"
                                  << "start-up";
    QTest::newRow("phone book") << "Liste1" << QAccessible::List << "Telefonbuch"
                                << "phone book";
    QTest::newRow("countries") << "ausl" << QAccessible::List << "Länder"
                               << "country list";
    // A display's name is the text it shows, so an empty display has an empty name; "0,00 DM" in
    // the next row follows the same rule.
    QTest::newRow("number display, empty") << "n2" << QAccessible::StaticText << ""
                                           << "start-up";
    QTest::newRow("cost of the call") << "n3" << QAccessible::StaticText << "0,00 DM"
                                      << "start-up";
    QTest::newRow("its caption") << "n6" << QAccessible::StaticText << "Gebühren aktuell:"
                                 << "start-up";
    QTest::newRow("name field") << "tn0" << QAccessible::EditableText << "Name"
                                << "entry panel";
    QTest::newRow("number field") << "tn1" << QAccessible::EditableText << "Tel"
                                  << "entry panel";
    QTest::newRow("City") << "t1" << QAccessible::RadioButton << "City"
                          << "start-up";
    QTest::newRow("Notizen") << "t7" << QAccessible::CheckBox << "Notizen"
                             << "start-up";
    QTest::newRow("entry panel's hinzufügen")
        << "thinzu" << QAccessible::Button << "Name und Nummer hinzufügen"
        << "entry panel";
}

void AccessibilityTest::controls()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, state);
    Window w;
    showState(w, state);
    auto *widget = w->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = accessible(widget);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // Role and name could be read from a hidden widget as well. This makes sure that a reader
    // walking down from the window really gets to it.
    QVERIFY(objectsIn(tree(accessible(w.w.get()))).contains(widget));
}

void AccessibilityTest::phoneBookRowsAreReadInTheirOrder()
{
    Window w;
    press(*w.w, 6);
    // Entered out of order on purpose. "Ärger" tells sorting by language from sorting by character
    // code: Ä is U+00C4 and lies behind Z, U+005A, so a plain comparison would put it last, while
    // the expected order is Anna, Ärger, Zoe.
    for (const QString &name : {u"Zoe"_s, u"Anna"_s, u"Ärger"_s}) {
        // Each round presses bild1 before it writes the name, and thinzu stores what was typed,
        // the same way a user adds an entry.
        press(w->ui().bild1);
        w->ui().tn[0]->setText(name);
        press(w->ui().thinzu);
    }
    QStringList names;
    QAccessibleInterface *list = accessible(w->ui().liste1);
    // Reads the rows through the list's interface and not from its model, because the order the
    // reader hears is the one being tested.
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    QCOMPARE(names, QStringList({u"Anna"_s, u"Ärger"_s, u"Zoe"_s}));
}

void AccessibilityTest::lampsAndDecorationAreOutOfTheTree()
{
    Window w;
    const QList<QObject *> objects = objectsIn(tree(accessible(w.w.get())));
    for (int i : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13})
        QVERIFY2(!objects.contains(lampOf(*w, i)), qPrintable(lampOf(*w, i)->objectName()));
    // A picture that is not a lamp is told exactly when it has an accessible name. Giving a
    // picture a name therefore puts it in the tree, and leaving the name empty marks it as
    // decoration.
    for (ui::Picture *picture : w->findChildren<ui::Picture *>())
        if (!qobject_cast<ui::Lamp *>(picture))
            QCOMPARE(objects.contains(picture), !picture->accessibleName().isEmpty());
    // The logo is what a click acts on.
    QVERIFY(objects.contains(w->ui().anzeige3));
    QCOMPARE(accessible(w->ui().anzeige3)->role(), QAccessible::Graphic);
    QCOMPARE(accessible(w->ui().anzeige3)->text(QAccessible::Name), QStringLiteral("Logo"));
    // Every panel that is left holds something a reader can see.
    for (ui::Panel *panel : w->findChildren<ui::Panel *>())
        if (objects.contains(panel) && !qobject_cast<ui::PictureButton *>(panel))
            QVERIFY(accessible(panel)->childCount() > 0);
}

void AccessibilityTest::modeButtonIsCheckedWhileLit()
{
    QWidget window;
    // Two loose buttons are enough here, since the link between lit and checked belongs to the
    // button and not to the window around it.
    ui::PictureButton city(&window, QStringLiteral("City"), QRect(60, 90, 1095, 285));
    ui::PictureButton info(&window, QStringLiteral("Info"), QRect(0, 105, 1155, 285));
    city.setCheckable(true);
    // Asked for once and kept through the changes below: the state must be worked out at each
    // call, not stored when the interface is made.
    QAccessibleInterface *iface = accessible(&city);
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    city.setLit(true);
    QVERIFY(iface->state().checked);
    city.setLit(false);
    QVERIFY(!iface->state().checked);
    // A button without a lamp has no such state.
    info.setLit(true);
    QVERIFY(!accessible(&info)->state().checkable);
    QVERIFY(!accessible(&info)->state().checked);
}

void AccessibilityTest::modeButtonsInTheWindowAreCheckedAsTheirLampsAreLit_data()
{
    // The buttons to press, in order, from start-up. The expected states are not listed, since the
    // test compares each button with its own lamp.
    QTest::addColumn<QList<int>>("presses");
    QTest::newRow("start-up") << QList<int>{};
    QTest::newRow("Fern") << QList<int>{4};
    QTest::newRow("Notizen, then City") << QList<int>{7, 1};
    QTest::newRow("Telefonieren") << QList<int>{8};
    QTest::newRow("Telefonbuch, then Ausland") << QList<int>{6, 5};
}

void AccessibilityTest::modeButtonsInTheWindowAreCheckedAsTheirLampsAreLit()
{
    QFETCH(QList<int>, presses);
    Window w;
    for (int button : presses)
        press(*w, button);
    // Buttons 1 to 7 have a lamp and must report checked exactly when it is lit. Comparing with
    // lit() keeps the test valid if another lamp comes on after the same presses.
    for (int i = 1; i <= 7; ++i) {
        const QAccessible::State state = accessible(w->ui().button(i))->state();
        QVERIFY2(state.checkable, qPrintable(w->ui().button(i)->caption()));
        QCOMPARE(state.checked, lit(*w, i));
    }
    for (int i = 8; i <= 10; ++i)
        QVERIFY(!accessible(w->ui().button(i))->state().checkable);
}

namespace {

using Relations = QList<QPair<QAccessibleInterface *, QAccessible::Relation>>;

// The relation says what the other object is to iface. With a caption and an amount, asking the
// amount for Label gives the caption, and asking the caption for Labelled gives the amount. The
// kind is compared again here, so entries of another kind are dropped whatever the call returns.
QList<QObject *> related(QAccessibleInterface *iface, QAccessible::Relation relation)
{
    QList<QObject *> objects;
    for (const auto &[other, kind] : iface->relations(relation))
        if (kind == relation)
            objects.append(other->object());
    return objects;
}

} // namespace

void AccessibilityTest::displaysAreReadAsWhatTheyShow()
{
    Window w;
    w->clockTick(); // settles the month
    w->clockTick(); // the date, the time and the month's first day
    // Both interfaces are taken before the call and read again during it, so the test also shows
    // that the name follows the display from "0,00 DM" to "0,12 DM".
    QAccessibleInterface *cost = accessible(w->ui().n3);
    QAccessibleInterface *month = accessible(w->ui().n4);
    QCOMPARE(cost->text(QAccessible::Name), QStringLiteral("0,00 DM"));
    QCOMPARE(month->text(QAccessible::Name), QStringLiteral("0,00 DM"));
    QCOMPARE(accessible(w->ui().mona)->text(QAccessible::Name), QStringLiteral("1.3. 96"));
    QCOMPARE(accessible(w->ui().n5)->text(QAccessible::Name), w->ui().n5->text());
    // The displays show the first unit at the first metering tick of the call.
    press(*w, 8);
    // The clock counts in milliseconds, so this is one second. Advancing it alone is not enough:
    // the displays change when meterTick() is called.
    w.clock.advance(1000);
    w->meterTick();
    QCOMPARE(cost->text(QAccessible::Name), QStringLiteral("0,12 DM"));
    QCOMPARE(month->text(QAccessible::Name), QStringLiteral("0,12 DM"));
    QAccessibleInterface *countdown = accessible(w->ui().aseku);
    QCOMPARE(countdown->text(QAccessible::Name), w->ui().aseku->text());
    QVERIFY(w->ui().aseku->text().startsWith(QStringLiteral("noch: ")));
    QCOMPARE(countdown->text(QAccessible::Description), QStringLiteral("Restzeit der Einheit"));
    // A number shown is read as it is.
    press(*w, 8);
    press(*w, 5);
    w->countryChosen(0);
    QCOMPARE(accessible(w->ui().n2)->text(QAccessible::Name), w->ui().n2->text());
    QVERIFY(!w->ui().n2->text().isEmpty());
    QCOMPARE(accessible(w->ui().n2)->text(QAccessible::Description), QStringLiteral("Nummer"));
}

void AccessibilityTest::displayIsReadAsItsTextLabelledByItsCaption()
{
    QWidget window;
    ui::TextDisplay caption(&window, QStringLiteral("Gebühren aktuell:"), window.font(), {});
    ui::TextDisplay amount(&window, QStringLiteral("0,12 DM"), window.font(), {});
    // Set on purpose: even with an accessible name, a display must report the text it shows as its
    // name. Otherwise a reader would hear the caption again and not the amount.
    amount.setAccessibleName(QStringLiteral("Gebühren aktuell"));
    // One call has to give both directions, the label of the amount and the labelled object of the
    // caption, as the two related() checks below demand.
    caption.setBuddy(&amount);
    QAccessibleInterface *iface = accessible(&amount);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("0,12 DM"));
    amount.setText(QStringLiteral("0,24 DM"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("0,24 DM"));
    QVERIFY(iface->state().readOnly);
    QCOMPARE(related(iface, QAccessible::Label), QList<QObject *>{&caption});
    QCOMPARE(related(accessible(&caption), QAccessible::Labelled), QList<QObject *>{&amount});
    QCOMPARE(accessible(&caption)->text(QAccessible::Name), QStringLiteral("Gebühren aktuell:"));
    // A display no caption labels has no label.
    ui::TextDisplay alone(&window, QStringLiteral("0301"), window.font(), {});
    QVERIFY(accessible(&alone)->relations(QAccessible::AllRelations).isEmpty());
}

void AccessibilityTest::displaysAreLabelledByTheirCaptions_data()
{
    QTest::addColumn<QString>("display");
    // The order counts, because the labels are compared as a list. For n4 the reader gets n7 first
    // and then mona, as the two parts are read in the line.
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("the call's cost") << "n3" << QStringList{u"n6"_s};
    QTest::newRow("the month's charges, by both parts of the line above")
        << "n4" << QStringList{u"n7"_s, u"mona"_s};
    QTest::newRow("the name field") << "tn0" << QStringList{u"Text5"_s};
    QTest::newRow("the number field") << "tn1" << QStringList{u"Text6"_s};
}

void AccessibilityTest::displaysAreLabelledByTheirCaptions()
{
    QFETCH(QString, display);
    QFETCH(QStringList, captions);
    Window w;
    auto *widget = w->findChild<QWidget *>(display);
    QVERIFY(widget);
    QStringList labels;
    for (QObject *label : related(accessible(widget), QAccessible::Label))
        labels << label->objectName();
    QCOMPARE(labels, captions);
    // The way back: each caption must name this display and no other, so the list has exactly one
    // object.
    for (const QString &caption : captions) {
        auto *label = w->findChild<QWidget *>(caption);
        QVERIFY(label);
        QCOMPARE(related(accessible(label), QAccessible::Labelled), QList<QObject *>{widget});
    }
}

void AccessibilityTest::callButtonTellsTheCallWhenAsked()
{
    Window w;
    w->clockTick(); // settles the month
    w->clockTick();
    QAccessibleInterface *call = accessible(w->ui().button(8));
    // Without a call, a last call or a number, only the month's charges are left. The other parts
    // are put in front of them, separated by commas, as they come to apply.
    QCOMPARE(call->text(QAccessible::Description), u"Gebühren seit 1.3. 96: 0,00 DM"_s);
    press(*w, 8); // at 10:00:00
    // Five seconds in steps of one, with a tick at each. The cost is still that of the first unit,
    // 0,12 DM.
    for (int i = 0; i < 5; ++i) {
        w.clock.advance(1000);
        w->meterTick();
    }
    const QString during = call->text(QAccessible::Description);
    QVERIFY2(during.startsWith(u"Gespräch läuft seit 10:00 Uhr, 0,12 DM, noch: "_s),
             qPrintable(during));
    // The countdown is taken from the display itself, so the expected text holds whatever time is
    // left; the check before has already made sure that it begins with "noch: ".
    QCOMPARE(during, u"Gespräch läuft seit 10:00 Uhr, 0,12 DM, "_s + w->ui().aseku->text() +
                         u", Gebühren seit 1.3. 96: 0,12 DM"_s);
    // Read fresh at each asking.
    w.clock.advance(1000);
    w->meterTick();
    QVERIFY(call->text(QAccessible::Description) != during);
    press(*w, 8);
    // Written straight into the display, without choosing an entry or a country. The button must
    // take the number from what the display shows, and with no country chosen it is told as
    // "Nummer", not as "Vorwahl".
    w->ui().n2->setText(u"0301 234"_s);
    QCOMPARE(call->text(QAccessible::Description),
             u"Letztes Gespräch 0,12 DM, Nummer 0301 234, Gebühren seit 1.3. 96: 0,12 DM"_s);
}

void AccessibilityTest::callButtonTellsWhatTheNumberDisplayShows_data()
{
    // Choices made one after another: "entry" means the stored phone book entry, anything else is
    // the name of a country. The last one decides what is told, so the two mixed rows catch a
    // country or a number left over from the step before.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("told");
    QTest::newRow("an entry's number") << QStringList{u"entry"_s} << u"Nummer 0301 234"_s;
    QTest::newRow("a country's prefix")
        << QStringList{u"Frankreich"_s} << u"Vorwahl 0033, Frankreich"_s;
    // Found by its row, not by its prefix, which the Amerikanische Jungferninseln have too.
    QTest::newRow("a prefix that several countries share")
        << QStringList{u"Jamaika"_s} << u"Vorwahl 001809, Jamaika"_s;
    QTest::newRow("an entry after a country")
        << QStringList{u"Frankreich"_s, u"entry"_s} << u"Nummer 0301 234"_s;
    QTest::newRow("a country after an entry")
        << QStringList{u"entry"_s, u"Frankreich"_s} << u"Vorwahl 0033, Frankreich"_s;
}

void AccessibilityTest::callButtonTellsWhatTheNumberDisplayShows()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, told);
    Window w;
    w->clockTick(); // settles the month
    w->clockTick();
    // The only entry in the phone book, so row 0 of the list is surely this one.
    storeEntry(w, u"Anna"_s, u"0301 234"_s);
    for (const QString &step : steps) {
        if (step == u"entry") {
            press(*w, 6);
            // Stands for the user activating the row; the signal is sent directly, so the test
            // needs neither focus nor a position on screen.
            emit w->ui().liste1->activated(w->ui().liste1->model()->index(0, 0));
        } else {
            press(*w, 5);
            const QList<QListWidgetItem *> rows = w->ui().ausl->findItems(step, Qt::MatchExactly);
            // Exactly one row must have this name. Without the check a missing country would make
            // first() read from an empty list.
            QCOMPARE(rows.size(), 1);
            emit w->ui().ausl->itemActivated(rows.first());
        }
    }
    // No call was made, so the charges stay at 0,00 DM and end each description.
    QCOMPARE(accessible(w->ui().button(8))->text(QAccessible::Description),
             told + u", Gebühren seit 1.3. 96: 0,00 DM"_s);
}

void AccessibilityTest::announcerIsAHiddenNotification()
{
    Window w;
    ui::Announcer *announcer = w->ui().announcer;
    QVERIFY(announcer);
    QAccessibleInterface *iface = accessible(announcer);
    QCOMPARE(iface->role(), QAccessible::Notification);
    // The announcer is an exception to the rule that hidden widgets are left out: it must be in
    // the tree although it is hidden, has no size and takes no focus.
    QVERIFY(objectsIn(tree(accessible(w.w.get()))).contains(announcer));
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    QVERIFY(announcer->isHidden());
    QCOMPARE(announcer->size(), QSize(0, 0));
    announcer->say(u"Eintrag Anna gespeichert"_s);
    QCOMPARE(iface->text(QAccessible::Name), u"Eintrag Anna gespeichert"_s);
    // Out of sight again at once, so flat review never finds an old message.
    QVERIFY(announcer->isHidden());
    QCOMPARE(announcer->count(), 1);
    // An empty message is not an announcement: the count stays at 1, so the reader is not made to
    // say nothing.
    announcer->say(QString());
    QCOMPARE(announcer->count(), 1);
}

void AccessibilityTest::eachActionIsAnnouncedOnce_data()
{
    // Keywords that the test looks for. The first word chooses the branch, "call", "store" or the
    // country, and the words after it add steps in the order in which the test checks them.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("call started") << "call"
                                  << "Gespräch begonnen, 10:00 Uhr";
    QTest::newRow("call ended") << "call, hang up"
                                << "Gespräch beendet, 0,12 DM";
    QTest::newRow("entry stored") << "store"
                                  << "Eintrag Anna gespeichert";
    QTest::newRow("entry without a name stored") << "store nameless"
                                                 << "Eintrag ohne Namen gespeichert";
    QTest::newRow("entry removed") << "store, remove"
                                   << "Eintrag Anna entfernt";
    QTest::newRow("number shown") << "store, look up"
                                  << "Nummer 0301 234";
    QTest::newRow("country chosen") << "country"
                                    << "Frankreich gewählt, Vorwahl 0033";
    QTest::newRow("entry removed by the Delete key") << "store, delete key"
                                                     << "Eintrag Anna entfernt";
    QTest::newRow("Region 50 during a call") << "call, zone 2"
                                             << "Während eines Gesprächs nicht möglich";
    QTest::newRow("Fern during a call") << "call, zone 4"
                                        << "Während eines Gesprächs nicht möglich";
}

void AccessibilityTest::eachActionIsAnnouncedOnce()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    Window w;
    ui::Announcer *announcer = w->ui().announcer;
    int expected = 0;
    // Runs one action and demands exactly one more announcement. As expected starts at 0, the
    // presses made outside a step, such as opening the entry panel, have to be silent, or the next
    // comparison fails.
    const auto step = [&](const std::function<void()> &act) {
        act();
        ++expected;
        QCOMPARE(announcer->count(), expected);
    };
    if (action.startsWith(u"call"_s)) {
        step([&] { press(*w, 8); });
        if (action.contains(u"hang up"_s)) {
            // Three seconds and one tick give the call its first unit, so that hanging up can
            // announce 0,12 DM.
            w.clock.advance(3000);
            w->meterTick();
            step([&] { press(*w, 8); });
        }
        // The zone is the number behind the word: in "call, zone 2" the match is at 6, and mid(11)
        // leaves "2".
        if (const qsizetype at = action.indexOf(u"zone "_s); at >= 0) {
            const int zone = action.mid(at + 5).toInt();
            step([&] { press(*w, zone); });
            // Told, and still without effect.
            QCOMPARE(w->session().zone(), 1);
            QVERIFY(lit(*w, 1) && unlit(*w, zone));
        }
    } else if (action.startsWith(u"store"_s)) {
        press(*w, 6);
        press(w->ui().bild1);
        w->ui().tn[0]->setText(action.contains(u"nameless"_s) ? QString() : u"Anna"_s);
        w->ui().tn[1]->setText(u"0301 234"_s);
        step([&] { press(w->ui().thinzu); });
        // No row is chosen by the test, so the button has to act on the entry that was just
        // stored.
        if (action.contains(u"remove"_s))
            step([&] { press(w->ui().bild6); });
        if (action.contains(u"delete key"_s)) {
            // The list gets the focus in an active window before the key is sent, as if the user
            // had moved there with the Tab key.
            activate(w);
            w->ui().liste1->setFocus(Qt::TabFocusReason);
            step([&] { QTest::keyClick(w->ui().liste1, Qt::Key_Delete); });
        }
        if (action.contains(u"look up"_s))
            step([&] { emit w->ui().liste1->activated(w->ui().liste1->model()->index(0, 0)); });
    } else {
        press(*w, 5);
        const QList<QListWidgetItem *> rows =
            w->ui().ausl->findItems(u"Frankreich"_s, Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        step([&] { emit w->ui().ausl->itemActivated(rows.first()); });
    }
    // Only the last message is compared. Those of the steps before it have been counted, and each
    // has a row of its own.
    QCOMPARE(announcer->message(), message);
}

void AccessibilityTest::meteringAnnouncesNothing()
{
    Window w;
    press(*w, 8);
    // Taken after the call has started, so the announcement of its start is not held against the
    // ticks.
    const int said = w->ui().announcer->count();
    // Twenty seconds of a call, ticks as the timers give them.
    for (int i = 0; i < 400; ++i) {
        w.clock.advance(50);
        w->meterTick();
        // A clock tick at every fifth round: the rounds are 50 ms apart, so it comes every 250 ms,
        // 80 times in the 20 seconds. A message at any tick would interrupt the user all through
        // the call.
        if (i % 5 == 0)
            w->clockTick();
    }
    QCOMPARE(w->ui().announcer->count(), said);
}

void AccessibilityTest::pressActionActsAsAClick_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("gespraech");
    // One letter for each of the lamps 1 to 7, L for lit and D for dark. Lamp and zone are
    // separate: after t6 the zone is still 1, yet the first lamp is dark and the sixth is lit.
    QTest::addColumn<QString>("lamps");

    QTest::newRow("Region 50 selects zone 2") << QStringList{u"t2"_s} << 2 << 0 << "DLDDDDD";
    QTest::newRow("Ausland selects zone 5") << QStringList{u"t5"_s} << 5 << 0 << "DDDDLDD";
    QTest::newRow("Telefonbuch lights its lamp") << QStringList{u"t6"_s} << 1 << 0 << "DDDDDLD";
    QTest::newRow("Telefonieren starts a call") << QStringList{u"t8"_s} << 1 << 1 << "LDDDDDL";
    QTest::newRow("Auflegen ends the call") << QStringList{u"t8"_s, u"t8"_s} << 1 << 0 << "LDDDDDL";
    QTest::newRow("Region 50 during a call changes nothing")
        << QStringList{u"t8"_s, u"t2"_s} << 1 << 1 << "LDDDDDL";
}

void AccessibilityTest::pressActionActsAsAClick()
{
    QFETCH(QStringList, presses);
    QFETCH(int, zone);
    QFETCH(int, gespraech);
    QFETCH(QString, lamps);
    Window w;
    for (const QString &button : presses) {
        pressAccessibly(buttonNamed(*w, button));
        // A failed check inside pressAccessibly() ends only that helper. Without this return the
        // test would go on and report the wrong zone or lamps as well, hiding the real cause.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(w->session().zone(), zone);
    QCOMPARE(w->session().gespraech(), gespraech == 1);
    // The leading :: is needed, because QFETCH has made a local variable of the same name that
    // hides the function.
    QCOMPARE(::lamps(*w), lamps);
}

void AccessibilityTest::nameFollowsTheCaption()
{
    Window w;
    // One interface for the whole test. The button's caption changes with the call, and the name
    // must be read from it each time, or the reader would still offer "Telefonieren" during a
    // call.
    QAccessibleInterface *iface = accessible(w->ui().button(8));
    QVERIFY(iface);
    pressAccessibly(w->ui().button(8));
    QVERIFY(w->session().gespraech());
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Auflegen"));
    pressAccessibly(w->ui().button(8));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Telefonieren"));
}

void AccessibilityTest::hiddenButtonCannotBePressed()
{
    Window w;
    // "hinzufügen" is hidden until the phone book is shown; a mouse could not reach it either.
    QVERIFY(w->ui().bild1->isHidden());
    QVERIFY(accessible(w->ui().bild1)->state().invisible);
    // The interface still offers the press action, so the helper's own checks pass; the press
    // itself must have no effect, which is seen by the entry panel staying hidden.
    pressAccessibly(w->ui().bild1);
    QVERIFY(w->ui().bild3->isHidden());

    pressAccessibly(w->ui().button(6));
    // The same press as before, now that the phone book is shown. It must open the panel, which
    // proves that the first press failed because the button was hidden and not because the action
    // does nothing.
    pressAccessibly(w->ui().bild1);
    QVERIFY(!w->ui().bild3->isHidden());
}

// Makes a QApplication before the tests run, which the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
