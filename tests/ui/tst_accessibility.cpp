#include "app/windowfixture.h"

#include "ui/accessibility.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

ui::CaptionLabel *captionNamed(const Telgeb &w, const QString &objectName)
{
    return w.findChild<ui::CaptionLabel *>(objectName);
}

// What an assistive tool does: find the press action of the label and run it.
void pressAccessibly(ui::CaptionLabel *label)
{
    QAccessibleInterface *iface = accessible(label);
    QVERIFY(iface);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::installAccessibility(); }
    void init() { QLocale::setDefault(german()); }

    void captionsAreNamedButtons_data();
    void captionsAreNamedButtons();
    void everyCaptionInTheWindowIsAButton();
    void lampsAreNamedIndicators();
    void pressActionActsAsAClick_data();
    void pressActionActsAsAClick();
    void nameFollowsTheCaption();
    void hiddenButtonCannotBePressed();
};

void AccessibilityTest::captionsAreNamedButtons_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    const QStringList captions{QStringLiteral("City"),       QStringLiteral("Region 50"),
                               QStringLiteral("Region 200"), QStringLiteral("Fern"),
                               QStringLiteral("Ausland"),    QStringLiteral("Telefonbuch"),
                               QStringLiteral("Notizen"),    QStringLiteral("Telefonieren"),
                               QStringLiteral("Info"),       QStringLiteral("Beenden")};
    for (int i = 0; i < captions.size(); ++i) {
        const QString name = QStringLiteral("c%1").arg(i + 1);
        QTest::addRow("t%d is the button %s", i + 1, qPrintable(captions.at(i)))
            << name << captions.at(i);
    }
    QTest::newRow("Bild1 is the button hinzufügen") << "Label3D16"
                                                    << "hinzufügen";
    QTest::newRow("Bild6 is the button entfernen") << "Bezeichnung3"
                                                   << "entfernen";
    QTest::newRow("tweg is the button entfernen") << "Bezeichnung2"
                                                  << "entfernen";
    QTest::newRow("thinzu is the button hinzufügen") << "Bezeichnung4"
                                                     << "hinzufügen";
}

void AccessibilityTest::captionsAreNamedButtons()
{
    QFETCH(QString, label);
    QFETCH(QString, caption);
    Window w;
    ui::CaptionLabel *c = captionNamed(*w, label);
    QVERIFY(c);
    QAccessibleInterface *iface = accessible(c);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), caption);
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

void AccessibilityTest::everyCaptionInTheWindowIsAButton()
{
    Window w;
    const auto labels = w->findChildren<ui::CaptionLabel *>();
    QCOMPARE(labels.size(), 14);
    for (ui::CaptionLabel *label : labels) {
        QAccessibleInterface *iface = accessible(label);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(label->objectName()));
        QCOMPARE(iface->text(QAccessible::Name), label->text());
    }
}

void AccessibilityTest::lampsAreNamedIndicators()
{
    Window w;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13}) {
        QAccessibleInterface *iface = accessible(lampOf(*w, i));
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Indicator);
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(),
                 qPrintable(lampOf(*w, i)->objectName()));
        QCOMPARE(iface->text(QAccessible::Name), lampOf(*w, i)->accessibleName());
    }
    QCOMPARE(accessible(lampOf(*w, 2))->text(QAccessible::Name), QStringLiteral("Lampe Region 50"));

    // Whether a lamp is lit is told as its description.
    QCOMPARE(accessible(lampOf(*w, 1))->text(QAccessible::Description), QStringLiteral("an"));
    QCOMPARE(accessible(lampOf(*w, 2))->text(QAccessible::Description), QStringLiteral("aus"));
    press(*w.w, 2);
    QCOMPARE(accessible(lampOf(*w, 1))->text(QAccessible::Description), QStringLiteral("aus"));
    QCOMPARE(accessible(lampOf(*w, 2))->text(QAccessible::Description), QStringLiteral("an"));
}

void AccessibilityTest::pressActionActsAsAClick_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("gespraech");
    QTest::addColumn<QString>("lamps");

    QTest::newRow("Region 50 selects zone 2") << QStringList{u"c2"_s} << 2 << 0 << "DLDDDDD";
    QTest::newRow("Ausland selects zone 5") << QStringList{u"c5"_s} << 5 << 0 << "DDDDLDD";
    QTest::newRow("Telefonbuch lights its lamp") << QStringList{u"c6"_s} << 1 << 0 << "DDDDDLD";
    QTest::newRow("Telefonieren starts a call") << QStringList{u"c8"_s} << 1 << 1 << "LDDDDDL";
    QTest::newRow("Auflegen ends the call") << QStringList{u"c8"_s, u"c8"_s} << 1 << 0 << "LDDDDDL";
    QTest::newRow("Region 50 during a call changes nothing")
        << QStringList{u"c8"_s, u"c2"_s} << 1 << 1 << "LDDDDDL";
}

void AccessibilityTest::pressActionActsAsAClick()
{
    QFETCH(QStringList, presses);
    QFETCH(int, zone);
    QFETCH(int, gespraech);
    QFETCH(QString, lamps);
    Window w;
    for (const QString &label : presses) {
        pressAccessibly(captionNamed(*w, label));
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
    QAccessibleInterface *iface = accessible(w->ui().button(8)->label());
    QVERIFY(iface);
    pressAccessibly(w->ui().button(8)->label());
    QCOMPARE(w->state().gespraech, 1);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Auflegen"));
    pressAccessibly(w->ui().button(8)->label());
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Telefonieren"));
}

void AccessibilityTest::hiddenButtonCannotBePressed()
{
    Window w;
    // "hinzufügen" is hidden until the phone book is shown; a mouse could not reach it either.
    QVERIFY(w->ui().bild1->isHidden());
    QVERIFY(accessible(w->ui().bild1->label())->state().invisible);
    pressAccessibly(w->ui().bild1->label());
    QVERIFY(w->ui().bild3->isHidden());

    pressAccessibly(w->ui().button(6)->label());
    pressAccessibly(w->ui().bild1->label());
    QVERIFY(!w->ui().bild3->isHidden());
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
