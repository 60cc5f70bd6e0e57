#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QSignalSpy>
#include <QTest>

class UiTest : public QObject
{
    Q_OBJECT

private slots:
    void twipsToPixels_data();
    void twipsToPixels();
    void onlyTheCaptionTakesTheClick();
    void lampSaysWhichPictureItShows();
    void displaysNeverTakeTheCaret();
};

void UiTest::twipsToPixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("one pixel") << 15.0 << 1;
    QTest::newRow("window width") << 9720.0 << 648;
    QTest::newRow("a third of a bar second") << 21.333 << 1;
    QTest::newRow("half a pixel rounds up") << 7.5 << 1;
    QTest::newRow("just below half") << 7.4 << 0;
    QTest::newRow("negative window edge") << -60.0 << -4;
}

void UiTest::twipsToPixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(ui::tw(twips), pixels);
}

void UiTest::onlyTheCaptionTakesTheClick()
{
    QWidget window;
    ui::PictureButton button(&window, QStringLiteral("City"), QRect(60, 90, 1095, 285));
    ui::place(&button, 0, 0, 1275, 495);
    window.show();
    QSignalSpy pressed(button.label(), &ui::CaptionLabel::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(pressed.count(), 0);
    QTest::mouseClick(button.label(), Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(button.label()->geometry(), QRect(4, 6, 73, 19));
    QCOMPARE(button.accessibleName(), QStringLiteral("City"));

    // A double click presses once; a press dragged off the label presses nothing.
    pressed.clear();
    // What a double click delivers: press, release, press, double click, release.
    QTest::mouseClick(button.label(), Qt::LeftButton);
    QTest::mousePress(button.label(), Qt::LeftButton);
    QTest::mouseDClick(button.label(), Qt::LeftButton);
    QTest::mouseRelease(button.label(), Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QTest::mouseClick(button.label(), Qt::LeftButton);
    QCOMPARE(pressed.count(), 2);
    QTest::mousePress(button.label(), Qt::LeftButton);
    QTest::mouseRelease(button.label(), Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(pressed.count(), 2);
}

void UiTest::lampSaysWhichPictureItShows()
{
    QPixmap litPixmap(10, 10);
    litPixmap.fill(Qt::red);
    QPixmap unlitPixmap(10, 10);
    unlitPixmap.fill(Qt::gray);
    ui::Picture lit(nullptr, litPixmap);
    ui::Picture unlit(nullptr, unlitPixmap);
    ui::Lamp lamp(nullptr);
    QVERIFY(!lamp.showsPictureOf(lit));
    QVERIFY(!lamp.showsPictureOf(unlit));
    lamp.copyPictureOf(lit);
    QVERIFY(lamp.showsPictureOf(lit));
    QVERIFY(!lamp.showsPictureOf(unlit));
    lamp.copyPictureOf(unlit);
    QVERIFY(lamp.showsPictureOf(unlit));
}

void UiTest::displaysNeverTakeTheCaret()
{
    QWidget window;
    ui::TextDisplay display(&window, QStringLiteral("0,00 DM"), window.font(), {});
    ui::TextField::Look readOnly;
    readOnly.editable = false;
    ui::TextField welcome(&window, QStringLiteral("Willkommen"), window.font(), readOnly);
    window.show();
    display.setFocus();
    welcome.setFocus();
    QTest::mouseClick(welcome.viewport(), Qt::LeftButton);
    QTest::keyClicks(&welcome, QStringLiteral("x"));
    QVERIFY(!display.hasFocus());
    QVERIFY(!welcome.hasFocus());
    QCOMPARE(welcome.toPlainText(), QStringLiteral("Willkommen"));
}

QTEST_MAIN(UiTest)
#include "tst_ui.moc"
