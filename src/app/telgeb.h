#pragma once

#include "app/telgebui.h"
#include "book/phonebook.h"
#include "call/savepolicy.h"
#include "call/session.h"
#include "countries/countrytable.h"
#include "format/amountcache.h"
#include "store/archive.h"
#include "store/datafiles.h"
#include "store/failurenotice.h"
#include "tariff/meter.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class Dialogs;

namespace widgets {
class MonthChartHover;
}

namespace info {
class InfoWindow;
}

namespace overview {
class CallOverview;
}

namespace planner {
class Planner;
}

// The main window: the handlers of its events around the session, which holds the work. The
// controls and their layout are TelgebUi; what computes lives in the domain code.
class Telgeb : public QWidget
{
    Q_OBJECT
public:
    // Runs start-up: reads the data files of dataDirectory and prepares the window.
    Telgeb(const Clock &clock, Dialogs &dialogs, const QString &dataDirectory,
           QWidget *parent = nullptr);
    ~Telgeb() override;

    const TelgebUi &ui() const { return ui_; }
    const call::Session &session() const { return session_; }

    // Sets the outer size and centres the window on its screen.
    void placeOnScreen();

public slots:
    void zoneButtonPressed(int n);
    void auslandPressed();
    void telefonbuchPressed();
    void notizenPressed();
    void callButtonPressed();
    void infozeigen();
    void beenden();
    // A termination signal (SIGTERM, SIGINT, SIGHUP): ends as "Beenden" does, but never asks.
    // What could not be saved is named on stderr and at the next start.
    void terminate();
    void logoClicked();
    void countryChosen(int row);
    void bookRowClicked(int row);
    void openEntryPanel();
    void storeEntry();
    void removeEntry();
    void clockTick();
    void meterTick();
    // Hands what is to be kept to the archive, which writes it in the background as "Beenden"
    // would write it now; nothing after the end. The save policy asks for it at every occasion.
    void autosave();
    // The window "Gesprächsübersicht", opened or brought forward.
    void openOverview();
    // The end of the desktop session may come: saves everything now, as it stands, and goes on
    // running (the logout may still be cancelled; a call goes on being metered). Asks about files
    // that could not be saved only when mayAsk() allows it.
    void commitData(const std::function<bool()> &mayAsk);

signals:
    // The program ends: everything that was to be saved has been saved or given up. After a
    // termination signal the last save may still be writing: the destructor waits for it.
    void finished();
    // A save in the background is done, with the files that failed.
    void autosaved(const QList<store::SaveFailure> &failures);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void startUp(const store::StoredData &stored);
    void lampean(ui::Lamp *lamp);
    void lampeaus(ui::Lamp *lamp);
    void lightOnly(int lit, std::initializer_list<int> darkened);
    void showNotebookWithCaretAtEnd();
    void showAmounts();
    int countdownWidth(const QString &text);
    QString callDescription() const;
    QString shownNumberDescription() const;
    void endCall();
    // Does what the save policy said.
    // Does what the save policy said; the files a save now could not write.
    QList<store::SaveFailure> follow(
        call::SavePolicy::Step step, const std::function<bool()> &mayAsk = [] { return true; });
    QList<store::SaveFailure> saveAll(const std::function<bool()> &mayAsk);
    void autosaveDone(const QList<store::SaveFailure> &failures);
    store::StoredData dataToStore() const;
    // Names on stderr and for the next start what an end by a signal could not save.
    void reportUnsaved(const QList<store::SaveFailure> &failures);

    const Clock &clock_;
    Dialogs &dialogs_;
    store::Archive archive_;
    store::FailureNotice saveTrouble_;
    widgets::MonthChartHover *monthChart_ = nullptr;
    call::Session session_;
    call::SavePolicy savePolicy_;
    QTimer *notebookPause_ = nullptr; // after the last change of the notebook; asks savePolicy_
    TelgebUi ui_;
    QPointer<info::InfoWindow> info_;
    bool terminating_ = false; // a termination signal came: nothing more is asked
    bool exitWriting_ = false; // that end's save was handed over; the destructor waits for it

    void connectOverview();
    QPointer<overview::CallOverview> overview_;
    planner::Planner *planner_ = nullptr; // "Tarifübersicht" and the monthly limit
    format::AmountCache shownKosten_;     // n3
    format::AmountCache shownMonatgeb_;   // n4
    QString toldMonat_;                   // the month the planner was last told the charges of
    // What the clock tick last showed in mona, n5 and n5b.
    QString shownSinceMonat_;
    QDate shownDate_;
    int shownMinute_ = -1;
    QLocale shownLocale_;
    // The width of each countdown text shown, in the font it was measured in.
    QHash<QString, int> countdownWidths_;
    QFont countdownFont_;
};
