#include "call/session.h"

#include "tariff/unitlength.h"

namespace call {

Session::Session(QObject *parent) : QObject(parent) {}

void Session::restore(const store::StoredData &stored, const QDateTime &now)
{
    zone_ = 1;
    monat_ = stored.monat;
    monatgeb_ = stored.monatgeb;
    bookModel_.reset(book::PhoneBook(stored.buchnamen, stored.buchnummern));
    // A unit length above zero before the first clock tick, so a call can always be metered.
    sek_ = tariff::sekFuer(now, zone_);
}

bool Session::chooseZone(int n)
{
    if (gespraech_)
        return false;
    zone_ = n;
    return true;
}

void Session::chooseAusland()
{
    zone_ = 5;
}

const countries::Land &Session::chooseCountry(int row, const QDateTime &now)
{
    land_ = row + 1;
    const countries::Land &land = laender_.row(land_);
    display_ = land.vorwahl;
    shownEntry_.reset();
    sek_ = countries::selectedSek(land, now);
    return land;
}

std::optional<QString> Session::showEntry(const QString &name)
{
    const auto nummer = buch_.lookup(name);
    if (nummer) {
        display_ = *nummer;
        shownEntry_ = Entry{name, *nummer};
    }
    return nummer;
}

bool Session::storeEntry(const QString &name, const QString &nummer)
{
    if (!bookModel_.add(name, nummer))
        return false;
    emit modified(Change::entryStored);
    return true;
}

bool Session::removeEntry(const QString &name)
{
    if (!bookModel_.remove(name))
        return false;
    emit modified(Change::entryRemoved);
    return true;
}

void Session::clockTick(const QDateTime &now)
{
    if (zone_ < 1 || zone_ > 4)
        return;
    // The tariff's periods begin on whole seconds: four ticks a second ask the same.
    const UnitLengthAsked asked{zone_, now.date(), now.time().msecsSinceStartOfDay() / 1000};
    if (asked != sekAsked_) {
        sekAsked_ = asked;
        sekAnswer_ = tariff::sekFuer(now, zone_);
    }
    sek_ = sekAnswer_;
}

std::optional<store::ClosedMonth> Session::advanceTo(QDate today)
{
    const QString before = monat_;
    auto closed = account::closingMonth(monat_, monatgeb_, today);
    // The month's calls include the one still running: the call list counts it once it ends.
    if (closed && gespraech_)
        closed->runningCall = beginn_;
    account::monthCheck(monat_, monatgeb_, today);
    if (closed)
        emit monthClosed(*closed);
    // The first start only settles the month; a new month is worth keeping.
    if (!before.isEmpty() && monat_ != before)
        emit modified(Change::newMonth);
    return closed;
}

void Session::start(const QDateTime &now, qint64 elapsedMs)
{
    // A second start would charge a first unit again.
    if (gespraech_)
        return;
    gespraech_ = true;
    meter_.start(elapsedMs);
    beginn_ = now;
    einheiten_ = 1;
    monatgeb_ += preis;
    // Who is called: the entry whose number the look-up put on display, while the book still has
    // it so; a prefix shown since names nobody, nor does a call abroad.
    const bool entryShown = zone_ != 5 && shownEntry_ && !shownEntry_->nummer.isEmpty() &&
                            buch_.lookup(shownEntry_->name) == shownEntry_->nummer;
    called_ = entryShown ? shownEntry_ : std::nullopt;
    emit modified(Change::callStarted);
}

int Session::tick(qint64 elapsedMs)
{
    const int units = meter_.tick(elapsedMs, sek_);
    einheiten_ += units;
    // Unit by unit, as the stored total has always grown.
    for (int i = 0; i < units; ++i)
        monatgeb_ += preis;
    if (meter_.countedSecond() || units > 0)
        emit modified(Change::callMetered);
    return units;
}

store::CallRecord Session::end(const QDateTime &now)
{
    store::CallRecord row;
    // No call, no row: nothing is logged twice.
    if (!gespraech_)
        return row;
    row.beginn = beginn_;
    row.ende = now;
    row.dauerS = meter_.secondsCounted();
    row.zone = zone_;
    if (zone_ == 5) {
        const countries::Land &land = laender_.row(land_);
        row.land = land.name;
        row.vorwahl = land.vorwahl;
    } else if (called_) {
        row.name = called_->name;
        row.nummer = called_->nummer;
    }
    row.einheiten = einheiten_;
    row.sekundenJeEinheit = sek_;
    row.kostenDm = kosten();
    gespraech_ = false;
    meter_.stop();
    emit callEnded(row);
    emit modified(Change::callEnded);
    return row;
}

store::StoredData Session::snapshot(const QString &notiztext) const
{
    store::StoredData data;
    data.notiztext = notiztext;
    data.buchletzt = buch_.buchletzt();
    data.monat = monat_;
    data.monatgeb = monatgeb_;
    data.buchnamen = buch_.buchnamen();
    data.buchnummern = buch_.buchnummern();
    return data;
}

} // namespace call
