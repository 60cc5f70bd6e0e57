#include "planner/planner.h"
#include "planner/plannerwindow.h"
#include "planner/weekgrid.h"
#include "support/window.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// What the main window hands the planner.
static planner::Planner *hookOf(const Window &w)
{
    return w->findChild<planner::Planner *>(QStringLiteral("planner"));
}

// Renders the window "Tarifübersicht" for City and for a 7-second country, as the README shows
// them, into the build tree, and reads the pictures back against the grid's blocks.
class PlannerShotTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path())); }
    void init() { QLocale::setDefault(german()); }
    void shots_data();
    void shots();

private:
    QTemporaryDir config_;
};

void PlannerShotTest::shots_data()
{
    QTest::addColumn<planner::Tariff>("tariff");
    QTest::addColumn<QString>("file");
    QTest::newRow("City") << planner::Tariff::domestic(1) << u"planner-city.png"_s;
    QTest::newRow("Frankreich") << planner::Tariff::country(53) << u"planner-ausland.png"_s;
}

void PlannerShotTest::shots()
{
    QFETCH(planner::Tariff, tariff);
    QFETCH(QString, file);
    Window w;
    // Wednesday before Easter 1996, at five in the afternoon.
    w.clock.wall = QDateTime(QDate(1996, 4, 3), QTime(17, 0));
    w->clockTick();
    hookOf(w)->open(tariff);
    planner::PlannerWindow *p = w->findChild<planner::PlannerWindow *>();
    QVERIFY(p);
    p->resize(900, p->sizeHint().height());
    QCoreApplication::processEvents();

    const QImage shot = p->grab().toImage();
    const QString path = QDir(QStringLiteral(WENDRAK_SCREENSHOT_DIR)).filePath(file);
    QVERIFY2(shot.save(path), qPrintable(path));

    // Each block's middle shows its price's colour, read back from the saved picture.
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    const planner::WeekGrid *grid = p->ui().grid;
    for (int i = 0; i < grid->blockCount(); ++i) {
        const QRect r = grid->blockRect(i);
        if (grid->week().days[std::size_t(grid->dayOf(i))].feiertag || r.width() < 12)
            continue;
        // Left of the middle, clear of the seconds written there.
        const QPoint probe = grid->mapTo(p, QPoint(r.left() + 4, r.top() + 4));
        QCOMPARE(QColor(saved.pixel(probe * shot.devicePixelRatio())).name(),
                 planner::WeekGrid::colourOf(grid->block(i).sek).name());
    }
}

QTEST_MAIN(PlannerShotTest)
#include "tst_plannershot.moc"
