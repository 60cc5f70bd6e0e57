#pragma once

#include "app/telgebui.h"
#include "book/phonebook.h"
#include "countries/countrytable.h"
#include "format/amountcache.h"
#include "store/archive.h"
#include "store/datafiles.h"
#include "store/failurenotice.h"
#include "tariff/meter.h"

#include <QDateTime>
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

namespace book {
class PhoneBookModel;
}

namespace planner {
class Planner;
}

// The fields the handlers of the main window share.
struct TelgebState
{
    double preis = 0.0;
    int zone = 1;
    int land = 0; // the row of the chosen country, 0 for none
    int sek = 0;
    int gespraech = 0;
    QDateTime beginn;
    double kosten = 0.0;
    tariff::Meter meter; // counts zaehler
    double monatgeb = 0.0;
    QString monat;
    QString notiztext;
    book::PhoneBook buch;
    countries::CountryTable laender;
    std::optional<QString> lookedUpName; // the entry whose number the last look-up put into n2
    QString calledName;                  // the entry n2 showed when the call began, else empty
    QString calledNumber;
};

// The main window: its state and the handlers of its events. The controls and their layout are
// TelgebUi; what computes lives in the domain code.
class Telgeb : public QWidget
{
    Q_OBJECT
public:
    // Runs start-up: reads the data files of dataDirectory and prepares the window.
    Telgeb(const Clock &clock, Dialogs &dialogs, const QString &dataDirectory,
           QWidget *parent = nullptr);
    ~Telgeb() override;

    const TelgebUi &ui() const { return ui_; }
    const TelgebState &state() const { return state_; }

    // The pause after the last change of the notebook before it is saved, the longest time a
    // change of it waits while typing goes on, and the longest time between two saves during a
    // call.
    static constexpr int notebookPauseMs = 3000;
    static constexpr qint64 notebookLongestWaitMs = 30'000;
    static constexpr qint64 callSaveIntervalMs = 60'000;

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
    void logoClicked();
    void countryChosen(int row);
    void bookRowClicked(int row);
    void openEntryPanel();
    void storeEntry();
    void removeEntry();
    void clockTick();
    void meterTick();
    // Writes what changed, in the background, as "Beenden" would write it now.
    void autosave();
    // The window "Gesprächsübersicht", opened or brought forward.
    void openOverview();
    // The end of the desktop session may come: saves everything now, as it stands, and goes on
    // running (the logout may still be cancelled; a call goes on being metered). Asks about files
    // that could not be saved only when mayAsk() allows it.
    void commitData(const std::function<bool()> &mayAsk);

signals:
    // The program ends: everything that was to be saved has been saved or given up.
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
    QString callDescription() const;
    void endCall();
    void saveAll(const std::function<bool()> &mayAsk);
    void notebookEdited();
    void autosaveDone(const QList<store::SaveFailure> &failures);
    void logCall();
    store::StoredData dataToStore();

    const Clock &clock_;
    Dialogs &dialogs_;
    store::Archive archive_;
    store::FailureNotice saveTrouble_;
    widgets::MonthChartHover *monthChart_ = nullptr;
    QTimer *notebookPause_ = nullptr; // after the last change of the notebook
    qint64 lastAutosaveMs_ = 0;
    std::optional<qint64> firstUnsavedEditMs_; // of the notebook
    TelgebUi ui_;
    TelgebState state_;
    book::PhoneBookModel *buch_ = nullptr; // state_.buch as the rows of Liste1
    QPointer<info::InfoWindow> info_;
    bool ended_ = false;

    void connectOverview();
    QPointer<overview::CallOverview> overview_;
    planner::Planner *planner_ = nullptr; // "Tarifübersicht" and the monthly limit
    format::AmountCache shownKosten_;     // n3
    format::AmountCache shownMonatgeb_;   // n4
    QString toldMonat_;                   // the month the planner was last told the charges of
};
