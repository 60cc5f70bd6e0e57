#include "support/window.h"

#include "app/dialogs.h"
#include "info/infowindow.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QListView>
#include <QListWidget>

#include <cmath>

using namespace Qt::StringLiterals;

// What a user with low vision sees, measured in the pixels of the real windows at the scale the
// test is run at (QT_SCALE_FACTOR 1, 2 or 3, one ctest each): the focus mark, the captions, the
// selected row and the lamps, with the program's own look and under a user's high-contrast style
// sheet that makes all text white.

namespace {

const QColor windowGrey(0xC0, 0xC0, 0xC0);

// WCAG's relative luminance and contrast ratio, written out here to check the program's.
double luminance(QColor c)
{
    const auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int scale()
{
    return qRound(qApp->devicePixelRatio());
}

QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QList<QPoint> differing(const QImage &a, const QImage &b)
{
    QList<QPoint> points;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                points.append({x, y});
    return points;
}

// The share of the points at which `shown` contrasts with `against` by at least `ratio`.
template <typename Against>
double shareReaching(const QList<QPoint> &points, const QImage &shown, Against against,
                     double ratio)
{
    int reaching = 0;
    for (const QPoint p : points)
        reaching += contrast(QColor(shown.pixel(p)), against(p)) >= ratio ? 1 : 0;
    return points.isEmpty() ? 0.0 : double(reaching) / points.size();
}

// A user's style sheet for high contrast: white text everywhere.
const QString whiteText = u"QWidget { color: #ffffff; }"_s;

struct Sheet
{
    explicit Sheet(bool on)
    {
        if (on)
            qApp->setStyleSheet(whiteText);
    }
    ~Sheet() { qApp->setStyleSheet(QString()); }
};

// The button by its object name, shown: the phone book's small buttons with their view, the
// info window's "weiter" in the info window.
ui::PictureButton *shownButton(Window &w, const QString &name)
{
    if (name == u"Bild6" || name == u"Bild1")
        press(*w, 6);
    if (name == u"Bild5") {
        w->infozeigen();
        return infoWindowOf(*w)->findChild<ui::PictureButton *>(name);
    }
    return w->findChild<ui::PictureButton *>(name);
}

void addButtonRows()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("sheet");
    const std::pair<const char *, const char *> buttons[] = {
        {"t1", "City, yellow"},
        {"t2", "Region 50, orange"},
        {"t3", "Region 200, red"},
        {"t4", "Fern, violet"},
        {"t6", "Telefonbuch, violet copy"},
        {"t8", "Telefonieren, yellow copy"},
        {"t10", "Beenden, yellow"},
        {"Bild6", "entfernen, light grey"},
        {"Bild5", "weiter of the info window, grey"},
    };
    for (const auto &[name, what] : buttons)
        for (const bool sheet : {false, true})
            QTest::addRow("%s%s", what, sheet ? ", white-text style sheet" : "")
                << QString::fromLatin1(name) << sheet;
}

} // namespace

class LowVisionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(),
                 qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_s).toDouble());
    }
    void init() { QLocale::setDefault(german()); }

    void focusMarkGrowsAndStandsOut_data() { addButtonRows(); }
    void focusMarkGrowsAndStandsOut();
    void captionsReadOnTheirFaces_data() { addButtonRows(); }
    void captionsReadOnTheirFaces();
    void selectedRowReads_data();
    void selectedRowReads();
    void lampsStandOutAndDiffer();
    void mainWindowKeepsItsDesign();
    void dialogsFollowTheDesktopFont();
};

void LowVisionTest::focusMarkGrowsAndStandsOut()
{
    QFETCH(QString, button);
    QFETCH(bool, sheet);
    const Sheet userSheet(sheet);
    Window w;
    activate(w);
    ui::PictureButton *b = shownButton(w, button);
    QVERIFY(b && b->isVisible());
    QApplication::setActiveWindow(b->window());
    QVERIFY(QTest::qWaitForWindowActive(b->window()));
    b->clearFocus(); // the info window gives its "weiter" the focus as it opens
    const QImage plain = grabbed(b);
    b->setFocus(Qt::TabFocusReason);
    QVERIFY(b->label()->showsFocusMark());
    const QImage marked = grabbed(b);
    const QList<QPoint> mark = differing(plain, marked);
    QVERIFY(!mark.isEmpty());

    // As thick as the scale: the columns of the left edge, counted inside the mark's height.
    QRect bounds;
    for (const QPoint p : mark)
        bounds |= QRect(p, QSize(1, 1));
    int thickness = 0;
    for (int x = bounds.left(); x < bounds.right(); ++x) {
        bool any = false;
        for (const QPoint p : mark)
            any = any || (p.x() == x && p.y() > bounds.top() + 2 * scale() &&
                          p.y() < bounds.bottom() - 2 * scale());
        if (!any)
            break;
        ++thickness;
    }
    QVERIFY2(thickness >= scale(), qPrintable(u"%1 device pixels"_s.arg(thickness)));

    // Half of it or so stands out 3:1 from the face beneath, and from the window's grey.
    const double onFace = shareReaching(
        mark, marked, [&](QPoint p) { return QColor(plain.pixel(p)); }, 3.0);
    const double onGrey = shareReaching(
        mark, marked, [](QPoint) { return windowGrey; }, 3.0);
    QVERIFY2(onFace >= 0.4, qPrintable(u"%1 % against the face"_s.arg(onFace * 100)));
    QVERIFY2(onGrey >= 0.4, qPrintable(u"%1 % against the grey"_s.arg(onGrey * 100)));
}

void LowVisionTest::captionsReadOnTheirFaces()
{
    QFETCH(QString, button);
    QFETCH(bool, sheet);
    const Sheet userSheet(sheet);
    Window w;
    ui::PictureButton *b = shownButton(w, button);
    QVERIFY(b && b->isVisible());
    const QImage withCaption = grabbed(b);
    const QString caption = b->label()->text();
    b->label()->setText(QString());
    const QImage face = grabbed(b);
    b->label()->setText(caption);
    const QList<QPoint> ink = differing(withCaption, face);
    QVERIFY(!ink.isEmpty());
    // The text's core, not only its smoothed edges, reads 4.5:1 on the face beneath it.
    const double share = shareReaching(
        ink, withCaption, [&](QPoint p) { return QColor(face.pixel(p)); }, 4.5);
    QVERIFY2(share >= 0.2, qPrintable(u"%1 % of the ink reads"_s.arg(share * 100)));
}

void LowVisionTest::selectedRowReads_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("focused");
    QTest::newRow("phone book, focused") << u"Liste1"_s << true;
    QTest::newRow("phone book, focus elsewhere") << u"Liste1"_s << false;
    QTest::newRow("countries, focused") << u"ausl"_s << true;
    QTest::newRow("countries, focus elsewhere") << u"ausl"_s << false;
}

void LowVisionTest::selectedRowReads()
{
    QFETCH(QString, list);
    QFETCH(bool, focused);
    Window w;
    activate(w);
    QAbstractItemView *view = nullptr;
    QModelIndex row;
    if (list == u"Liste1") {
        storeEntry(w, u"Anna Beate"_s, u"0301"_s); // stored, chosen and focused
        view = w->ui().liste1;
        row = view->currentIndex();
    } else {
        press(*w, 5);
        w->ui().ausl->setFocus(Qt::TabFocusReason);
        w->ui().ausl->setCurrentRow(3);
        view = w->ui().ausl;
        row = view->currentIndex();
    }
    QVERIFY(view->selectionModel()->isSelected(row));
    if (!focused)
        w->ui().button(9)->setFocus(Qt::TabFocusReason);
    QCOMPARE(view->hasFocus(), focused);
    const QImage shown = grabbed(view->viewport());
    const QRect rect(view->visualRect(row).topLeft() * scale(),
                     view->visualRect(row).size() * scale());
    // The selection's colour is the one most pixels of the row have; the text is the rest.
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[shown.pixel(x, y)];
    QRgb selection = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(selection))
            selection = it.key();
    // The selection may be shaded (Fusion draws a focused one as a gradient): every shade of
    // it, as its first and last lines without text show them, takes white text at 4.5:1.
    for (const int y : {rect.top(), rect.bottom()})
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel(shown.pixel(x, y));
            QVERIFY2(contrast(Qt::white, pixel) >= 4.5, qPrintable(pixel.name()));
        }
    // The text is what stands clearly apart from it.
    QList<QPoint> text;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (contrast(QColor(shown.pixel(x, y)), QColor(selection)) >= 1.3)
                text.append({x, y});
    QVERIFY(!text.isEmpty());
    const double share = shareReaching(
        text, shown, [&](QPoint) { return QColor(selection); }, 4.5);
    QVERIFY2(share >= 0.2, qPrintable(u"%1 % of the text reads"_s.arg(share * 100)));
}

void LowVisionTest::lampsStandOutAndDiffer()
{
    Window w;
    // At start-up City's lamp is lit and Region 50's unlit.
    QVERIFY(lit(*w, 1) && unlit(*w, 2));
    const QImage litLamp = grabbed(lampOf(*w, 1));
    const QImage unlitLamp = grabbed(lampOf(*w, 2));
    QCOMPARE(litLamp.size(), unlitLamp.size());
    QList<QPoint> all;
    for (int y = 0; y < litLamp.height(); ++y)
        for (int x = 0; x < litLamp.width(); ++x)
            all.append({x, y});
    const int area = scale() * scale(); // device pixels per pixel of the picture
    // An unlit lamp's rim stands out 3:1 from the grey, all round.
    const double rim = shareReaching(
        all, unlitLamp, [](QPoint) { return windowGrey; }, 3.0);
    QVERIFY2(rim * all.size() >= 16 * area, qPrintable(u"%1 pixels"_s.arg(rim * all.size())));
    // Lit and unlit differ by more than the hue: a ring of pixels 3:1 apart.
    const double apart = shareReaching(
        all, litLamp, [&](QPoint p) { return QColor(unlitLamp.pixel(p)); }, 3.0);
    QVERIFY2(apart * all.size() >= 24 * area, qPrintable(u"%1 pixels"_s.arg(apart * all.size())));
}

// A desktop font of this many pixels, for as long as the object lives.
struct DesktopFont
{
    explicit DesktopFont(int pixels) : usual(QApplication::font())
    {
        QFont large = usual;
        large.setPixelSize(pixels);
        QApplication::setFont(large);
    }
    ~DesktopFont() { QApplication::setFont(usual); }
    QFont usual;
};

void LowVisionTest::mainWindowKeepsItsDesign()
{
    Window usual;
    const DesktopFont large(24);
    Window w;
    // The layout tables' sizes, in pixels of the design, whatever the desktop's font.
    QCOMPARE(w->size(), usual->size());
    QCOMPARE(w->ui().n3->font().pixelSize(), 18);
    QCOMPARE(w->ui().n5->font().pixelSize(), 32);
    QCOMPARE(w->ui().button(1)->label()->font().pixelSize(), 11);
    QCOMPARE(w->ui().notiz0->font().pixelSize(), 11);
    // Scaled as a whole by the screen.
    QCOMPARE(w->grab().size(), w->size() * scale());
}

void LowVisionTest::dialogsFollowTheDesktopFont()
{
    Window w;
    const DesktopFont large(24);
    MessageBoxDialogs dialogs;
    int shownPixels = 0;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            for (const QLabel *label : box->findChildren<QLabel *>())
                if (!label->text().isEmpty())
                    shownPixels = QFontInfo(label->font()).pixelSize();
            box->close();
        },
        Qt::QueuedConnection);
    dialogs.inform(w.w.get(), u"Das Telefonbuch ist voll."_s);
    QCOMPARE(shownPixels, 24);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LowVisionTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lowvision.moc"
