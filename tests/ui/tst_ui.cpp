#include "ui/fonts.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(ui::FontSize)
Q_DECLARE_METATYPE(ui::Weight)

class UiTest : public QObject
{
    Q_OBJECT

private slots:
    void twipsToPixels_data();
    void twipsToPixels();
    void fonts_data();
    void fonts();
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

void UiTest::fonts_data()
{
    QTest::addColumn<ui::FontSize>("size");
    QTest::addColumn<ui::Weight>("weight");
    QTest::addColumn<int>("pixels");
    QTest::newRow("8.25 pt regular") << ui::FontSize::small << ui::Weight::regular << 11;
    QTest::newRow("8.25 pt bold") << ui::FontSize::small << ui::Weight::bold << 11;
    QTest::newRow("9.75 pt regular") << ui::FontSize::medium << ui::Weight::regular << 13;
    QTest::newRow("13.5 pt bold") << ui::FontSize::large << ui::Weight::bold << 18;
    QTest::newRow("24 pt bold") << ui::FontSize::huge << ui::Weight::bold << 32;
}

void UiTest::fonts()
{
    QFETCH(ui::FontSize, size);
    QFETCH(ui::Weight, weight);
    QFETCH(int, pixels);

    // The font drawn is the first of these that the machine has, whatever its own default is.
    QString wanted;
    for (const QString &family :
         {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
          QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")}) {
        if (QFontDatabase::families().contains(family)) {
            wanted = family;
            break;
        }
    }
    if (wanted.isEmpty())
        QSKIP("none of the fonts is installed");

    const QFont font = ui::font(size, weight);
    QCOMPARE(ui::pixelSize(size), pixels);
    QCOMPARE(font.pixelSize(), pixels);
    const QFontInfo drawn(font);
    QCOMPARE(drawn.family(), wanted);
    QCOMPARE(drawn.pixelSize(), pixels);
    QCOMPARE(drawn.bold(), weight == ui::Weight::bold);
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
