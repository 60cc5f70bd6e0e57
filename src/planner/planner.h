#pragma once

#include "planner/limitwatch.h"
#include "planner/plannerwindow.h"
#include "planner/week.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QListWidget;
class QMenu;
class QWidget;

namespace widgets {
class MonthChartHover;
}

namespace planner {

// What the main window hands the planner: Ctrl+T and a context menu "Tarifübersicht…" on each
// zone button and on the country list open the window; the limit watch is fed the month's
// charges and tells when they reach the limit; the month chart draws the limit.
class Planner : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<QDateTime()> now;
        std::function<Tariff()> current; // what the meter is set to
        QList<QWidget *> zoneButtons;    // City, Region 50, Region 200, Fern, Ausland
        QListWidget *countryList = nullptr;
        widgets::MonthChartHover *monthChart = nullptr;
        QString settingsFile = LimitWatch::defaultSettingsFile();
    };

    Planner(QWidget *mainWindow, Hooks hooks);

    // Opens the window, or brings it forward, showing the tariff.
    void open(Tariff tariff);
    PlannerWindow *window() const { return window_; }
    LimitWatch &limit() { return limit_; }
    QMenu *menu() const { return menu_; }

    // The hook where the month's charges change.
    void monthCharges(double monatgeb, const QString &monat, QDate today)
    {
        limit_.monthCharges(monatgeb, monat, today);
    }

    static QString menuText() { return QStringLiteral("Tarifübersicht…"); }

signals:
    // A notice to show and to tell a screen reader: the month's charges reached the limit.
    void limitReached(const QString &notice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tariff tariffAt(QObject *watched, QPoint globalPos) const;

    QWidget *main_;
    Hooks hooks_;
    LimitWatch limit_;
    QPointer<PlannerWindow> window_;
    QMenu *menu_ = nullptr;
    Tariff menuTariff_;
};

} // namespace planner
