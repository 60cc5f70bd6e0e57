#pragma once

#include "planner/week.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace planner {

class LimitWatch;
class WeekGrid;

// The controls of the window "Tarifübersicht", top to bottom, in layouts that follow its size.
struct PlannerUi
{
    QComboBox *tarif = nullptr;    // the four zones, then the countries
    QDateEdit *woche = nullptr;    // any day of the week shown
    QPushButton *heute = nullptr;  // back to this week
    QLabel *titel = nullptr;       // "Woche vom 1. bis 7. Januar 1996"
    QLabel *jahrHinweis = nullptr; // a week outside the holiday list's year
    WeekGrid *grid = nullptr;
    QLabel *legende = nullptr;
    QLabel *guenstiger = nullptr; // the next cheaper time
    QSpinBox *minuten = nullptr;
    QRadioButton *abJetzt = nullptr;
    QRadioButton *abZeit = nullptr;
    QDateTimeEdit *beginn = nullptr;
    QLabel *vorschau = nullptr;
    QCheckBox *grenzeAn = nullptr;
    QDoubleSpinBox *grenze = nullptr;
    QLabel *grenzeHinweis = nullptr;
    QPushButton *schliessen = nullptr;
    QTimer *uhr = nullptr; // moves "now" on

    void setupUi(QWidget *window);
};

// The window "Tarifübersicht": the week of a zone or a country as a grid, the next cheaper time,
// what a call would cost, and the monthly limit. It reads the time only through now(); its clock
// timer calls tick(), as a test does by hand.
class PlannerWindow : public QWidget
{
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    PlannerWindow(Now now, LimitWatch &limit, QWidget *parent = nullptr);

    const PlannerUi &ui() const { return ui_; }
    Tariff tariff() const { return tariff_; }

    // Shows the tariff in this week, the current block where now is.
    void showTariff(const Tariff &tariff);

public slots:
    // The clock's minute: "now", the next cheaper time and a preview from now.
    void tick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tariffChosen();
    void weekChosen();
    void showWeek();
    void showCheaper();
    void showPreview();
    void showLimit();
    void limitEdited();

    Now now_;
    LimitWatch &limit_;
    Tariff tariff_;
    QDate lastTick_; // the day of the last tick
    PlannerUi ui_;
};

} // namespace planner
