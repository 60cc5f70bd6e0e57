/*
 * Builds the tariff window and keeps its parts in step with the chosen tariff, the chosen date,
 * the clock and the monthly limit. setupUi() creates the controls; the constructor then fills in
 * start values and connects the signals. A change of tariff or date ends in showWeek(), which
 * recomputes the week and refreshes grid, legend, cheaper time and preview from the shared
 * tariff_. The timer calls tick() to move on what depends on the present moment. The limit itself
 * lives in LimitWatch: limitEdited() sends edits there, and showLimit() brings its state back into
 * the controls.
 */
#include "planner/plannerwindow.h"

#include "countries/countrytable.h"
#include "format/regional.h"
#include "planner/limitwatch.h"
#include "planner/preview.h"
#include "planner/weekgrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <set>
#include <utility>

namespace planner {

namespace {

// The chooser's data: the zone 1 to 4, or 100 + the country's row.
constexpr int countryBase = 100;

// The inverse of tariffOf(): Region 200 becomes 3, country row 7 becomes 107. Both have to change
// together, because showTariff() finds an entry by this number and tariffChosen() turns it back
// into a tariff.
int chooserData(const Tariff &tariff)
{
    return tariff.zone == 5 ? countryBase + tariff.land : tariff.zone;
}

// Country rows start at 1, so 100 itself stands for no country and the comparison is strict: 107
// gives row 7, while 3 gives zone 3.
Tariff tariffOf(int data)
{
    return data > countryBase ? Tariff::country(data - countryBase) : Tariff::domestic(data);
}

// One text serves both the keyboard and the screen reader: "&Tarif:" puts the shortcut Alt+T on
// the chooser and names it "Tarif", without the marker and the colon.
QLabel *captionFor(QWidget *buddy, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(u'&').remove(u':'));
    return label;
}

QString dateText(QDate date)
{
    return date.toString(u"dd.MM.yyyy");
}

} // namespace

// Leaves dates, computed texts and connections to PlannerWindow. The controls are children of the
// window or of a group box in it, so Qt deletes them with the window and the pointers in PlannerUi
// own nothing.
void PlannerUi::setupUi(QWidget *window)
{
    window->setObjectName(QStringLiteral("tarifuebersicht"));
    window->setWindowTitle(QStringLiteral("Tarifübersicht"));
    auto *outer = new QVBoxLayout(window);

    auto *choose = new QHBoxLayout;
    tarif = new QComboBox(window);
    tarif->setObjectName(QStringLiteral("tarif"));
    static const char *const zones[] = {"City", "Region 50", "Region 200", "Fern"};
    // The first entry added becomes the current one, so the chooser starts on City at index 0, the
    // entry showTariff() also falls back to.
    for (int zone = 1; zone <= 4; ++zone)
        tarif->addItem(QString::fromLatin1(zones[zone - 1]), zone);
    const countries::CountryTable laender;
    for (int row = 1; row <= 220; ++row)
        tarif->addItem(QStringLiteral("Ausland: ") + laender.row(row).name, countryBase + row);
    tarif->setMaxVisibleItems(20);
    woche = new QDateEdit(window);
    woche->setObjectName(QStringLiteral("woche"));
    woche->setCalendarPopup(true);
    woche->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    heute = new QPushButton(QStringLiteral("&Diese Woche"), window);
    heute->setObjectName(QStringLiteral("heute"));
    choose->addWidget(captionFor(tarif, QStringLiteral("&Tarif:"), window));
    choose->addWidget(tarif, 1);
    choose->addSpacing(12);
    choose->addWidget(captionFor(woche, QStringLiteral("&Woche mit dem Tag:"), window));
    choose->addWidget(woche);
    choose->addWidget(heute);
    outer->addLayout(choose);

    titel = new QLabel(window);
    titel->setObjectName(QStringLiteral("titel"));
    QFont bold = titel->font();
    bold.setBold(true);
    titel->setFont(bold);
    outer->addWidget(titel);
    jahrHinweis = new QLabel(window);
    jahrHinweis->setObjectName(QStringLiteral("jahrHinweis"));
    jahrHinweis->setWordWrap(true);
    outer->addWidget(jahrHinweis);

    grid = new WeekGrid(window);
    outer->addWidget(grid);
    legende = new QLabel(window);
    legende->setObjectName(QStringLiteral("legende"));
    legende->setWordWrap(true);
    // Needed for the colour swatches that showWeek() writes as HTML spans. It also means that
    // plain text put in here has to be escaped.
    legende->setTextFormat(Qt::RichText);
    outer->addWidget(legende);
    guenstiger = new QLabel(window);
    guenstiger->setObjectName(QStringLiteral("guenstiger"));
    guenstiger->setWordWrap(true);
    guenstiger->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    // Reached by Tab too, so the answer can be read where it stands.
    guenstiger->setFocusPolicy(Qt::StrongFocus);
    outer->addWidget(guenstiger);

    auto *previewBox = new QGroupBox(QStringLiteral("Was ein Gespräch kostet"), window);
    auto *previewGrid = new QGridLayout(previewBox);
    minuten = new QSpinBox(previewBox);
    minuten->setObjectName(QStringLiteral("minuten"));
    // One minute to one day. The lower bound keeps showPreview() from asking for a call without
    // length.
    minuten->setRange(1, 24 * 60);
    minuten->setValue(10);
    minuten->setSuffix(QStringLiteral(" Minuten"));
    abJetzt = new QRadioButton(QStringLiteral("ab &jetzt"), previewBox);
    abJetzt->setObjectName(QStringLiteral("abJetzt"));
    abJetzt->setChecked(true);
    abZeit = new QRadioButton(QStringLiteral("a&b:"), previewBox);
    abZeit->setObjectName(QStringLiteral("abZeit"));
    beginn = new QDateTimeEdit(previewBox);
    beginn->setObjectName(QStringLiteral("beginn"));
    beginn->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    beginn->setCalendarPopup(true);
    // Agrees with abJetzt being checked at the start. After that the toggled handler in the
    // constructor keeps the two in step.
    beginn->setEnabled(false);
    beginn->setAccessibleName(QStringLiteral("Beginn"));
    vorschau = new QLabel(previewBox);
    vorschau->setObjectName(QStringLiteral("vorschau"));
    vorschau->setWordWrap(true);
    vorschau->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    // Reached by Tab too, so the answer can be read where it stands.
    vorschau->setFocusPolicy(Qt::StrongFocus);
    previewGrid->addWidget(captionFor(minuten, QStringLiteral("&Dauer:"), previewBox), 0, 0);
    previewGrid->addWidget(minuten, 0, 1);
    previewGrid->addWidget(abJetzt, 0, 2);
    previewGrid->addWidget(abZeit, 0, 3);
    previewGrid->addWidget(beginn, 0, 4);
    previewGrid->setColumnStretch(5, 1);
    previewGrid->addWidget(vorschau, 1, 0, 1, 6);
    outer->addWidget(previewBox);

    auto *limitBox = new QGroupBox(QStringLiteral("Gebührengrenze"), window);
    auto *limitGrid = new QGridLayout(limitBox);
    grenzeAn = new QCheckBox(QStringLiteral("&Gebührengrenze je Monat:"), limitBox);
    grenzeAn->setObjectName(QStringLiteral("grenzeAn"));
    grenze = new QDoubleSpinBox(limitBox);
    grenze->setObjectName(QStringLiteral("grenze"));
    grenze->setAccessibleName(QStringLiteral("Betrag der Gebührengrenze"));
    grenze->setRange(1.0, LimitWatch::highest);
    grenze->setDecimals(2);
    grenze->setSingleStep(5.0);
    grenze->setSuffix(QStringLiteral(" DM"));
    grenze->setValue(50.0);
    // The value is reported when the entry is finished, not at each key. Otherwise typing 75 would
    // first set a limit of 7 DM through limitEdited().
    grenze->setKeyboardTracking(false);
    grenzeHinweis = new QLabel(limitBox);
    grenzeHinweis->setObjectName(QStringLiteral("grenzeHinweis"));
    grenzeHinweis->setWordWrap(true);
    limitGrid->addWidget(grenzeAn, 0, 0);
    limitGrid->addWidget(grenze, 0, 1);
    limitGrid->setColumnStretch(2, 1);
    limitGrid->addWidget(grenzeHinweis, 1, 0, 1, 3);
    outer->addWidget(limitBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    schliessen = new QPushButton(QStringLiteral("Schließen"), window);
    schliessen->setObjectName(QStringLiteral("schliessen"));
    buttons->addWidget(schliessen);
    outer->addLayout(buttons);
    outer->addStretch(1);

    uhr = new QTimer(window);
    uhr->setObjectName(QStringLiteral("uhr"));
    // Only prepared here; the constructor starts it once the signals are connected. With 30
    // seconds between ticks, the "now" on show lags the clock by about half a minute.
    uhr->setInterval(30'000);

    // Follows the layout from top to bottom, with the two readable labels among the controls. Each
    // pair links on to the next, so a new control has to be inserted between its neighbours here.
    // The calls come last because both widgets of a pair must already exist in the window.
    QWidget::setTabOrder(tarif, woche);
    QWidget::setTabOrder(woche, heute);
    QWidget::setTabOrder(heute, grid);
    QWidget::setTabOrder(grid, guenstiger);
    QWidget::setTabOrder(guenstiger, minuten);
    QWidget::setTabOrder(minuten, abJetzt);
    QWidget::setTabOrder(abJetzt, abZeit);
    QWidget::setTabOrder(abZeit, beginn);
    QWidget::setTabOrder(beginn, vorschau);
    QWidget::setTabOrder(vorschau, grenzeAn);
    QWidget::setTabOrder(grenzeAn, grenze);
    QWidget::setTabOrder(grenze, schliessen);
}

// Holds a reference to limit, so the LimitWatch has to outlive the window. The function in now is
// called at once and again at each tick, so it must not be empty.
PlannerWindow::PlannerWindow(Now now, LimitWatch &limit, QWidget *parent)
    : QWidget(parent, Qt::Window), now_(std::move(now)), limit_(limit)
{
    installWeekGridAccessibility();
    ui_.setupUi(this);
    // One reading of the clock serves the date, the beginning and the block made current below, so
    // these cannot fall on different sides of midnight. The values are set before the signals are
    // connected, so they do not each trigger a refresh.
    const QDateTime moment = now_();
    ui_.woche->setDate(moment.date());
    lastTick_ = moment.date();
    ui_.beginn->setDateTime(moment);

    connect(ui_.tarif, &QComboBox::currentIndexChanged, this, &PlannerWindow::tariffChosen);
    connect(ui_.woche, &QDateEdit::dateChanged, this, &PlannerWindow::weekChosen);
    // Setting the date is enough, as dateChanged leads on to weekChosen(). If today is already
    // set, no signal comes and the view stays as it is.
    connect(ui_.heute, &QPushButton::clicked, this, [this] { ui_.woche->setDate(now_().date()); });
    connect(ui_.minuten, &QSpinBox::valueChanged, this, &PlannerWindow::showPreview);
    // The two radio buttons exclude each other within their group box, so abJetzt toggles
    // whichever of them is chosen and abZeit needs no connection of its own.
    connect(ui_.abJetzt, &QRadioButton::toggled, this, [this](bool fromNow) {
        ui_.beginn->setEnabled(!fromNow);
        showPreview();
    });
    connect(ui_.beginn, &QDateTimeEdit::dateTimeChanged, this, &PlannerWindow::showPreview);
    connect(ui_.grenzeAn, &QCheckBox::toggled, this, &PlannerWindow::limitEdited);
    connect(ui_.grenze, &QDoubleSpinBox::valueChanged, this, &PlannerWindow::limitEdited);
    connect(&limit_, &LimitWatch::limitChanged, this, &PlannerWindow::showLimit);
    connect(ui_.schliessen, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_.uhr, &QTimer::timeout, this, &PlannerWindow::tick);
    ui_.uhr->start();

    showLimit();
    // City is already the current entry, so this takes the direct call of showWeek() in
    // showTariff(). It has to come before the next step, which asks the grid for its Monday and
    // its blocks.
    showTariff(Tariff::domestic(1));
    // Where "now" is: the block a reader hears first.
    ui_.grid->setCurrent(ui_.grid->blockAt(int(ui_.grid->week().monday.daysTo(moment.date())),
                                           moment.time().msecsSinceStartOfDay() / 1000));
    resize(sizeHint());
}

// A tariff without an entry in the chooser is replaced by City, so that tariff_ and the chooser
// agree.
void PlannerWindow::showTariff(const Tariff &tariff)
{
    const int index = ui_.tarif->findData(chooserData(tariff));
    tariff_ = index >= 0 ? tariff : Tariff::domestic(1);
    // The chooser's signal shows the week; an unchanged choice shows it here.
    if (ui_.tarif->currentIndex() != std::max(0, index))
        ui_.tarif->setCurrentIndex(std::max(0, index));
    else
        showWeek();
}

// Runs for a choice by the user as well as for setCurrentIndex() in showTariff(). In the second
// case it sets tariff_ to the same value again.
void PlannerWindow::tariffChosen()
{
    tariff_ = tariffOf(ui_.tarif->currentData().toInt());
    showWeek();
}

void PlannerWindow::weekChosen()
{
    showWeek();
}

// The date may be any day of the week, since weekOf() goes back to its Monday. The cheaper time
// and the preview are refreshed at the end because they depend on tariff_ too.
void PlannerWindow::showWeek()
{
    const Week week = weekOf(tariff_, ui_.woche->date());
    setWindowTitle(QStringLiteral("Tarifübersicht – ") + tariffName(tariff_));
    ui_.titel->setText(tariffName(tariff_) + QStringLiteral(", Woche vom ") +
                       dateText(week.monday) + QStringLiteral(" bis ") +
                       dateText(week.monday.addDays(6)));
    ui_.jahrHinweis->setText(week.outsideHolidayYears ? outsideHolidayYearsText() : QString());
    // Hidden rather than just empty, so that the label takes no room in the layout.
    ui_.jahrHinweis->setVisible(week.outsideHolidayYears);
    ui_.grid->setWeek(tariff_, week);
    ui_.grid->setNow(now_());

    // The set drops repeats and sorts upwards, so the legend runs from the shortest and dearest
    // unit to the longest and cheapest. Blocks of 45, 150 and 45 seconds give two entries.
    std::set<int> lengths;
    for (const Day &day : week.days)
        for (const Block &block : day.blocks)
            lengths.insert(block.sek);
    QStringList shown;
    QStringList spoken;
    for (const int sek : lengths) {
        const QString text = priceText(sek, locale());
        shown << QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;"
                                "</span>&nbsp;")
                         .arg(WeekGrid::colourOf(sek).name()) +
                     text.toHtmlEscaped();
        spoken << text;
    }
    ui_.legende->setText(shown.join(QStringLiteral(" &nbsp; ")));
    ui_.legende->setAccessibleName(QStringLiteral("Legende: ") + spoken.join(QStringLiteral("; ")));
    showCheaper();
    showPreview();
}

// Goes by the present moment, not by the week on show, which is why tick() repeats it.
void PlannerWindow::showCheaper()
{
    const QString text = cheaperText(tariff_, now_(), locale());
    ui_.guenstiger->setText(QStringLiteral("Günstiger: ") + text);
    ui_.guenstiger->setAccessibleName(QStringLiteral("Günstiger: ") + text);
}

// Reads its inputs from the controls each time, so signals with different arguments can all be
// connected to it.
void PlannerWindow::showPreview()
{
    const bool fromNow = ui_.abJetzt->isChecked();
    const QDateTime start = fromNow ? now_() : ui_.beginn->dateTime();
    const int minutes = ui_.minuten->value();
    // The call length is passed in seconds: 10 minutes become 600, and the longest entry becomes
    // 86400.
    const Preview p = preview(tariff_, start, minutes * 60);
    const QString when = fromNow ? QStringLiteral("ab jetzt")
                                 : QStringLiteral("ab ") + weekdayName(start.date()) +
                                       QStringLiteral(", ") + dateText(start.date()) + u' ' +
                                       start.time().toString(u"HH:mm") + QStringLiteral(" Uhr");
    // arg() fills the lowest numbered places still open, so the order of the calls counts: the
    // minutes take %1, the first pair %2 and %3, the units %4 and the last pair %5 and %6.
    const QString text =
        QStringLiteral("Ein Gespräch von %1 %2 %3 kostet %4 %5, %6.")
            .arg(minutes)
            .arg(minutes == 1 ? QStringLiteral("Minute") : QStringLiteral("Minuten"), when)
            .arg(p.units)
            .arg(p.units == 1 ? QStringLiteral("Einheit") : QStringLiteral("Einheiten"),
                 format::amountText(p.dm, locale()));
    ui_.vorschau->setText(text);
    ui_.vorschau->setAccessibleName(text);
}

void PlannerWindow::showLimit()
{
    // While these blockers live, setting the controls does not call limitEdited(), which would
    // write the displayed state back to the LimitWatch it came from.
    const QSignalBlocker onBlocker(ui_.grenzeAn);
    const QSignalBlocker amountBlocker(ui_.grenze);
    ui_.grenzeAn->setChecked(limit_.limit().has_value());
    // The amount is asked for separately from the limit. Without one, the field keeps the value it
    // has.
    if (limit_.amount())
        ui_.grenze->setValue(*limit_.amount());
    ui_.grenze->setEnabled(limit_.limit().has_value());
    QString text;
    // A problem comes before the other two texts, so it is shown whether the limit is on or off.
    if (!limit_.problem().isEmpty())
        text = limit_.problem();
    else if (limit_.limit())
        text = QStringLiteral("Ein Hinweis kommt, wenn die Gebühren des Monats 80 % und wenn sie "
                              "100 % der Grenze erreichen, je einmal im Monat.");
    else
        text = QStringLiteral("Aus: Es kommt kein Hinweis.");
    ui_.grenzeHinweis->setText(text);
    ui_.grenzeHinweis->setAccessibleName(text);
}

// Serves the check box and the amount alike; an empty optional switches the limit off. The hint is
// not touched here, as showLimit() follows the limitChanged signal.
void PlannerWindow::limitEdited()
{
    limit_.setLimit(ui_.grenzeAn->isChecked() ? std::optional<double>(ui_.grenze->value())
                                              : std::nullopt);
}

void PlannerWindow::tick()
{
    const QDate today = now_().date();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Sunday 7 January 1996 goes back six
    // days to 1 January, and Monday 8 January stays where it is.
    const auto monday = [](QDate day) { return day.addDays(1 - day.dayOfWeek()); };
    // A window left on the week of now goes on to the next week with it.
    if (monday(today) != monday(lastTick_) && monday(ui_.woche->date()) == monday(lastTick_))
        ui_.woche->setDate(today);
    // Must follow the comparison above, which needs the day of the previous tick to notice that a
    // new week has begun.
    lastTick_ = today;
    ui_.grid->setNow(now_());
    showCheaper();
    // A preview from a fixed beginning does not change with the clock.
    if (ui_.abJetzt->isChecked())
        showPreview();
}

void PlannerWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Back to the main window, also where no window manager hands the focus on.
    if (QWidget *main = parentWidget(); main && main->isVisible()) {
        main->raise();
        main->activateWindow();
    }
}

void PlannerWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through close() so that closeEvent() runs and brings the main window forward.
        // Escape with a modifier is left to the base class.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace planner
