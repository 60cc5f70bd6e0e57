#include "store/monthhistory.h"
#include "ui/look.h"
#include "widgets/monthchart.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;
using account::MonthBar;

namespace {

const QLocale german(QLocale::German, QLocale::Germany);

// Twelve closed months, December 2025 to November 2026, and December 2026 running.
QList<MonthBar> aYear()
{
    const double amounts[] = {3.24, 0.0, 12.36, 1.2, 0.12, 6.0, 2.4, 9.96, 4.8, 0.36, 7.2, 5.04};
    QList<MonthBar> bars;
    QDate month(2025, 12, 1);
    for (const double dm : amounts) {
        bars.append({format::Month::of(month), dm, false});
        month = month.addMonths(1);
    }
    bars.append({{2026, 12}, 0.48, true});
    return bars;
}

// The height of the bar standing in the column at x: the pixels above the baseline that are not
// the background.
int standingHeight(const QImage &image, int x, int baseline)
{
    int height = 0;
    for (int y = baseline - 1; y >= 0 && QColor(image.pixel(x, y)) != ui::grey; --y)
        ++height;
    return height;
}

QString accessibleDescription(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Description) : QString();
}

void hover(QWidget *widget, QPoint local = {5, 5})
{
    QHelpEvent event(QEvent::ToolTip, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &event);
}

} // namespace

class MonthChartTest : public QObject
{
    Q_OBJECT

private slots:
    void renderedChartInTheBuildTree();
    void barsFollowTheAmounts();
    void limitIsALine_data();
    void limitIsALine();
    void description_data();
    void description();
    void withoutHistoryTheCurrentMonthAlone();
    void hoverShowsTheFiguresOfThatMoment();
    void tipStaysOnTheScreen();
};

void MonthChartTest::renderedChartInTheBuildTree()
{
    const widgets::MonthChart chart(aYear(), german);
    const QImage image = chart.render();

    QCOMPARE(image.size(), chart.size());
    const QString path =
        QDir(QStringLiteral(WENDRAK_MONTHCHART_DIR)).filePath(QStringLiteral("monthchart.png"));
    QVERIFY2(image.save(path), qPrintable(path));

    // The saved picture, read back: each bar as tall as its amount against the tallest, 12,36 DM
    // filling the 80 pixels, rounded; a few cents still a line of one pixel.
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), image.size());
    const int expectedHeights[] = {21, 0, 80, 8, 1, 39, 16, 64, 31, 2, 47, 33, 3};
    QCOMPARE(qsizetype(std::size(expectedHeights)), chart.bars().size());
    for (qsizetype i = 0; i < chart.bars().size(); ++i) {
        const int x = chart.barRect(i).center().x();
        QVERIFY2(standingHeight(saved, x, chart.baseline()) == expectedHeights[i],
                 qPrintable(u"bar %1 is %2 pixels high"_s.arg(i).arg(
                     standingHeight(saved, x, chart.baseline()))));
    }

    // In the window's colours: the grey background in a dark grey frame, white bars.
    QCOMPARE(QColor(image.pixel(0, 0)), ui::darkGrey);
    QCOMPARE(QColor(image.pixel(3, image.height() - 3)), ui::grey);
    const QRect highest = chart.barRect(2);
    QCOMPARE(QColor(image.pixel(highest.center())), QColor(Qt::white));
    // Thirteen bars fit beside the window, which is 648 pixels wide.
    QVERIFY(image.width() <= 648);

    // Twice the pixels on a screen that has twice the density.
    const QImage sharp = chart.render(2.0);
    QCOMPARE(sharp.size(), chart.size() * 2);
    QCOMPARE(sharp.deviceIndependentSize().toSize(), chart.size());
}

void MonthChartTest::barsFollowTheAmounts()
{
    const QList<MonthBar> bars = aYear();
    const widgets::MonthChart chart(bars, german);
    const QImage image = chart.render();

    QList<int> heights;
    for (qsizetype i = 0; i < bars.size(); ++i)
        heights.append(standingHeight(image, chart.barRect(i).center().x(), chart.baseline()));

    // 12,36 DM in February is the tallest and fills the plot; the empty January has none.
    QCOMPARE(heights.at(2), widgets::MonthChart::plotHeight);
    QCOMPARE(heights.at(1), 0);
    QCOMPARE(chart.barRect(1).height(), 0);
    // A few cents still show.
    QVERIFY(heights.at(4) >= 1);
    for (qsizetype i = 0; i < bars.size(); ++i) {
        QCOMPARE(heights.at(i), chart.barRect(i).height());
        for (qsizetype j = 0; j < bars.size(); ++j) {
            if (bars.at(i).dm < bars.at(j).dm)
                QVERIFY2(heights.at(i) <= heights.at(j), qPrintable(u"%1 %2"_s.arg(i).arg(j)));
        }
    }
    // Each bar has its own column, left to right in the order of the months.
    for (qsizetype i = 1; i < bars.size(); ++i)
        QVERIFY(chart.barRect(i).left() > chart.barRect(i - 1).right());
}

void MonthChartTest::limitIsALine_data()
{
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("height");  // of the line above the baseline
    QTest::addColumn<int>("tallest"); // February's 12,36 DM
    // Above the tallest month the scale makes room for the line; below it the bars keep theirs.
    QTest::newRow("twice February")
        << 24.72 << widgets::MonthChart::plotHeight << widgets::MonthChart::plotHeight / 2;
    QTest::newRow("half of February")
        << 6.18 << widgets::MonthChart::plotHeight / 2 << widgets::MonthChart::plotHeight;
}

void MonthChartTest::limitIsALine()
{
    QFETCH(double, limit);
    QFETCH(int, height);
    QFETCH(int, tallest);
    widgets::MonthChart chart(aYear(), german);
    QCOMPARE(chart.limitY(), -1);
    chart.setLimit(limit);
    QCOMPARE(chart.limitY(), chart.baseline() - height);
    QCOMPARE(chart.barRect(2).height(), tallest);
    const QImage image = chart.render();
    // Dashed black across the columns: some of its pixels in the empty January column are black.
    const QRect january = chart.barRect(1);
    int black = 0;
    for (int x = january.left() - 8; x < january.right() + 8; ++x)
        if (QColor(image.pixel(x, chart.limitY())) == Qt::black)
            ++black;
    QVERIFY2(black >= 8, qPrintable(QString::number(black)));
    QVERIFY(chart.description().endsWith(
        u"; Gebührengrenze "_s + QString::number(limit, 'f', 2).replace(u'.', u',') + u" DM"_s));
    chart.setLimit(std::nullopt);
    QCOMPARE(chart.limitY(), -1);
    QCOMPARE(chart.barRect(2).height(), widgets::MonthChart::plotHeight);
}

void MonthChartTest::description_data()
{
    QTest::addColumn<QList<MonthBar>>("bars");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");

    QTest::newRow("two closed months and the current one")
        << QList<MonthBar>{{{2026, 10}, 3.24, false},
                           {{2026, 11}, 12.36, false},
                           {{2026, 12}, 0.48, true}}
        << german
        << u"Gebühren je Monat: Oktober 2026: 3,24 DM; November 2026: 12,36 DM; "
           u"Dezember 2026 (laufender Monat): 0,48 DM"_s;
    QTest::newRow("across a year's end with an empty month")
        << QList<MonthBar>{{{2026, 12}, 0.0, false}, {{2027, 1}, 1.2, true}} << german
        << u"Gebühren je Monat: Dezember 2026: 0,00 DM; Januar 2027 (laufender Monat): 1,20 DM"_s;
    QTest::newRow("a decimal point where the settings say so")
        << QList<MonthBar>{{{1996, 3}, 0.36, true}}
        << QLocale(QLocale::English, QLocale::UnitedStates)
        << u"Gebühren je Monat: März 1996 (laufender Monat): 0.36 DM"_s;
}

void MonthChartTest::description()
{
    QFETCH(QList<MonthBar>, bars);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(widgets::MonthChart(bars, locale).description(), text);
}

void MonthChartTest::withoutHistoryTheCurrentMonthAlone()
{
    const QList<MonthBar> bars = account::chartMonths({}, 0.36, QDate(2026, 12, 23));
    const widgets::MonthChart chart(bars, german);

    QCOMPARE(chart.description(), u"Gebühren je Monat: Dezember 2026 (laufender Monat): 0,36 DM"_s);
    const QImage image = chart.render();
    QVERIFY(QDir(QStringLiteral(WENDRAK_MONTHCHART_DIR)).exists());
    QVERIFY(image.save(QDir(QStringLiteral(WENDRAK_MONTHCHART_DIR))
                           .filePath(QStringLiteral("monthchart-current.png"))));
    // One bar, as tall as the plot, and room for the title.
    QCOMPARE(standingHeight(image, chart.barRect(0).center().x(), chart.baseline()),
             widgets::MonthChart::plotHeight);
    QVERIFY(image.width() > 100);

    // No figures at all still give a chart.
    QCOMPARE(widgets::MonthChart({}, german).description(), u"Gebühren je Monat: "_s);
    QVERIFY(!widgets::MonthChart({}, german).render().isNull());
}

void MonthChartTest::hoverShowsTheFiguresOfThatMoment()
{
    QWidget window;
    window.resize(648, 488);
    auto *n4 = new QLabel(u"0,48 DM"_s, &window);
    n4->setGeometry(530, 300, 100, 30);
    auto *mona = new QLabel(u"1.12. 26"_s, &window);
    mona->setGeometry(530, 280, 80, 16);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<MonthBar> figures = account::chartMonths({}, 0.48, QDate(2026, 12, 23));
    int asked = 0;
    widgets::MonthChartHover *hover = widgets::installMonthChart(n4, mona, [&] {
        ++asked;
        return figures;
    });
    const QString first = widgets::MonthChart(figures).description();
    QCOMPARE(asked, 1);
    QCOMPARE(accessibleDescription(n4), first);
    QCOMPARE(accessibleDescription(mona), first);
    QVERIFY(!hover->tip()->isVisible());

    // A month later, with November closed: hovering fetches the figures anew.
    figures = {{{2026, 11}, 12.36, false}, {{2026, 12}, 0.0, true}};
    ::hover(n4);
    QCOMPARE(asked, 2);
    QVERIFY(hover->tip()->isVisible());
    QCOMPARE(hover->tip()->size(), widgets::MonthChart(figures).size());
    const QString second = widgets::MonthChart(figures).description();
    QCOMPARE(accessibleDescription(n4), second);
    QCOMPARE(accessibleDescription(mona), second);
    QCOMPARE(hover->tip()->accessibleDescription(), second);
    // The tip stands beside the mouse.
    const QPoint mouse = n4->mapToGlobal(QPoint(5, 5));
    QVERIFY((hover->tip()->geometry().center() - mouse).manhattanLength() < 700);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(n4, &leave);
    QVERIFY(!hover->tip()->isVisible());

    ::hover(mona);
    QCOMPARE(asked, 3);
    QVERIFY(hover->tip()->isVisible());
    QTest::mouseClick(mona, Qt::LeftButton);
    QVERIFY(!hover->tip()->isVisible());

    // The window asks for fresh descriptions, e.g. after the month check.
    figures = {{{2026, 11}, 12.36, false}, {{2026, 12}, 0.12, true}};
    hover->refresh();
    QCOMPARE(accessibleDescription(mona), widgets::MonthChart(figures).description());
}

void MonthChartTest::tipStaysOnTheScreen()
{
    QWidget window;
    auto *n4 = new QLabel(u"0,48 DM"_s, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    widgets::MonthChartHover hover({n4}, [] { return QList<MonthBar>(aYear()); });

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint corner : {screen.topLeft(), screen.topRight(), screen.bottomLeft(),
                                screen.bottomRight(), screen.center()}) {
        QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), corner);
        QApplication::sendEvent(n4, &event);
        QVERIFY(hover.tip()->isVisible());
        QVERIFY2(screen.contains(hover.tip()->geometry()),
                 qPrintable(u"%1,%2"_s.arg(corner.x()).arg(corner.y())));
    }
}

QTEST_MAIN(MonthChartTest)
#include "tst_monthchart.moc"
