/*
 * Checks the main window from outside: what it shows at start, how its buttons move lamps, views
 * and zone, what a clock tick writes, and where its controls sit in pixels. Every test builds a
 * fresh Window, so presses made in one do not reach the next. Input goes in through press, mouse
 * events or direct calls of the window's handlers, and results are read back from the widgets and
 * from session(). Tests that depend on the time set w.clock.wall before they call clockTick, so
 * the expected unit lengths do not depend on the day of the run.
 */
#include "support/window.h"

#include "ui/displaybox.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>

// Qt Test finds the tests through the private slots, so a new test has to be declared here as well
// as defined. A slot ending in _data fills the table for the slot of the same name without the
// ending, which then runs once for each row.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The expected texts are German, with a decimal comma
    // as in 0,00 DM, and must not depend on the machine's own locale.
    void init() { QLocale::setDefault(german()); }

    void windowAfterStartUp();
    void modeButtons_data();
    void modeButtons();
    void listHeightAfterTheEntryPanel_data();
    void listHeightAfterTheEntryPanel();
    void zoneButtonsDoNothingDuringACall_data();
    void zoneButtonsDoNothingDuringACall();
    void clickOutsideTheLabelDoesNothing();
    void logoShowsWelcomeText();
    void clockTick_data();
    void clockTick();
    void laterTicksShowWhatChanged();
    void blinkingOnlyDuringACall();
    void windowIsCentred();
    void resizingMovesNothing();
    void geometryInPixels_data();
    void geometryInPixels();
    void sharedPicturesAreCopied();
    void textsFitTheirControls();
    void renderToPng();
};

// The state the other tests start from: City is the zone, the welcome text is in front and no call
// runs. In the lamps string the first letter stands for button 1, with L for lit and D for dark.
void MainWindowTest::windowAfterStartUp()
{
    Window w;
    QCOMPARE(w->windowTitle(), QStringLiteral("Wendrak"));
    QVERIFY(!w->windowIcon().isNull());
    QCOMPARE(seenView(*w), QStringLiteral("welcome"));
    QCOMPARE(w->ui().notiz2->toPlainText(), QStringLiteral("Willkommen zu WENDRAK!"));
    QCOMPARE(lamps(*w), QStringLiteral("LDDDDDD"));
    QVERIFY(unlit(*w, 12));
    QVERIFY(lit(*w, 13));
    QVERIFY(unlit(*w, 10));
    QVERIFY(unlit(*w, 11));
    QCOMPARE(w->session().zone(), 1);
    // Only a positive length is asked for here, since the exact one depends on zone and time,
    // which clockTick covers.
    QVERIFY(w->session().sek() > 0);
    QCOMPARE(w->session().preis, 0.12);
    QCOMPARE(w->ui().n3->text(), QStringLiteral("0,00 DM"));
    QCOMPARE(w->ui().button(8)->caption(), QStringLiteral("Telefonieren"));
    QVERIFY(w->ui().rahm->isHidden());
    QVERIFY(w->ui().bild1->isHidden());
    QVERIFY(w->ui().bild6->isHidden());
    QVERIFY(w->ui().bild3->isHidden());
    // a8 and a9 are hidden but still hold the unlit and the lit lamp picture, which renderToPng
    // uses as its reference.
    QVERIFY(w->ui().a8->isHidden());
    QVERIFY(w->ui().a9->isHidden());
    QCOMPARE(w->ui().zeit1->interval(), 250);
    QCOMPARE(w->ui().zeit2->interval(), 50);
    QVERIFY(!w->ui().zeit2->isActive());
    // 3345 twips are 223 pixels at 15 twips to the pixel, the height geometryInPixels expects for
    // Liste1.
    QCOMPARE(ui::twipsHeight(w->ui().liste1), 3345);
    QCOMPARE(ui::twipsHeight(w->ui().ausl), 3345);
    QCOMPARE(w.w->focusWidget(), w->ui().notiz0);
}

// The buttons in presses are pressed in that order, and the other columns describe the window
// after the last one. Buttons 1 to 5 set the zone to their own number, while 6, 7 and 8 leave it:
// 2 then 6 ends in the phonebook with zone 2 still chosen.
void MainWindowTest::modeButtons_data()
{
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("lamps");
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("zone");

    QTest::newRow("City") << QList<int>{1} << "LDDDDDD"
                          << "notebook" << 1;
    QTest::newRow("Region 50") << QList<int>{2} << "DLDDDDD"
                               << "notebook" << 2;
    QTest::newRow("Region 200") << QList<int>{3} << "DDLDDDD"
                                << "notebook" << 3;
    QTest::newRow("Fern") << QList<int>{4} << "DDDLDDD"
                          << "notebook" << 4;
    QTest::newRow("Ausland") << QList<int>{5} << "DDDDLDD"
                             << "countries" << 5;
    QTest::newRow("Telefonbuch") << QList<int>{6} << "DDDDDLD"
                                 << "phonebook" << 1;
    QTest::newRow("Notizen") << QList<int>{7} << "DDDDDDL"
                             << "notebook" << 1;
    // Starting a call brings the notebook forward and lights a7 but leaves the zone lamp alone, so
    // a1 and a7 are both lit.
    QTest::newRow("Telefonieren") << QList<int>{8} << "LDDDDDL"
                                  << "notebook" << 1;
    // City lights its own lamp without touching a7, whereas Ausland, in the rows further down,
    // darkens a6 and a7.
    QTest::newRow("Notizen then City keeps a7") << QList<int>{7, 1} << "LDDDDDL"
                                                << "notebook" << 1;
    QTest::newRow("Telefonbuch then City keeps a6") << QList<int>{6, 1} << "LDDDDLD"
                                                    << "phonebook" << 1;
    QTest::newRow("Telefonbuch then Notizen covers the list") << QList<int>{6, 7} << "DDDDDDL"
                                                              << "notebook" << 1;
    QTest::newRow("Region 50 then Telefonbuch keeps the zone") << QList<int>{2, 6} << "DDDDDLD"
                                                               << "phonebook" << 2;
    // Button 3 darkens a5 but does not change the view, so the country list stays in front
    // although zone 3 is now in force.
    QTest::newRow("Ausland then Region 200 keeps the country list") << QList<int>{5, 3} << "DDLDDDD"
                                                                    << "countries" << 3;
    QTest::newRow("Ausland then Notizen") << QList<int>{5, 7} << "DDDDDDL"
                                          << "notebook" << 5;
    QTest::newRow("Ausland then Telefonbuch") << QList<int>{5, 6} << "DDDDDLD"
                                              << "phonebook" << 5;
    QTest::newRow("Notizen then Telefonbuch darkens a7") << QList<int>{7, 6} << "DDDDDLD"
                                                         << "phonebook" << 1;
    QTest::newRow("Notizen then Ausland darkens a7") << QList<int>{7, 5} << "DDDDLDD"
                                                     << "countries" << 5;
    QTest::newRow("Telefonbuch then Ausland hides the small buttons")
        << QList<int>{6, 5} << "DDDDLDD"
        << "countries" << 5;
    // Telefonbuch has already darkened a1 and the call does not light it again: a6 goes out, a7
    // comes on, and zone 1 stays in force without a lit lamp.
    QTest::newRow("Telefonbuch then Telefonieren") << QList<int>{6, 8} << "DDDDDDL"
                                                   << "notebook" << 1;
}

void MainWindowTest::modeButtons()
{
    QFETCH(QList<int>, presses);
    QFETCH(QString, lamps);
    QFETCH(QString, view);
    QFETCH(int, zone);

    Window w;
    for (int button : presses)
        press(*w.w, button);
    // The column variable lamps hides the helper of the same name, so the helper needs the leading
    // colons.
    QCOMPARE(::lamps(*w), lamps);
    QCOMPARE(seenView(*w), view);
    QCOMPARE(w->session().zone(), zone);

    // What is checked from here on depends on the last press alone. For 6 then 5 it shows that
    // Ausland takes away the small buttons Telefonbuch had brought up.
    const int last = presses.last();
    if (last == 6) {
        QVERIFY(!w->ui().bild1->isHidden());
        QVERIFY(!w->ui().bild6->isHidden());
    }
    if (last == 5 || last == 7) {
        QVERIFY(w->ui().bild1->isHidden());
        QVERIFY(w->ui().bild6->isHidden());
    }
    if (last == 5 || last == 7 || last == 8)
        QCOMPARE(ui::twipsHeight(w->ui().liste1), 3345);
    if (last == 7 || last == 8)
        QCOMPARE(w.w->focusWidget(), w->ui().notiz0);
}

void MainWindowTest::listHeightAfterTheEntryPanel_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("Ausland") << 5;
    QTest::newRow("Notizen") << 7;
    QTest::newRow("Telefonieren") << 8;
}

// The entry panel shortens the list from 3345 to 2370 twips, that is from 223 to 158 pixels.
// Leaving the phonebook by any of the three buttons has to give the full height back, or the list
// would still be short without its panel.
void MainWindowTest::listHeightAfterTheEntryPanel()
{
    QFETCH(int, button);
    Window w;
    // bild1 is hidden until Telefonbuch shows it, so button 6 has to come first.
    press(*w.w, 6);
    press(w->ui().bild1);
    QCOMPARE(ui::twipsHeight(w->ui().liste1), 2370);
    press(*w.w, button);
    QCOMPARE(ui::twipsHeight(w->ui().liste1), 3345);
}

void MainWindowTest::zoneButtonsDoNothingDuringACall_data()
{
    QTest::addColumn<int>("button");
    for (int n = 1; n <= 4; ++n)
        QTest::newRow(qPrintable(QStringLiteral("zone %1").arg(n))) << n;
}

void MainWindowTest::zoneButtonsDoNothingDuringACall()
{
    QFETCH(int, button);
    Window w;
    press(*w.w, 5); // Ausland: zone 5, country list shown
    press(*w.w, 8); // call starts, notebook in front
    // Presses a zone button other than the one under test: 3 when that is button 2, otherwise 2.
    // It is refused as well, so the zone stays 5.
    press(*w.w, 2 == button ? 3 : 2);
    QCOMPARE(w->session().zone(), 5);
    // The welcome text in front makes a zone button that still acts visible, because outside a
    // call such a press uncovers the view behind it, as logoShowsWelcomeText shows.
    w->logoClicked();
    const QString before = lamps(*w);

    press(*w.w, button);
    QCOMPARE(w->session().zone(), 5);
    QCOMPARE(lamps(*w), before);
    QCOMPARE(seenView(*w), QStringLiteral("welcome"));

    // "Ausland" still works during a call and hides the welcome text.
    press(*w.w, 5);
    QCOMPARE(seenView(*w), QStringLiteral("countries"));
    QCOMPARE(lamps(*w), QStringLiteral("DDDDLDD"));
    // The running timer shows that the change to Ausland has not ended the call.
    QVERIFY(w->ui().zeit2->isActive());
}

void MainWindowTest::clickOutsideTheLabelDoesNothing()
{
    Window w;
    // t2's label starts at 60 twips (4 px); a click at (1, 1) hits only the face.
    QTest::mouseClick(w->ui().button(2), Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(w->session().zone(), 1);
    QCOMPARE(seenView(*w), QStringLiteral("welcome"));
    // The same point on the call button: a click let through here would start a call.
    QTest::mouseClick(w->ui().button(8), Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(!w->session().gespraech());
    QCOMPARE(w->ui().button(8)->caption(), QStringLiteral("Telefonieren"));
}

void MainWindowTest::logoShowsWelcomeText()
{
    Window w;
    press(*w.w, 5);
    QCOMPARE(seenView(*w), QStringLiteral("countries"));
    QTest::mouseClick(w->ui().anzeige3, Qt::LeftButton);
    QCOMPARE(seenView(*w), QStringLiteral("welcome"));
    // City does not choose a view of its own, so what appears when the welcome text goes is the
    // country list opened before it, not the notebook.
    press(*w.w, 1);
    QCOMPARE(seenView(*w), QStringLiteral("countries"));
}

// The length in sek follows from zone and moment together: Region 50 has 60 s at 21:30 and 120 s
// at 3:00. The expected time text has no leading zero in the hour but keeps it in the minutes.
void MainWindowTest::clockTick_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("sek");

    const auto at = [](int y, int m, int d, int h, int min, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s));
    };
    // This day was Good Friday, so City gets 150 s, although an ordinary weekday already has 90 s
    // at this time.
    QTest::newRow("5 April 1996 09:05, City") << at(1996, 4, 5, 9, 5) << 1 << "05.04.   1996"
                                              << "9:05" << 150;
    QTest::newRow("Tuesday 10:00, City") << at(1996, 3, 5, 10, 0) << 1 << "05.03.   1996"
                                         << "10:00" << 90;
    QTest::newRow("weekday 21:30, Region 50") << at(1996, 3, 6, 21, 30) << 2 << "06.03.   1996"
                                              << "21:30" << 60;
    QTest::newRow("weekday 03:00, Region 50") << at(1996, 3, 6, 3, 0) << 2 << "06.03.   1996"
                                              << "3:00" << 120;
    QTest::newRow("Sunday 03:00, Fern") << at(1996, 3, 10, 3, 0) << 4 << "10.03.   1996"
                                        << "3:00" << 25;
    QTest::newRow("weekday 13:00, Region 200") << at(1996, 3, 6, 13, 0) << 3 << "06.03.   1996"
                                               << "13:00" << 14;
}

void MainWindowTest::clockTick()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, zone);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(int, sek);

    Window w;
    press(*w.w, zone);
    w.clock.wall = moment;
    w->clockTick();
    QCOMPARE(w->ui().n5->text(), date);
    QCOMPARE(w->ui().n5b->text(), time);
    QCOMPARE(w->session().sek(), sek);
}

// A single tick cannot show whether later ones still update the window, so this goes on through a
// new minute, a changed zone and a new day.
void MainWindowTest::laterTicksShowWhatChanged()
{
    Window w;
    w.clock.wall = QDateTime(QDate(1996, 3, 5), QTime(10, 0, 0)); // Tuesday: City 90 s
    w->clockTick();
    w.clock.wall = w.clock.wall.addSecs(60);
    w->clockTick();
    QCOMPARE(w->ui().n5b->text(), QStringLiteral("10:01"));
    // Abroad and back to City within the same second: the tick gives City's length again.
    press(*w.w, 5);
    // The country must give a length other than 90, or the 90 checked after the return to City
    // could simply be left over from before.
    w->countryChosen(20);
    QVERIFY(w->session().sek() != 90);
    press(*w.w, 1);
    w->clockTick();
    QCOMPARE(w->session().sek(), 90);
    // City goes from 90 to 150 s at 18:00 on a weekday, so date, time and length all have to
    // change in this one tick.
    w.clock.wall = QDateTime(QDate(1996, 3, 6), QTime(18, 0, 0));
    w->clockTick();
    QCOMPARE(w->ui().n5->text(), QStringLiteral("06.03.   1996"));
    QCOMPARE(w->ui().n5b->text(), QStringLiteral("18:00"));
    QCOMPARE(w->session().sek(), 150);
}

void MainWindowTest::blinkingOnlyDuringACall()
{
    Window w;
    w->clockTick();
    QVERIFY(unlit(*w, 12));
    QVERIFY(lit(*w, 13));

    press(*w.w, 8);
    w->clockTick();
    QVERIFY(lit(*w, 12));
    QVERIFY(unlit(*w, 13));
    w->clockTick();
    QVERIFY(unlit(*w, 12));
    QVERIFY(lit(*w, 13));
    // The third tick leaves 12 lit and 13 dark, the reverse of the starting state. After an even
    // number of ticks, a pair that was reset at the end of the call would look the same as one
    // that was kept.
    w->clockTick();
    press(*w.w, 8);

    // Between calls the pair keeps the state of the last tick.
    w->clockTick();
    w->clockTick();
    QVERIFY(lit(*w, 12));
    QVERIFY(unlit(*w, 13));
}

void MainWindowTest::windowIsCentred()
{
    Window w;
    // Lets pending window events be handled before the position is read.
    QCoreApplication::processEvents();
    const QRect screen = w->screen()->geometry();
    const QRect frame = w->frameGeometry();
    // 9720 by 7320 twips are 648 by 488 pixels, frame included. On a screen 1024 pixels wide the
    // left edge then has to be at (1024 - 648) / 2 = 188.
    QCOMPARE(frame.size(), ui::twSize(9720, 7320));
    QCOMPARE(frame.x(), (screen.width() - frame.width()) / 2);
    QCOMPARE(frame.y(), (screen.height() - frame.height()) / 2);
}

void MainWindowTest::resizingMovesNothing()
{
    Window w;
    QList<QRect> before;
    // The search goes down through nested widgets too. The list is kept, so that index i means the
    // same widget before and after the resize.
    const QList<QWidget *> children = w->findChildren<QWidget *>();
    for (const QWidget *child : children)
        before << child->geometry();
    w->resize(1000, 800);
    w->showMaximized();
    QCoreApplication::processEvents();
    for (qsizetype i = 0; i < children.size(); ++i)
        QCOMPARE(children[i]->geometry(), before[i]);
}

// A widget's geometry counts from the corner of its parent, so positions of controls with
// different parents cannot be compared with each other.
void MainWindowTest::geometryInPixels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("t1") << "t1" << QRect(48, 112, 85, 33);
    QTest::newRow("c1") << "c1" << QRect(4, 6, 73, 19);
    QTest::newRow("t8") << "t8" << QRect(441, 104, 85, 33);
    QTest::newRow("t10") << "t10" << QRect(531, 414, 85, 33);
    QTest::newRow("a1") << "a1" << QRect(140, 122, 10, 10);
    QTest::newRow("a4") << "a4" << QRect(140, 223, 13, 11);
    QTest::newRow("a13") << "a13" << QRect(572, 112, 10, 10);
    QTest::newRow("notiz0") << "notiz0" << QRect(24, 20, 202, 223);
    QTest::newRow("Liste1") << "Liste1" << QRect(24, 20, 202, 223);
    QTest::newRow("Bild3") << "Bild3" << QRect(24, 175, 202, 66);
    QTest::newRow("Bild1") << "Bild1" << QRect(131, 225, 95, 17);
    QTest::newRow("n2") << "n2" << QRect(2, 6, 123, 22);
    QTest::newRow("rahm") << "rahm" << QRect(11, 9, 129, 32);
    QTest::newRow("n3") << "n3" << QRect(12, 8, 129, 32);
    QTest::newRow("mona") << "mona" << QRect(530, 282, 79, 16);
    QTest::newRow("Anzeige3") << "Anzeige3" << QRect(62, 404, 60, 46);
}

void MainWindowTest::geometryInPixels()
{
    QFETCH(QString, control);
    QFETCH(QRect, pixels);
    Window w;
    // The lookup goes by object name, capitals included. A name that is not found gives null, and
    // the QVERIFY ends the test before the pointer is used.
    auto *widget = w->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), pixels);
}

void MainWindowTest::sharedPicturesAreCopied()
{
    Window w;
    // Pixmaps have equal cache keys when they share the same data. Comparing pixels would also
    // accept two separate pictures that merely look alike.
    const qint64 yellow = w->ui().button(1)->picture().cacheKey();
    QCOMPARE(w->ui().button(8)->picture().cacheKey(), yellow);
    for (int i : {5, 6, 7})
        QCOMPARE(w->ui().button(i)->picture().cacheKey(), w->ui().button(4)->picture().cacheKey());
    for (const ui::DisplayBox *box : {w->ui().bild17, w->ui().bild18}) {
        QVERIFY(box->h1()->showsPictureOf(*w->ui().bild19->h1()));
        QVERIFY(box->h4()->showsPictureOf(*w->ui().bild19->h4()));
    }
    QCOMPARE(w->ui().button(1)->picture().size(), QSize(80, 27));
    QCOMPARE(w->ui().a9->picture().size(), QSize(10, 10));
}

void MainWindowTest::textsFitTheirControls()
{
    Window w;
    // The widest texts the displays show.
    w->ui().n3->setText(QStringLiteral("888,88 DM"));
    w->ui().n4->setText(QStringLiteral("8888,88 DM"));
    w->ui().n5->setText(QStringLiteral("28.12.   1996"));
    w->ui().n5b->setText(QStringLiteral("23:59"));
    w->ui().mona->setText(QStringLiteral("1.12. 96"));
    w->ui().n2->setText(QStringLiteral("001809"));
    // Collected instead of checked one at a time, so that a single run names every label that is
    // too narrow.
    QStringList tooWide;
    for (const QLabel *label : w->findChildren<QLabel *>()) {
        // isVisibleTo asks whether the label would show if the window did, so labels inside hidden
        // controls are passed over.
        if (label->text().isEmpty() || !label->isVisibleTo(w.w.get()))
            continue;
        const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text());
        // A text as wide as its label still passes. For n3, which is 129 pixels wide, a text
        // needing 135 would be reported as 135 of 129 px.
        if (needed > label->width())
            tooWide << QStringLiteral("%1 \"%2\": %3 of %4 px")
                           .arg(label->objectName(), label->text())
                           .arg(needed)
                           .arg(label->width());
    }
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(u"; ")));
}

void MainWindowTest::renderToPng()
{
    Window w;
    // The phonebook comes first so that a6 has been lit and must be dark again in the picture,
    // while a7 is lit.
    press(*w.w, 6);
    press(*w.w, 7);
    w->clockTick();
    const QString path =
        QDir(QStringLiteral(WENDRAK_RENDER_DIR)).filePath(QStringLiteral("mainwindow.png"));
    const QPixmap shot = w->grab();
    QVERIFY(shot.save(path));

    // What was saved is the window as the user sees it.
    const QImage image(path);
    QCOMPARE(image.size(), w->size());
    // mapTo turns the control's centre into window coordinates. They serve as image coordinates
    // because the size check above holds one image pixel to one window pixel.
    const auto colourAt = [&](const QWidget *control) {
        return image.pixelColor(control->mapTo(w.w.get(), control->rect().center()));
    };
    QCOMPARE(image.pixelColor(2, 2), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(colourAt(w->ui().notiz0), QColor(Qt::white));
    const QColor litCentre = w->ui().a9->picture().toImage().pixelColor(5, 5);
    const QColor unlitCentre = w->ui().a8->picture().toImage().pixelColor(5, 5);
    // If both pictures had the same centre colour, the two checks below could not tell a lit lamp
    // from a dark one.
    QVERIFY(litCentre != unlitCentre);
    QCOMPARE(colourAt(lampOf(*w, 7)), litCentre);
    QCOMPARE(colourAt(lampOf(*w, 6)), unlitCentre);
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included below
// because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
