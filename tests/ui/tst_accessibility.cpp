#include "support/window.h"

#include "ui/accessibility.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

ui::PictureButton *buttonNamed(const Telgeb &w, const QString &objectName)
{
    return w.findChild<ui::PictureButton *>(objectName);
}

// What an assistive tool does: find the press action of the button and run it.
void pressAccessibly(ui::PictureButton *button)
{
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
    QList<QAccessibleInterface *> all{iface};
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child)
            continue;
        if (child->parent() != iface)
            qWarning("%s does not name its parent", child->object()->metaObject()->className());
        all += tree(child);
    }
    return all;
}

QList<QObject *> objectsIn(const QList<QAccessibleInterface *> &interfaces)
{
    QList<QObject *> objects;
    for (QAccessibleInterface *iface : interfaces)
        objects.append(iface->object());
    return objects;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::installAccessibility(); }
    void init() { QLocale::setDefault(german()); }

    void buttonsAreNamedPushButtons_data();
    void buttonsAreNamedPushButtons();
    void everyButtonIsInTheTreeOnce();
    void windowIsAFrameNamedWendrak();
    void controls_data();
    void controls();
    void phoneBookRowsAreReadInTheirOrder();
    void lampsAndDecorationAreOutOfTheTree();
    void modeButtonIsCheckedWhileLit();
    void modeButtonsInTheWindowAreCheckedAsTheirLampsAreLit_data();
    void modeButtonsInTheWindowAreCheckedAsTheirLampsAreLit();
    void amountsAreNamedWithTheAmountAsValue();
    void namedDisplayGivesItsTextAsValue();
    void pressActionActsAsAClick_data();
    void pressActionActsAsAClick();
    void nameFollowsTheCaption();
    void hiddenButtonCannotBePressed();
};

void AccessibilityTest::buttonsAreNamedPushButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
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
    QTest::newRow("Bild1 is the button hinzufügen") << "Bild1"
                                                    << "hinzufügen";
    QTest::newRow("Bild6 is the button entfernen") << "Bild6"
                                                   << "entfernen";
    QTest::newRow("tweg is the button entfernen") << "tweg"
                                                  << "entfernen";
    QTest::newRow("thinzu is the button hinzufügen") << "thinzu"
                                                     << "hinzufügen";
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
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), caption);
    QVERIFY(iface->state().focusable);
    // The caption is the button's name, not an object of its own.
    QCOMPARE(iface->childCount(), 0);
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

void AccessibilityTest::everyButtonIsInTheTreeOnce()
{
    Window w;
    const QList<QAccessibleInterface *> all = tree(accessible(w.w.get()));
    const QList<QObject *> objects = objectsIn(all);
    const auto buttons = w->findChildren<ui::PictureButton *>();
    QCOMPARE(buttons.size(), 14);
    for (ui::PictureButton *button : buttons) {
        QVERIFY2(objects.count(button) == 1, qPrintable(button->objectName()));
        QVERIFY2(!objects.contains(button->label()), qPrintable(button->label()->objectName()));
    }
    int pushButtons = 0;
    for (QAccessibleInterface *iface : all) {
        // A frame is a window to a screen reader; only the window itself is one.
        if (iface->role() == QAccessible::Border || iface->role() == QAccessible::Window)
            QCOMPARE(iface->object(), w.w.get());
        if (iface->role() == QAccessible::Button)
            ++pushButtons;
    }
    QCOMPARE(pushButtons, 14);
}

void AccessibilityTest::windowIsAFrameNamedWendrak()
{
    Window w;
    QAccessibleInterface *iface = accessible(w.w.get());
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Wendrak"));
    QCOMPARE(iface->parent(), accessible(qApp));
    QVERIFY(iface->childCount() > 0);
    for (int i = 0; i < iface->childCount(); ++i)
        QCOMPARE(iface->indexOfChild(iface->child(i)), i);
}

void AccessibilityTest::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("notebook") << "notiz0" << QAccessible::EditableText << "Notizbuch";
    QTest::newRow("welcome text") << "notiz2" << QAccessible::EditableText << "Willkommen";
    QTest::newRow("phone book") << "Liste1" << QAccessible::List << "Telefonbuch";
    QTest::newRow("countries") << "ausl" << QAccessible::List << "Länder";
    QTest::newRow("number display") << "n2" << QAccessible::StaticText << "Nummer";
    QTest::newRow("cost of the call") << "n3" << QAccessible::StaticText << "Gebühren aktuell";
    QTest::newRow("name field") << "tn0" << QAccessible::EditableText << "Name";
    QTest::newRow("number field") << "tn1" << QAccessible::EditableText << "Tel";
    QTest::newRow("City") << "t1" << QAccessible::Button << "City";
    QTest::newRow("entry panel's hinzufügen") << "thinzu" << QAccessible::Button << "hinzufügen";
}

void AccessibilityTest::controls()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    Window w;
    auto *widget = w->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = accessible(widget);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QVERIFY(objectsIn(tree(accessible(w.w.get()))).contains(widget));
}

void AccessibilityTest::phoneBookRowsAreReadInTheirOrder()
{
    Window w;
    press(*w.w, 6);
    for (const QString &name : {u"Zoe"_s, u"Anna"_s, u"Ärger"_s}) {
        press(w->ui().bild1);
        w->ui().tn[0]->setText(name);
        press(w->ui().thinzu);
    }
    QStringList names;
    QAccessibleInterface *list = accessible(w->ui().liste1);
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
    ui::PictureButton city(&window, QStringLiteral("City"), QRect(60, 90, 1095, 285));
    ui::PictureButton info(&window, QStringLiteral("Info"), QRect(0, 105, 1155, 285));
    city.setCheckable(true);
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
    for (int i = 1; i <= 7; ++i) {
        const QAccessible::State state = accessible(w->ui().button(i))->state();
        QVERIFY2(state.checkable, qPrintable(w->ui().button(i)->caption()));
        QCOMPARE(state.checked, lit(*w, i));
    }
    for (int i = 8; i <= 10; ++i)
        QVERIFY(!accessible(w->ui().button(i))->state().checkable);
}

void AccessibilityTest::amountsAreNamedWithTheAmountAsValue()
{
    Window w;
    QAccessibleInterface *cost = accessible(w->ui().n3);
    QAccessibleInterface *month = accessible(w->ui().n4);
    QCOMPARE(cost->text(QAccessible::Value), QStringLiteral("0,00 DM"));
    QCOMPARE(month->text(QAccessible::Value), QStringLiteral("0,00 DM"));
    QVERIFY(month->text(QAccessible::Name).startsWith(QStringLiteral("Gebühren seit")));
    // The displays show the first unit at the first metering tick of the call.
    press(*w, 8);
    w->meterTick();
    QCOMPARE(cost->text(QAccessible::Name), QStringLiteral("Gebühren aktuell"));
    QCOMPARE(cost->text(QAccessible::Value), QStringLiteral("0,12 DM"));
    QCOMPARE(month->text(QAccessible::Value), QStringLiteral("0,12 DM"));
}

void AccessibilityTest::namedDisplayGivesItsTextAsValue()
{
    QWidget window;
    ui::TextDisplay amount(&window, QStringLiteral("0,12 DM"), window.font(), {});
    ui::TextDisplay caption(&window, QStringLiteral("Gebühren aktuell:"), window.font(), {});
    amount.setAccessibleName(QStringLiteral("Gebühren aktuell"));
    QAccessibleInterface *iface = accessible(&amount);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Gebühren aktuell"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("0,12 DM"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("0,12 DM"));
    amount.setText(QStringLiteral("0,24 DM"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Gebühren aktuell"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("0,24 DM"));
    QVERIFY(iface->state().readOnly);

    // Without a name of its own a display is named by its text.
    QCOMPARE(accessible(&caption)->text(QAccessible::Name), QStringLiteral("Gebühren aktuell:"));
    QCOMPARE(accessible(&caption)->text(QAccessible::Description), QString());
}

void AccessibilityTest::pressActionActsAsAClick_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("gespraech");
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
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(w->state().zone, zone);
    QCOMPARE(w->state().gespraech, gespraech);
    QCOMPARE(::lamps(*w), lamps);
}

void AccessibilityTest::nameFollowsTheCaption()
{
    Window w;
    QAccessibleInterface *iface = accessible(w->ui().button(8));
    QVERIFY(iface);
    pressAccessibly(w->ui().button(8));
    QCOMPARE(w->state().gespraech, 1);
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
    pressAccessibly(w->ui().bild1);
    QVERIFY(w->ui().bild3->isHidden());

    pressAccessibly(w->ui().button(6));
    pressAccessibly(w->ui().bild1);
    QVERIFY(!w->ui().bild3->isHidden());
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
