#include "ui/fonts.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two small buttons one above the other, as "hinzufügen" in the entry panel lies over the one
// under the list, and a text field that has the focus.
struct TwoButtons
{
    TwoButtons()
    {
        ui::place(&upper, 0, 0, 1425, 255);
        ui::place(&lower, 0, 255, 1425, 255);
        ui::place(&field, 0, 600, 1425, 285);
        window.show();
        window.activateWindow();
        field.setFocus();
    }

    // Focus events come only to the active window.
    bool active() { return QTest::qWaitForWindowActive(&window); }

    QWidget window;
    ui::PictureButton upper{&window, QStringLiteral("hinzufügen"), QRect(225, 15, 930, 225)};
    ui::PictureButton lower{&window, QStringLiteral("hinzufügen"), QRect(225, 15, 930, 225)};
    QLineEdit field{&window};
    QSignalSpy upperPressed{upper.label(), &ui::CaptionLabel::clicked};
    QSignalSpy lowerPressed{lower.label(), &ui::CaptionLabel::clicked};
};

} // namespace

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
    void doubleClickAfterAnotherCaptionIsAPress();
    void doubleClickAfterAnotherControlIsAPress();
    void keysPressAFocusedButton_data();
    void keysPressAFocusedButton();
    void tabReachesButtonsButAClickLeavesTheFocus();
    void focusMarkIsADottedRectangleAroundTheCaption();
    void modeButtonIsCheckedWhileLit();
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

void UiTest::doubleClickAfterAnotherCaptionIsAPress()
{
    TwoButtons b;
    // The first click closes the entry panel; the second, within the double-click time and 2 px
    // lower, reaches the button that was beneath it as a double click. As from the window system,
    // the second press itself comes to the widget only as the double click.
    QTest::mouseClick(b.upper.label(), Qt::LeftButton);
    b.upper.hide();
    QTest::mouseDClick(b.lower.label(), Qt::LeftButton);
    QTest::mouseRelease(b.lower.label(), Qt::LeftButton);
    QCOMPARE(b.upperPressed.count(), 1);
    QCOMPARE(b.lowerPressed.count(), 1);

    // Its own double click is still one press.
    QTest::mouseClick(b.lower.label(), Qt::LeftButton);
    QTest::mouseDClick(b.lower.label(), Qt::LeftButton);
    QTest::mouseRelease(b.lower.label(), Qt::LeftButton);
    QCOMPARE(b.lowerPressed.count(), 2);
}

void UiTest::doubleClickAfterAnotherControlIsAPress()
{
    TwoButtons b;
    QTest::mouseClick(b.lower.label(), Qt::LeftButton);
    QCOMPARE(b.lowerPressed.count(), 1);
    // A press on the face beside the caption comes between: the next double click on the caption
    // is a press, although this caption had the press before.
    QTest::mouseClick(&b.lower, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseDClick(b.lower.label(), Qt::LeftButton);
    QTest::mouseRelease(b.lower.label(), Qt::LeftButton);
    QCOMPARE(b.lowerPressed.count(), 2);
}

void UiTest::keysPressAFocusedButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers{} << 1;
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers{} << 1;
    QTest::newRow("Enter on the keypad")
        << Qt::Key_Enter << Qt::KeyboardModifiers{Qt::KeypadModifier} << 1;
    QTest::newRow("Ctrl+Space is no press")
        << Qt::Key_Space << Qt::KeyboardModifiers{Qt::ControlModifier} << 0;
    QTest::newRow("a letter is no press") << Qt::Key_A << Qt::KeyboardModifiers{} << 0;
}

void UiTest::keysPressAFocusedButton()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, presses);
    TwoButtons b;
    b.lower.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&b.lower, key, modifiers);
    QCOMPARE(b.lowerPressed.count(), presses);
    QCOMPARE(b.upperPressed.count(), 0);

    // A key held down repeats; the button is pressed once.
    b.lowerPressed.clear();
    QTest::keyPress(&b.lower, key, modifiers);
    QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
    QApplication::sendEvent(&b.lower, &repeat);
    QTest::keyRelease(&b.lower, key, modifiers);
    QCOMPARE(b.lowerPressed.count(), presses);
}

void UiTest::tabReachesButtonsButAClickLeavesTheFocus()
{
    TwoButtons b;
    QVERIFY(b.active());
    QWidget::setTabOrder(&b.field, &b.upper);
    QWidget::setTabOrder(&b.upper, &b.lower);
    QVERIFY(b.field.hasFocus());

    // A click on a caption or on the face beside it leaves the caret where it was.
    QTest::mouseClick(b.upper.label(), Qt::LeftButton);
    QTest::mouseClick(&b.lower, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(b.upperPressed.count(), 1);
    QVERIFY(b.field.hasFocus());

    QTest::keyClick(&b.field, Qt::Key_Tab);
    QVERIFY(b.upper.hasFocus());
    QTest::keyClick(&b.upper, Qt::Key_Tab);
    QVERIFY(b.lower.hasFocus());
    QTest::keyClick(&b.lower, Qt::Key_Backtab);
    QVERIFY(b.upper.hasFocus());

    // A hidden button is passed over.
    b.upper.hide();
    QTest::keyClick(&b.lower, Qt::Key_Tab);
    QTest::keyClick(b.window.focusWidget(), Qt::Key_Tab);
    QVERIFY(b.lower.hasFocus());
    QVERIFY(!b.upper.hasFocus());
}

void UiTest::focusMarkIsADottedRectangleAroundTheCaption()
{
    TwoButtons b;
    QVERIFY(b.active());
    ui::CaptionLabel *caption = b.lower.label();
    const QImage unfocused = b.lower.grab().toImage();
    b.lower.setFocus(Qt::TabFocusReason);
    QVERIFY(caption->showsFocusMark());
    const QImage focused = b.lower.grab().toImage();

    // Around the text, inside the caption label; nothing else on the button changes.
    const QRect mark = caption->focusMarkRect().translated(caption->pos());
    const QRect text =
        caption->fontMetrics()
            .boundingRect(caption->contentsRect(), int(caption->alignment()), caption->text())
            .translated(caption->pos());
    QVERIFY2(mark.contains(text.adjusted(0, 1, 0, -1)), "the mark does not surround the text");
    QVERIFY(caption->geometry().contains(mark));
    int dark = 0;
    int light = 0;
    for (int x = mark.left(); x <= mark.right(); ++x) {
        const QColor pixel = focused.pixelColor(x, mark.top());
        (pixel.lightness() < 64 ? dark : light) += 1;
    }
    // Dotted: every other pixel of the top edge is black.
    QVERIFY2(qAbs(dark - light) <= 1,
             qPrintable(QStringLiteral("%1 dark, %2 light").arg(dark).arg(light)));
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (!mark.contains(QPoint(x, y)) ||
                (mark.adjusted(1, 1, -1, -1).contains(QPoint(x, y))))
                QCOMPARE(focused.pixel(x, y), unfocused.pixel(x, y));

    b.field.setFocus();
    QVERIFY(!caption->showsFocusMark());
    QCOMPARE(b.lower.grab().toImage(), unfocused);
}

void UiTest::modeButtonIsCheckedWhileLit()
{
    QWidget window;
    ui::PictureButton city(&window, QStringLiteral("City"), QRect(60, 90, 1095, 285));
    QVERIFY(!city.isCheckable());
    city.setCheckable(true);
    QVERIFY(!city.isLit());
    city.setLit(true);
    QVERIFY(city.isLit());
    city.setLit(false);
    QVERIFY(!city.isLit());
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
