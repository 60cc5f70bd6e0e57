#include "support/window.h"

#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>

// The main window on a screen at 200 % scaling. The scale factor must be set before the
// application object exists, so this test has its own main().

namespace {

// Where the grab of a picture-showing widget differs from its picture blown up pixel by pixel,
// outside `covered` (in the widget's own pixels); empty when it matches everywhere.
QString differenceFromNearestNeighbour(QWidget *widget, const QPixmap &picture,
                                       const QRegion &covered)
{
    const QImage grab = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage original = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = QRect(QPoint(0, 0), original.size()).intersected(widget->rect());
    for (int y = 0; y < area.height() * 2; ++y) {
        for (int x = 0; x < area.width() * 2; ++x) {
            if (covered.contains(QPoint(x / 2, y / 2)))
                continue;
            const QRgb expected = original.pixel(x / 2, y / 2);
            const QRgb actual = grab.pixel(x, y);
            if (actual != expected)
                return QStringLiteral("%1 at device pixel (%2, %3): %4 instead of %5")
                    .arg(widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName())
                    .arg(x)
                    .arg(y)
                    .arg(QColor(actual).name(), QColor(expected).name());
        }
    }
    return {};
}

// The bounds of the pixels in which two images of the same size differ.
QRect differingPixels(const QImage &a, const QImage &b)
{
    QRect bounds;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The share of the pixels in area where two images differ clearly, not by rounding.
double shareOfClearDifferences(const QImage &a, const QImage &b, const QRect &area)
{
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p(a.pixel(x, y));
            const QColor q(b.pixel(x, y));
            const int distance =
                qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue());
            if (distance > 48)
                ++differing;
        }
    return double(differing) / (area.width() * area.height());
}

// The text controls of the rows below, by name.
QWidget *textControl(const Telgeb &w, const QString &name)
{
    if (name == u"n5")
        return w.ui().n5;
    if (name == u"n3")
        return w.ui().n3;
    return w.ui().button(8)->label();
}

} // namespace

class HighDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }
    void init() { QLocale::setDefault(german()); }

    void windowIsTwiceAsLarge();
    void panelPicturesAreBlownUpPixelByPixel();
    void imagePicturesAreBlownUpPixelByPixel();
    void textIsDrawnAtTheDoubledSize_data();
    void textIsDrawnAtTheDoubledSize();
};

void HighDpiTest::windowIsTwiceAsLarge()
{
    Window w;
    w->placeOnScreen();
    QCOMPARE(w->frameGeometry().size(), QSize(648, 488));
    QPixmap grab = w->grab();
    QCOMPARE(grab.devicePixelRatio(), 2.0);
    QCOMPARE(grab.size(), w->size() * 2);

    // Without a frame the client area is the whole 648 x 488 window.
    Window frameless = Window::frameless();
    QCOMPARE(frameless->size(), QSize(648, 488));
    grab = frameless->grab();
    QCOMPARE(grab.size(), QSize(1296, 976));
}

void HighDpiTest::panelPicturesAreBlownUpPixelByPixel()
{
    Window w;
    QStringList checked;
    // The button faces, whose captions lie on top, the display boxes and the vertical lines.
    for (ui::Panel *panel : w->findChildren<ui::Panel *>()) {
        if (!panel->isVisibleTo(w.w.get()) || panel->picture().isNull())
            continue;
        QRegion covered;
        for (const QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(panel))
                covered += child->geometry();
        const QString difference = differenceFromNearestNeighbour(panel, panel->picture(), covered);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        checked << panel->objectName();
    }
    for (const char *name : {"t1", "t2", "t3", "t4", "t8", "t10"})
        QVERIFY2(checked.contains(QLatin1StringView(name)), name);
}

void HighDpiTest::imagePicturesAreBlownUpPixelByPixel()
{
    Window w;
    QStringList checked;
    // The lamps, the telephone, the colour band, the separators, the frames, the logo.
    for (ui::Picture *picture : w->findChildren<ui::Picture *>()) {
        if (!picture->isVisibleTo(w.w.get()) || picture->picture().isNull())
            continue;
        const QString difference =
            differenceFromNearestNeighbour(picture, picture->picture(), QRegion());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        checked << picture->objectName();
    }
    for (const char *name : {"a1", "a2", "a12", "a13", "Anzeige3"})
        QVERIFY2(checked.contains(QLatin1StringView(name)), name);
}

void HighDpiTest::textIsDrawnAtTheDoubledSize_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("the date in the header, 32 px bold") << "n5";
    QTest::newRow("the cost of the call, 18 px bold") << "n3";
    QTest::newRow("the caption Telefonieren, 11 px bold") << "c8";
}

void HighDpiTest::textIsDrawnAtTheDoubledSize()
{
    QFETCH(QString, control);
    Window w;
    w->clockTick();
    auto *label = qobject_cast<QLabel *>(textControl(*w, control));
    QVERIFY(label);
    QVERIFY(!label->text().isEmpty());

    // The window's own rendering of the inside of the control, with the text and without: the
    // pixels that differ are the text's.
    const QRect inside(label->mapTo(w.w.get(), label->contentsRect().topLeft()),
                       label->contentsRect().size());
    const auto render = [&] {
        return w->grab(inside).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage withText = render();
    const QString text = label->text();
    label->setText(QString());
    const QImage withoutText = render();
    label->setText(text);
    QCOMPARE(withText.size(), inside.size() * 2);
    const QRect ink = differingPixels(withText, withoutText);
    QVERIFY(!ink.isEmpty());

    // The font is set in pixels, so its glyphs take twice the device pixels. Hinting may move an
    // edge by a pixel at either size.
    const QRect logical = QFontMetrics(label->font()).tightBoundingRect(label->text());
    QVERIFY2(qAbs(ink.height() - 2 * logical.height()) <= 3,
             qPrintable(QStringLiteral("ink %1 device pixels high, the text %2 pixels")
                            .arg(ink.height())
                            .arg(logical.height())));
    QVERIFY2(qAbs(ink.width() - 2 * logical.width()) <= 6,
             qPrintable(QStringLiteral("ink %1 device pixels wide, the text %2 pixels")
                            .arg(ink.width())
                            .arg(logical.width())));

    // Sharp: not the text drawn at 96 dpi and blown up, neither pixel by pixel nor smoothly. The
    // two renderings differ along every glyph edge, so in a good share of the text's box.
    QImage lowResolution(inside.size(), QImage::Format_RGB32);
    lowResolution.setDevicePixelRatio(1);
    w->render(&lowResolution, QPoint(), QRegion(inside));
    for (const auto mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
        const QImage blownUp =
            lowResolution.scaled(lowResolution.size() * 2, Qt::IgnoreAspectRatio, mode);
        const double share = shareOfClearDifferences(withText, blownUp, ink);
        QVERIFY2(share > 0.05, qPrintable(QStringLiteral("only %1 % of the text differ from a "
                                                         "blown-up low-resolution one")
                                              .arg(share * 100, 0, 'f', 1)));
    }
}

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HighDpiTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdpi.moc"
