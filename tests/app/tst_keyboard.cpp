#include "support/window.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// The control with the focus by its name; a caption stands for its button.
QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return u"none"_s;
    if (qobject_cast<const ui::CaptionLabel *>(focus))
        focus = focus->parentWidget();
    return focus->objectName();
}

void activate(Window &w)
{
    QApplication::setActiveWindow(w.w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.w.get()));
}

// Brings the window into one of the states the Tab chain is checked in.
void enter(Window &w, const QString &state)
{
    if (state == u"notebook")
        press(*w.w, 7);
    else if (state == u"phone book")
        press(*w.w, 6);
    else if (state == u"entry panel") {
        press(*w.w, 6);
        press(w->ui().bild1);
    } else if (state == u"country list")
        press(*w.w, 5);
    else if (state == u"call")
        press(*w.w, 8);
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void tabChain_data();
    void tabChain();
    void focusAfterAClick_data();
    void focusAfterAClick();
    void focusAfterTheSmallButtons();
    void keysPressAButton_data();
    void keysPressAButton();
    void enterInTheCountryList();
    void enterInThePhoneBook();
};

void KeyboardTest::tabChain_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("chain");
    const QStringList left{u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s, u"t7"_s};
    const QStringList right{u"t8"_s, u"t9"_s, u"t10"_s};
    QTest::newRow("welcome text") << u"welcome"_s << left + right;
    QTest::newRow("notebook") << u"notebook"_s << left + QStringList{u"notiz0"_s} + right;
    QTest::newRow("phone book") << u"phone book"_s
                                << left + QStringList{u"Liste1"_s, u"Bild6"_s, u"Bild1"_s} + right;
    QTest::newRow("entry panel covers the small buttons")
        << u"entry panel"_s
        << left + QStringList{u"Liste1"_s, u"tn0"_s, u"tn1"_s, u"tweg"_s, u"thinzu"_s} + right;
    QTest::newRow("country list") << u"country list"_s << left + QStringList{u"ausl"_s} + right;
    QTest::newRow("during a call") << u"call"_s << left + QStringList{u"notiz0"_s} + right;
}

void KeyboardTest::tabChain()
{
    QFETCH(QString, state);
    QFETCH(QStringList, chain);
    Window w;
    activate(w);
    enter(w, state);

    // From the first button once round, forwards and then backwards.
    w->ui().button(1)->setFocus(Qt::TabFocusReason);
    QStringList forwards{focusName()};
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forwards << focusName();
    }
    QCOMPARE(forwards, chain + QStringList{chain.first()});

    QStringList backwards{focusName()};
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backwards << focusName();
    }
    std::reverse(backwards.begin(), backwards.end());
    QCOMPARE(backwards, chain + QStringList{chain.first()});
}

void KeyboardTest::focusAfterAClick_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("focus");
    // What each press leaves with the focus, from the notebook and from the phone-book list.
    for (int button = 1; button <= 9; ++button) {
        const QString fromNotebook = button == 6 ? u"Liste1"_s : u"notiz0"_s;
        const QString fromList = button >= 7 && button <= 8 ? u"notiz0"_s : u"Liste1"_s;
        QTest::addRow("notebook, t%d", button) << 7 << button << fromNotebook;
        QTest::addRow("phone book, t%d", button) << 6 << button << fromList;
    }
}

void KeyboardTest::focusAfterAClick()
{
    QFETCH(int, before);
    QFETCH(int, button);
    QFETCH(QString, focus);
    Window w;
    activate(w);
    press(*w.w, before);
    press(*w.w, button);
    QCOMPARE(focusName(), focus);
}

void KeyboardTest::focusAfterTheSmallButtons()
{
    Window w;
    activate(w);
    press(*w.w, 6);
    press(w->ui().bild1);
    QCOMPARE(focusName(), u"tn0"_s);
    w->ui().tn[0]->setText(u"Anna"_s);
    press(w->ui().thinzu);
    QCOMPARE(focusName(), u"Liste1"_s);
    selectRow(*w->ui().liste1, 0);
    press(w->ui().bild6);
    QCOMPARE(focusName(), u"Liste1"_s);
}

void KeyboardTest::keysPressAButton_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("key");
    for (int button = 1; button <= 8; ++button) {
        QTest::addRow("Space on t%d", button) << button << int(Qt::Key_Space);
        QTest::addRow("Enter on t%d", button) << button << int(Qt::Key_Return);
    }
    QTest::addRow("keypad Enter on t5") << 5 << int(Qt::Key_Enter);
}

void KeyboardTest::keysPressAButton()
{
    QFETCH(int, button);
    QFETCH(int, key);
    // The same press by mouse and by key, from the phone book, leaves the same window.
    Window clicked;
    press(*clicked.w, 6);
    press(*clicked.w, button);

    Window keyed;
    activate(keyed);
    press(*keyed.w, 6);
    keyed->ui().button(button)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QCOMPARE(lamps(*keyed), lamps(*clicked));
    QCOMPARE(seenView(*keyed), seenView(*clicked));
    QCOMPARE(keyed->state().zone, clicked->state().zone);
    QCOMPARE(keyed->state().gespraech, clicked->state().gespraech);
    QCOMPARE(keyed->ui().button(8)->caption(), clicked->ui().button(8)->caption());
}

void KeyboardTest::enterInTheCountryList()
{
    Window w;
    activate(w);
    press(*w.w, 5);
    w->ui().ausl->setFocus(Qt::TabFocusReason);
    w->ui().ausl->setCurrentRow(0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->ui().ausl, Qt::Key_Down);
    QCOMPARE(w->ui().n2->text(), QString()); // the highlight alone picks nothing
    QTest::keyClick(w->ui().ausl, Qt::Key_Return);
    const countries::Land &land = w->state().laender.row(4);
    QCOMPARE(w->ui().n2->text(), land.vorwahl);
    QCOMPARE(w->state().sek, countries::selectedSek(land, w.clock.now()));
}

void KeyboardTest::enterInThePhoneBook()
{
    Window w;
    activate(w);
    press(*w.w, 6);
    for (const auto &[name, number] : {std::pair{u"Berta"_s, u"0301"_s}, {u"Anna"_s, u"0402"_s}}) {
        press(w->ui().bild1);
        w->ui().tn[0]->setText(name);
        w->ui().tn[1]->setText(number);
        press(w->ui().thinzu);
    }
    w->ui().liste1->setFocus(Qt::TabFocusReason);
    selectRow(*w->ui().liste1, 0);
    QTest::keyClick(w->ui().liste1, Qt::Key_Down);
    QTest::keyClick(w->ui().liste1, Qt::Key_Return);
    QCOMPARE(w->ui().n2->text(), u"0301"_s); // Berta, the second row
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
