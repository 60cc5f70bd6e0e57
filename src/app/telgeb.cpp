#include "app/telgeb.h"

#include "account/monthbar.h"
#include "app/clock.h"
#include "app/dialogs.h"
#include "book/notebook.h"
#include "book/phonebookmodel.h"
#include "call/calllog.h"
#include "format/regional.h"
#include "info/infowindow.h"
#include "overview/calloverview.h"
#include "overview/openers.h"
#include "planner/planner.h"
#include "store/fileerror.h"
#include "store/monthaccount.h"
#include "tariff/unitlength.h"
#include "ui/announcer.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTimer>

#include <algorithm>

namespace {

// A key that puts text into an editor, as opposed to one that moves the focus or the caret.
bool typesText(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return !event.text().isEmpty() && event.text().at(0).isPrint();
    }
}

QString entryName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("ohne Namen") : name;
}

} // namespace

Telgeb::Telgeb(const Clock &clock, Dialogs &dialogs, const QString &dataDirectory, QWidget *parent)
    : QWidget(parent), clock_(clock), dialogs_(dialogs), archive_(dataDirectory),
      notebookPause_(new QTimer(this))
{
    ui_.setupUi(this);
    buch_ = new book::PhoneBookModel(state_.buch, this);
    ui_.liste1->setModel(new book::SortedNames(buch_, this));
    ui::placeCentredWhenShown(this, ui::formWidth, ui::formHeight);
    notebookPause_->setObjectName(QStringLiteral("notebookPause"));
    notebookPause_->setSingleShot(true);
    notebookPause_->setInterval(notebookPauseMs);
    connectControls();
    ui_.zeit1->start();
    startUp(archive_.load());
    monthChart_ = widgets::installMonthChart(ui_.n4, ui_.mona, [this] {
        return account::chartMonths(archive_.months(), state_.monatgeb, clock_.now().date());
    });
    connectOverview();
    planner_ = new planner::Planner(
        this, {[this] { return clock_.now(); },
               [this] {
                   return planner::Tariff{state_.zone, state_.land};
               },
               {ui_.button(1), ui_.button(2), ui_.button(3), ui_.button(4), ui_.button(5)},
               ui_.ausl,
               monthChart_});
    connect(planner_, &planner::Planner::limitReached, this, [this](const QString &notice) {
        dialogs_.notify(this, notice);
        ui_.announcer->say(notice);
    });
    // Should the process be ended by exit() (the display connection broke), the state as it
    // stands then is written before it goes.
    archive_.keepAtExit([this] { return dataToStore(); });
    if (const QStringList unreadable = archive_.unreadable(); !unreadable.isEmpty())
        dialogs_.inform(this, store::unreadableReport(unreadable));
}

Telgeb::~Telgeb()
{
    archive_.keepAtExit({});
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
    for (auto signal : {&QListWidget::itemClicked, &QListWidget::itemActivated})
        connect(ui_.ausl, signal, this,
                [this](QListWidgetItem *item) { countryChosen(ui_.ausl->row(item)); });
    for (auto signal : {&QListView::clicked, &QListView::activated})
        connect(ui_.liste1, signal, this,
                [this](const QModelIndex &row) { bookRowClicked(row.row()); });
    connect(ui_.anzeige3, &ui::Picture::clicked, this, &Telgeb::logoClicked);
    connect(ui_.zeit1, &QTimer::timeout, this, &Telgeb::clockTick);
    connect(ui_.zeit2, &QTimer::timeout, this, &Telgeb::meterTick);
    // Typing, pasting and the log lines change the notebook; setting its text does not.
    connect(ui_.notiz0, &widgets::NotebookView::edited, this, &Telgeb::notebookEdited);
    connect(notebookPause_, &QTimer::timeout, this, &Telgeb::autosave);
    connect(&archive_, &store::Archive::failuresChanged, this, &Telgeb::autosaveDone);
    // The keys desktop users try first.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this, this, &Telgeb::beenden);
    new QShortcut(QKeySequence(Qt::Key_F1), this, this, &Telgeb::infozeigen);
    ui_.notiz0->installEventFilter(this);
    // Where-am-I on the call button tells the call, read at the moment it is asked.
    ui_.button(8)->setDescriber([this] { return callDescription(); });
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
    buch_->reset(book::PhoneBook(stored.buchnamen, stored.buchnummern));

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
    ui_.notiz0->setText(book::toEditorText(book::preparedNotebook(state_.notiztext)));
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

    QString told;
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
        ui_.notiz0->append(call::startLine(state_.beginn, QLocale()) + u'\n');
        // A crash in the call's first minute keeps its start line and first unit.
        autosave();
        told = QStringLiteral("Gespräch begonnen, ") +
               format::timeDisplay(state_.beginn.time(), QLocale()) + QStringLiteral(" Uhr");
    } else {
        endCall();
        told = QStringLiteral("Gespräch beendet, ") + format::amountText(state_.kosten, QLocale());
    }
    showNotebookWithCaretAtEnd();
    // Told last, once the focus has moved, so that nothing cuts it short.
    ui_.announcer->say(told);
}

void Telgeb::endCall()
{
    ui_.button(8)->setCaption(QStringLiteral("Telefonieren"));
    ui_.rahm->hide();
    ui_.notiz0->append(call::endLine(clock_.now(), state_.kosten, QLocale()) + u"\n\n");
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
    ui_.announcer->say(land.name + QStringLiteral(" gewählt, Vorwahl ") + land.vorwahl);
}

void Telgeb::bookRowClicked(int row)
{
    const QModelIndex shown = ui_.liste1->model()->index(row, 0);
    if (!shown.isValid())
        return;
    if (const auto nummer = state_.buch.lookup(shown.data().toString())) {
        ui_.n2->setText(*nummer);
        state_.lookedUpName = shown.data().toString();
        ui_.announcer->say(nummer->isEmpty() ? QStringLiteral("Keine Nummer")
                                             : QStringLiteral("Nummer ") + *nummer);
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
    buch_->add(name, ui_.tn[1]->text());
    // The focus on the new entry, chosen, so Enter shows its number; a second Space then
    // removes nothing unasked.
    const auto *sorted = static_cast<const QSortFilterProxyModel *>(ui_.liste1->model());
    ui_.liste1->setCurrentIndex(sorted->mapFromSource(buch_->index(state_.buch.buchletzt(), 0)));
    ui_.liste1->setFocus();
    autosave();
    ui_.announcer->say(QStringLiteral("Eintrag ") + entryName(name) +
                       QStringLiteral(" gespeichert"));
}

void Telgeb::removeEntry()
{
    const QModelIndex selected = ui_.liste1->currentIndex();
    if (!selected.isValid() || !ui_.liste1->selectionModel()->isSelected(selected))
        return;
    const QString name = selected.data().toString();
    // The book decides which of several equal names goes; the list follows it.
    buch_->remove(name);
    ui_.liste1->clearSelection();
    ui_.liste1->setCurrentIndex({});
    autosave();
    ui_.announcer->say(QStringLiteral("Eintrag ") + entryName(name) + QStringLiteral(" entfernt"));
}

void Telgeb::clockTick()
{
    const QDateTime now = clock_.now();
    const QString since = store::sinceDateText(state_.monat, now.date());
    if (since != ui_.mona->text())
        ui_.mona->setText(since);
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
    const auto closing = store::closingMonth(state_.monat, state_.monatgeb, now.date());
    if (closing) {
        archive_.closeMonth(*closing);
        monthChart_->refresh();
    }
    store::monthCheck(state_.monat, state_.monatgeb, now.date());
    // The overview counts the month's calls itself and shows the new month's total beside it.
    if (closing && overview_)
        overview_->addMonth({closing->year, closing->month, closing->monatgeb, 0});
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
    // Formatted only when they change: once a unit, not on every tick.
    const QLocale locale;
    if (shownKosten_.update(state_.kosten, locale))
        ui_.n3->setText(shownKosten_.text());
    const bool monatChanged = state_.monat != toldMonat_;
    if (shownMonatgeb_.update(state_.monatgeb, locale) || monatChanged) {
        if (shownMonatgeb_.text() != ui_.n4->text()) {
            ui_.n4->setText(shownMonatgeb_.text());
            monthChart_->refresh(); // the current month's bar grows with it
        }
        toldMonat_ = state_.monat;
        planner_->monthCharges(state_.monatgeb, state_.monat, clock_.now().date());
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
    store::StoredData data;
    // A shared copy: the archive converts it on its own thread.
    data.notebook = ui_.notiz0->notebook();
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
    archive_.logCall(row);
    monthChart_->refresh();
    if (overview_)
        overview_->addCall(row);
}

void Telgeb::notebookEdited()
{
    // Each change restarts the pause, but steady typing is kept no later than the longest wait.
    const qint64 now = clock_.elapsedMs();
    if (!firstUnsavedEditMs_)
        firstUnsavedEditMs_ = now;
    const qint64 left = notebookLongestWaitMs - (now - *firstUnsavedEditMs_);
    if (left <= 0) {
        autosave();
        return;
    }
    notebookPause_->start(int(std::min<qint64>(notebookPauseMs, left)));
}

void Telgeb::autosave()
{
    if (ended_)
        return;
    notebookPause_->stop();
    firstUnsavedEditMs_.reset();
    lastAutosaveMs_ = clock_.elapsedMs();
    archive_.keep(dataToStore());
}

void Telgeb::autosaveDone(const QList<store::SaveFailure> &failures)
{
    // No dialog in the middle of work: the next occasion tries again, and only saves that keep
    // failing are told, once.
    if (saveTrouble_.record(failures, clock_.elapsedMs()))
        dialogs_.notify(this, store::autosaveFailureNote(failures));
    emit autosaved(failures);
}

void Telgeb::saveAll(const std::function<bool()> &mayAsk)
{
    notebookPause_->stop();
    firstUnsavedEditMs_.reset();
    const store::StoredData data = dataToStore();
    for (auto failures = archive_.save(data); !failures.isEmpty(); failures = archive_.save(data)) {
        if (!mayAsk() || dialogs_.saveFailed(this, store::failureReport(failures)) ==
                             Dialogs::SaveChoice::discard)
            return;
    }
}

void Telgeb::commitData(const std::function<bool()> &mayAsk)
{
    if (ended_)
        return;
    saveAll(mayAsk);
    lastAutosaveMs_ = clock_.elapsedMs();
}

void Telgeb::beenden()
{
    if (ended_)
        return;
    ended_ = true;
    // A running call is ended first, so its cost is logged like every other call's.
    if (state_.gespraech == 1)
        endCall();
    saveAll([] { return true; });
    ui_.zeit1->stop();
    ui_.zeit2->stop();
    if (info_)
        info_->close();
    emit finished();
    close();
}

QString Telgeb::callDescription() const
{
    const QLocale locale;
    QStringList parts;
    if (state_.gespraech == 1)
        parts << QStringLiteral("Gespräch läuft seit ") +
                     format::timeDisplay(state_.beginn.time(), locale) + QStringLiteral(" Uhr")
              << format::amountText(state_.kosten, locale)
              << tariff::countdownText(state_.sek, state_.meter.zaehler());
    else if (state_.beginn.isValid())
        parts << QStringLiteral("Letztes Gespräch ") + format::amountText(state_.kosten, locale);
    if (!ui_.n2->text().isEmpty())
        parts << QStringLiteral("Nummer ") + ui_.n2->text();
    parts << QStringLiteral("Gebühren seit ") + ui_.mona->text() + QStringLiteral(": ") +
                 format::amountText(state_.monatgeb, locale);
    return parts.join(QStringLiteral(", "));
}

bool Telgeb::eventFilter(QObject *watched, QEvent *event)
{
    // Typing into the notebook that the welcome text covers shows the notebook first, as
    // "Notizen" does, so what is typed is seen.
    if (watched == ui_.notiz0 && event->type() == QEvent::KeyPress && ui_.notiz2->isVisible() &&
        typesText(*static_cast<QKeyEvent *>(event)))
        notizenPressed();
    return QWidget::eventFilter(watched, event);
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

void Telgeb::connectOverview()
{
    new overview::Openers(this, {ui_.n4, ui_.mona}, [this] { openOverview(); });
    monthChart_->setFootnote(overview::openingHint());
}

void Telgeb::openOverview()
{
    if (!overview_) {
        // The window counts the calls of a closed month itself; the rows are read once here.
        overview_ = new overview::CallOverview(
            archive_.calls(), archive_.months(),
            [this] {
                return overview::RunningMonth{clock_.now().date(), state_.monatgeb};
            },
            this);
        connect(this, &Telgeb::finished, overview_, &QWidget::close);
    }
    overview_->show();
    overview_->raise();
    overview_->activateWindow();
}
