#include "app/telgeb.h"

#include "app/clock.h"
#include "app/dialogs.h"
#include "book/notebook.h"
#include "call/calllog.h"
#include "format/regional.h"
#include "info/infowindow.h"
#include "store/fileerror.h"
#include "store/monthaccount.h"
#include "tariff/unitlength.h"
#include "ui/focuschain.h"
#include "ui/look.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"
#include "ui/windowplacement.h"
#include "widgets/monthchart.h"
#include "widgets/notebookview.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace {

QStringList rowTexts(const QListWidget &list)
{
    QStringList rows;
    rows.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

} // namespace

Telgeb::Telgeb(const Clock &clock, Dialogs &dialogs, const QString &dataDirectory, QWidget *parent)
    : QWidget(parent), clock_(clock), dialogs_(dialogs), keeper_(dataDirectory),
      notebookPause_(new QTimer(this))
{
    ui_.setupUi(this);
    ui::placeCentredWhenShown(this, ui::formWidth, ui::formHeight);
    notebookPause_->setObjectName(QStringLiteral("notebookPause"));
    notebookPause_->setSingleShot(true);
    notebookPause_->setInterval(notebookPauseMs);
    connectControls();
    ui_.zeit1->start();
    startUp(keeper_.load());
    monthChart_ = widgets::installMonthChart(ui_.n4, ui_.mona, [this] {
        return keeper_.chartMonths(state_.monatgeb, clock_.now().date());
    });
    if (const QStringList unreadable = keeper_.unreadable(); !unreadable.isEmpty())
        dialogs_.inform(this, store::unreadableReport(unreadable));
}

Telgeb::~Telgeb()
{
    if (info_)
        delete info_.data();
}

void Telgeb::connectControls()
{
    for (int n = 1; n <= 4; ++n)
        connect(ui_.button(n)->label(), &ui::CaptionLabel::clicked, this,
                [this, n] { zoneButtonPressed(n); });
    const std::pair<int, void (Telgeb::*)()> presses[] = {
        {5, &Telgeb::auslandPressed}, {6, &Telgeb::telefonbuchPressed},
        {7, &Telgeb::notizenPressed}, {8, &Telgeb::callButtonPressed},
        {9, &Telgeb::infozeigen},     {10, &Telgeb::beenden},
    };
    for (const auto &[n, handler] : presses)
        connect(ui_.button(n)->label(), &ui::CaptionLabel::clicked, this, handler);
    connect(ui_.bild1->label(), &ui::CaptionLabel::clicked, this, &Telgeb::openEntryPanel);
    connect(ui_.bild6->label(), &ui::CaptionLabel::clicked, this, &Telgeb::removeEntry);
    connect(ui_.tweg->label(), &ui::CaptionLabel::clicked, this, &Telgeb::removeEntry);
    connect(ui_.thinzu->label(), &ui::CaptionLabel::clicked, this, &Telgeb::storeEntry);
    // Enter on the highlighted row does what a click on it does.
    for (auto signal : {&QListWidget::itemClicked, &QListWidget::itemActivated}) {
        connect(ui_.liste1, signal, this,
                [this](QListWidgetItem *item) { bookRowClicked(ui_.liste1->row(item)); });
        connect(ui_.ausl, signal, this,
                [this](QListWidgetItem *item) { countryChosen(ui_.ausl->row(item)); });
    }
    connect(ui_.anzeige3, &ui::Picture::clicked, this, &Telgeb::logoClicked);
    connect(ui_.zeit1, &QTimer::timeout, this, &Telgeb::clockTick);
    connect(ui_.zeit2, &QTimer::timeout, this, &Telgeb::meterTick);
    // Typing, pasting and the log lines change the notebook; setting its text does not.
    connect(ui_.notiz0, &widgets::NotebookView::edited, notebookPause_,
            qOverload<>(&QTimer::start));
    connect(notebookPause_, &QTimer::timeout, this, &Telgeb::autosave);
    connect(&keeper_, &DataKeeper::saved, this, &Telgeb::autosaveDone);
}

void Telgeb::startUp(const store::StoredData &stored)
{
    state_.preis = 0.12;
    ui_.copySharedPictures();
    lampean(ui_.modeLamp(1));
    state_.zone = 1;
    state_.kosten = 0.0;
    ui_.n3->setText(format::amountText(state_.kosten, QLocale()));
    state_.notiztext = stored.notiztext;
    state_.monat = stored.monat;
    state_.monatgeb = stored.monatgeb;
    ui_.n4->setText(format::amountText(state_.monatgeb, QLocale()));
    state_.buch = book::PhoneBook(stored.buchnamen, stored.buchnummern);
    ui_.liste1->addItems(book::sortedNames(state_.buch.buchnamen()));

    ui::setTwipsHeight(ui_.ausl, TelgebUi::viewHeight);
    ui_.ausl->hide();
    ui::setTwipsHeight(ui_.notiz2, TelgebUi::viewHeight);
    lampeaus(ui_.a12);
    lampean(ui_.a13);
    // Centred when it is shown, once its frame is known.
    ui_.bild1->hide();
    ui_.bild6->hide();
    ui_.bild3->hide();
    ui::setTwipsHeight(ui_.liste1, TelgebUi::viewHeight);
    ui::setTwipsHeight(ui_.notiz0, TelgebUi::viewHeight);

    // The stored text and its preparation go into the editor in one step.
    ui_.notiz0->setText(notebook::toEditorText(notebook::prepared(state_.notiztext)));
    ui_.notiz0->setFocus();

    ui_.ausl->addItems(state_.laender.names());

    // A unit length above zero before the first clock tick, so a call can always be metered.
    state_.sek = tariff::sekFuer(clock_.now(), state_.zone);

    ui_.notiz2->show();
}

void Telgeb::placeOnScreen()
{
    ui::placeCentred(this, ui::formWidth, ui::formHeight);
}

void Telgeb::lampean(ui::Lamp *lamp)
{
    lamp->copyPictureOf(*ui_.a9);
    // A screen reader hears the lamp as the checked state of its button.
    if (ui::PictureButton *button = ui_.buttonOf(lamp))
        button->setLit(true);
}

void Telgeb::lampeaus(ui::Lamp *lamp)
{
    lamp->copyPictureOf(*ui_.a8);
    if (ui::PictureButton *button = ui_.buttonOf(lamp))
        button->setLit(false);
}

void Telgeb::lightOnly(int lit, std::initializer_list<int> darkened)
{
    lampean(ui_.modeLamp(lit));
    for (int i : darkened)
        lampeaus(ui_.modeLamp(i));
}

void Telgeb::zoneButtonPressed(int n)
{
    if (state_.gespraech == 1)
        return;
    ui_.notiz2->hide();
    lampean(ui_.modeLamp(n));
    for (int i = 1; i <= 5; ++i)
        if (i != n)
            lampeaus(ui_.modeLamp(i));
    state_.zone = n;
}

void Telgeb::auslandPressed()
{
    ui_.ausl->show();
    ui_.notiz2->hide();
    ui::setTwipsHeight(ui_.liste1, TelgebUi::viewHeight);
    lightOnly(5, {2, 3, 4, 1, 6, 7});
    state_.zone = 5;
    ui_.bild1->hide();
    ui_.bild6->hide();
}

void Telgeb::telefonbuchPressed()
{
    ui_.notiz2->hide();
    lampean(ui_.modeLamp(6));
    ui_.ausl->hide();
    for (int i : {2, 3, 4, 5, 1, 7})
        lampeaus(ui_.modeLamp(i));
    ui_.bild1->show();
    ui_.bild6->show();
    ui_.notiz0->hide();
}

void Telgeb::notizenPressed()
{
    lightOnly(7, {2, 3, 4, 5, 6, 1});
    ui_.bild1->hide();
    ui_.bild6->hide();
    ui_.notiz2->hide();
    ui_.notiz0->show();
    ui_.ausl->hide();
    ui_.notiz0->setFocus();
    ui::setTwipsHeight(ui_.liste1, TelgebUi::viewHeight);
}

void Telgeb::showNotebookWithCaretAtEnd()
{
    ui_.notiz0->setFocus();
    ui_.notiz0->moveCaretToEnd();
}

void Telgeb::callButtonPressed()
{
    lampean(ui_.modeLamp(7));
    lampeaus(ui_.modeLamp(6));
    ui_.notiz2->hide();
    ui_.notiz0->show();
    ui_.ausl->hide();
    ui::setTwipsHeight(ui_.liste1, TelgebUi::viewHeight);
    showNotebookWithCaretAtEnd();

    if (state_.gespraech == 0) {
        ui_.button(8)->setCaption(QStringLiteral("Auflegen"));
        state_.gespraech = 1;
        ui_.zeit2->start();
        state_.meter.start(clock_.elapsedMs());
        state_.beginn = clock_.now();
        lastAutosaveMs_ = clock_.elapsedMs();
        state_.kosten = state_.preis;
        state_.monatgeb += state_.kosten;
        // Who is called: the entry whose number the look-up put into n2, while it still has it;
        // a number put there otherwise names nobody.
        const QString shown = ui_.n2->text();
        const bool entryShown = state_.zone != 5 && !shown.isEmpty() && state_.lookedUpName &&
                                state_.buch.lookup(*state_.lookedUpName) == shown;
        state_.calledName = entryShown ? *state_.lookedUpName : QString();
        state_.calledNumber = entryShown ? shown : QString();
        ui_.rahm->show();
        ui_.notiz0->append(calllog::startLine(state_.beginn, QLocale()) + u'\n');
    } else {
        endCall();
    }
    showNotebookWithCaretAtEnd();
}

void Telgeb::endCall()
{
    ui_.button(8)->setCaption(QStringLiteral("Telefonieren"));
    ui_.rahm->hide();
    ui_.notiz0->append(calllog::endLine(clock_.now(), state_.kosten, QLocale()) + u"\n\n");
    logCall();
    state_.gespraech = 0;
    ui_.zeit2->stop();
    state_.meter.stop();
    if (!ended_)
        autosave();
}

void Telgeb::logoClicked()
{
    ui_.notiz2->show();
}

void Telgeb::countryChosen(int row)
{
    state_.land = row + 1;
    const countries::Land &land = state_.laender.row(state_.land);
    ui_.n2->setText(land.vorwahl);
    state_.sek = countries::selectedSek(land, clock_.now());
}

void Telgeb::bookRowClicked(int row)
{
    const QListWidgetItem *item = ui_.liste1->item(row);
    if (!item)
        return;
    if (const auto nummer = state_.buch.lookup(item->text())) {
        ui_.n2->setText(*nummer);
        state_.lookedUpName = item->text();
    }
}

void Telgeb::openEntryPanel()
{
    ui::setTwipsHeight(ui_.liste1, TelgebUi::listAboveEntryPanel);
    ui_.bild3->show();
    ui_.tn[0]->setFocus();
}

void Telgeb::storeEntry()
{
    if (state_.buch.isFull()) {
        dialogs_.inform(this, QStringLiteral("Das Telefonbuch ist voll (%1 Einträge). Bitte "
                                             "entfernen Sie zuerst einen Eintrag.")
                                  .arg(book::PhoneBook::capacity));
        return;
    }
    ui_.bild3->hide();
    ui::setTwipsHeight(ui_.liste1, TelgebUi::listAfterStoring);
    const QString name = ui_.tn[0]->text();
    state_.buch.add(name, ui_.tn[1]->text());
    ui_.liste1->insertItem(int(book::sortedPosition(rowTexts(*ui_.liste1), name)), name);
    autosave();
}

void Telgeb::removeEntry()
{
    QListWidgetItem *item = ui_.liste1->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString name = item->text();
    delete ui_.liste1->takeItem(ui_.liste1->row(item));
    state_.buch.remove(name);
    ui_.liste1->clearSelection();
    ui_.liste1->setCurrentItem(nullptr);
    autosave();
}

void Telgeb::clockTick()
{
    const QDateTime now = clock_.now();
    const QString since = store::sinceDateText(state_.monat, now.date());
    if (since != ui_.mona->text()) {
        ui_.mona->setText(since);
        ui_.n4->setAccessibleName(QStringLiteral("Gebühren seit ") + since);
    }
    ui_.n5->setText(format::dateDisplay(now.date()));
    ui_.n5b->setText(format::timeDisplay(now.time(), QLocale()));
    if (state_.gespraech == 1) {
        if (ui_.a12->showsPictureOf(*ui_.a9)) {
            lampeaus(ui_.a12);
            lampean(ui_.a13);
        } else if (ui_.a12->showsPictureOf(*ui_.a8)) {
            lampean(ui_.a12);
            lampeaus(ui_.a13);
        }
    }
    if (state_.zone >= 1 && state_.zone <= 4)
        state_.sek = tariff::sekFuer(now, state_.zone);
    const QString monat = state_.monat;
    // The closed month goes into the months file before its total is cleared.
    if (const auto closing = store::closingMonth(state_.monat, state_.monatgeb, now.date())) {
        keeper_.closeMonth(*closing);
        monthChart_->refresh();
    }
    store::monthCheck(state_.monat, state_.monatgeb, now.date());
    // The first start only settles the month; a new month is worth keeping.
    if (!monat.isEmpty() && state_.monat != monat)
        autosave();
}

void Telgeb::meterTick()
{
    const int units = state_.meter.tick(clock_.elapsedMs(), state_.sek);
    tariff::charge(state_.kosten, state_.monatgeb, state_.preis, units);
    if (state_.meter.countedSecond() || units > 0) {
        ui_.aseku->setText(tariff::countdownText(state_.sek, state_.meter.zaehler()));
        ui_.aseku->adjustSize();
        ui_.aseku->resize(ui_.aseku->width(), ui::tw(240));
        ui_.balken->resize(ui::tw(tariff::barWidthTwips(state_.sek, state_.meter.zaehler())),
                           ui_.balken->height());
    }
    showAmounts();
    // A crash during a long call keeps its start line and the charges so far.
    if (clock_.elapsedMs() - lastAutosaveMs_ >= callSaveIntervalMs)
        autosave();
}

void Telgeb::showAmounts()
{
    ui_.n3->setText(format::amountText(state_.kosten, QLocale()));
    const QString month = format::amountText(state_.monatgeb, QLocale());
    if (month != ui_.n4->text()) {
        ui_.n4->setText(month);
        monthChart_->refresh(); // the current month's bar grows with it
    }
}

void Telgeb::infozeigen()
{
    if (!info_) {
        info_ = new info::InfoWindow;
        connect(info_, &info::InfoWindow::returnToMain, this, [this] {
            show();
            raise();
            activateWindow();
        });
    }
    info_->show();
    info_->raise();
    info_->activateWindow();
}

store::StoredData Telgeb::dataToStore()
{
    state_.notiztext = notebook::toStoredText(ui_.notiz0->text());
    store::StoredData data;
    data.notiztext = state_.notiztext;
    data.buchletzt = state_.buch.buchletzt();
    data.monat = state_.monat;
    data.monatgeb = state_.monatgeb;
    data.buchnamen = state_.buch.buchnamen();
    data.buchnummern = state_.buch.buchnummern();
    return data;
}

void Telgeb::logCall()
{
    store::CallRecord row;
    row.beginn = state_.beginn;
    row.ende = clock_.now();
    row.dauerS = state_.meter.secondsCounted();
    row.zone = state_.zone;
    if (state_.zone == 5) {
        const countries::Land &land = state_.laender.row(state_.land);
        row.land = land.name;
        row.vorwahl = land.vorwahl;
    } else {
        row.name = state_.calledName;
        row.nummer = state_.calledNumber;
    }
    row.einheiten = qRound(state_.kosten / state_.preis);
    row.sekundenJeEinheit = state_.sek;
    row.kostenDm = state_.kosten;
    keeper_.logCall(row);
    monthChart_->refresh();
}

void Telgeb::autosave()
{
    if (ended_)
        return;
    notebookPause_->stop();
    lastAutosaveMs_ = clock_.elapsedMs();
    keeper_.saveLater(dataToStore());
}

void Telgeb::autosaveDone(const QList<store::SaveFailure> &failures)
{
    // No dialog in the middle of work: the next occasion tries again, and only saves that keep
    // failing are told, once.
    if (saveTrouble_.record(failures, clock_.elapsedMs()))
        dialogs_.notify(this, store::autosaveFailureNote(failures));
    emit autosaved(failures);
}

void Telgeb::saveAll()
{
    const store::StoredData data = dataToStore();
    for (auto failures = keeper_.saveNow(data); !failures.isEmpty();
         failures = keeper_.saveNow(data)) {
        if (dialogs_.saveFailed(this, store::failureReport(failures)) ==
            Dialogs::SaveChoice::discard)
            return;
    }
}

void Telgeb::beenden()
{
    if (ended_)
        return;
    ended_ = true;
    // A running call is ended first, so its cost is logged like every other call's.
    if (state_.gespraech == 1)
        endCall();
    saveAll();
    ui_.zeit1->stop();
    ui_.zeit2->stop();
    if (info_)
        info_->close();
    emit finished();
    close();
}

bool Telgeb::focusNextPrevChild(bool next)
{
    // Qt asks for the next control both for Tab and when the control with the focus is hidden.
    const QWidget *current = focusWidget();
    const bool hiddenView = current && !current->isVisible() &&
                            ui_.focusAfterHiding.contains(const_cast<QWidget *>(current));
    QWidget *target = hiddenView
                          ? ui::nextInChain(ui_.focusAfterHiding, current, true, ui::Reach::shown)
                          : ui::nextInChain(ui_.tabOrder, current, next);
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Telgeb::closeEvent(QCloseEvent *event)
{
    beenden();
    event->accept();
}
