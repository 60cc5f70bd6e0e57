#pragma once

#include "account/monthaccount.h"
#include "book/phonebook.h"
#include "book/phonebookmodel.h"
#include "countries/countrytable.h"
#include "store/calllist.h"
#include "store/datafiles.h"
#include "tariff/meter.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace call {

// What changed in a way worth keeping on disk; the save policy decides when it is written.
enum class Change
{
    callStarted,
    callMetered, // a second of the running call counted
    callEnded,
    entryStored,
    entryRemoved,
    newMonth,
    notebookEdited, // the window's editor, told by the window
};

// The work of the main window without its widgets: the zone or country and the unit length, the
// running call with its meter and units, the month's account, the phone book and the entry whose
// number was looked up. It takes every moment as an argument and says what changed by signals.
class Session : public QObject
{
    Q_OBJECT
public:
    static constexpr double preis = 0.12; // DM per unit

    explicit Session(QObject *parent = nullptr);

    // Start-up: the stored account and phone book, zone 1 and its unit length at now.
    void restore(const store::StoredData &stored, const QDateTime &now);

    int zone() const { return zone_; }
    // The row of the chosen country, 0 for none.
    int land() const { return land_; }
    int sek() const { return sek_; }
    bool gespraech() const { return gespraech_; }
    // The start of the running or the last call; invalid before the first.
    const QDateTime &beginn() const { return beginn_; }
    // The units of the running or the last call.
    int einheiten() const { return einheiten_; }
    double kosten() const { return einheiten_ * preis; }
    const tariff::Meter &meter() const { return meter_; }
    double monatgeb() const { return monatgeb_; }
    const QString &monat() const { return monat_; }
    const book::PhoneBook &buch() const { return buch_; }
    // The book's entries as rows, for its views; change the book through the session.
    book::PhoneBookModel *bookModel() { return &bookModel_; }
    const countries::CountryTable &laender() const { return laender_; }
    // What the number display shows: the looked-up number or the chosen country's prefix.
    const QString &display() const { return display_; }

    // A domestic zone 1 to 4; false, and nothing changed, while a call runs.
    bool chooseZone(int n);
    // Zone 5, during a call too; the unit length stays until a country is chosen.
    void chooseAusland();
    // The country of list row row (from 0): its prefix is shown and its unit length set, the
    // cheap period judged at now.
    const countries::Land &chooseCountry(int row, const QDateTime &now);
    // The number of the entry named name, now shown; nullopt, and nothing changed, for none.
    std::optional<QString> showEntry(const QString &name);
    // As PhoneBook::add and PhoneBook::remove.
    bool storeEntry(const QString &name, const QString &nummer);
    bool removeEntry(const QString &name);

    // The clock's tick: the unit length of a domestic zone at now.
    void clockTick(const QDateTime &now);
    // Closes the account's month when today is in another one and clears its total; the month
    // closed, nullopt when there was none to close (the same month, or the very first start).
    std::optional<store::ClosedMonth> advanceTo(QDate today);

    // The call begins: its first unit is charged at once. Nothing while a call runs.
    void start(const QDateTime &now, qint64 elapsedMs);
    // The metering tick: counts the seconds elapsed and charges the units completed; returns how
    // many were charged. Nothing outside a call.
    int tick(qint64 elapsedMs);
    // The call ends at now; its row for the call list. Outside a call an empty row, and
    // nothing told.
    store::CallRecord end(const QDateTime &now);

    // What is kept on disk, with the notebook's text in its stored form.
    store::StoredData snapshot(const QString &notiztext) const;

signals:
    void modified(call::Change change);
    void callEnded(const store::CallRecord &row);
    void monthClosed(const store::ClosedMonth &month);

private:
    struct Entry
    {
        QString name;
        QString nummer;
    };

    int zone_ = 1;
    int land_ = 0;
    int sek_ = 0;
    bool gespraech_ = false;
    QDateTime beginn_;
    int einheiten_ = 0;
    tariff::Meter meter_;
    double monatgeb_ = 0.0;
    QString monat_;
    book::PhoneBook buch_;
    book::PhoneBookModel bookModel_{buch_};
    countries::CountryTable laender_;
    QString display_;
    std::optional<Entry> shownEntry_; // the entry whose number display_ shows
    std::optional<Entry> called_;     // the entry called by the running or last call

    // The last unit length the clock tick worked out, and for what.
    struct UnitLengthAsked
    {
        int zone = 0;
        QDate date;
        int second = -1; // of the day
        friend bool operator==(const UnitLengthAsked &, const UnitLengthAsked &) = default;
    };
    UnitLengthAsked sekAsked_;
    int sekAnswer_ = 0;
};

} // namespace call
