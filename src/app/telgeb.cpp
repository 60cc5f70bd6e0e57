#include "app/telgeb.h"

#include "account/monthaccount.h"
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

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTimer>

#include <algorithm>
#include <cstdio>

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
    ui_.liste1->setModel(new book::SortedNames(session_.bookModel(), this));
    ui::placeCentredWhenShown(this, ui::formWidth, ui::formHeight);
    notebookPause_->setObjectName(QStringLiteral("notebookPause"));
    notebookPause_->setSingleShot(true);
    notebookPause_->setInterval(int(call::SavePolicy::notebookPauseMs));
    connectControls();
    ui_.zeit1->start();
    startUp(archive_.load());
    monthChart_ = widgets::installMonthChart(ui_.n4, ui_.mona, [this] {
        return account::chartMonths(archive_.months(), session_.monatgeb(), clock_.now().date());
    });
    // The chart's months are the archive's: it follows what the archive has taken in.
    connect(&archive_, &store::Archive::callLogged, monthChart_,
            &widgets::MonthChartHover::refresh);
    connect(&archive_, &store::Archive::monthClosed, monthChart_,
            &widgets::MonthChartHover::refresh);
    connectOverview();
    planner_ = new planner::Planner(
        this, {[this] { return clock_.now(); },
               [this] {
                   return planner::Tariff{session_.zone(), session_.land()};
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
    if (const QString note = store::takeNote(archive_.directory()); !note.isEmpty())
        dialogs_.inform(this, note);
}

Telgeb::~Telgeb()
{
    archive_.keepAtExit({});
    if (info_)
        delete info_.data();
    if (exitWriting_) {
        // The notebook's editor, the largest part of the window by far, is taken apart while
        // the archive writes; the process ends only once the save is done.
        delete std::exchange(ui_.notiz0, nullptr);
        reportUnsaved(archive_.exitSaveFailures());
    }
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
    // What the session ends and closes goes into the call list and the months file.
    connect(&session_, &call::Session::callEnded, &archive_, &store::Archive::logCall);
    connect(&session_, &call::Session::monthClosed, &archive_, &store::Archive::closeMonth);
    // Every change goes to the save policy, which says when it is written. Typing, pasting and
    // the log lines change the notebook; setting its text does not.
    connect(&session_, &call::Session::modified, this, [this](call::Change change) {
        follow(savePolicy_.changed(change, clock_.elapsedMs()));
    });
    connect(ui_.notiz0, &widgets::NotebookView::edited, this, [this] {
        follow(savePolicy_.changed(call::Change::notebookEdited, clock_.elapsedMs()));
    });
    // The stored form of the notebook as found is made while the user works, not at the save.
    connect(ui_.notiz0, &widgets::NotebookView::textSet, this,
            [this] { archive_.prepare(ui_.notiz0->notebook()); });
    connect(notebookPause_, &QTimer::timeout, this,
            [this] { follow(savePolicy_.pauseOver(clock_.elapsedMs())); });
    connect(&archive_, &store::Archive::failuresChanged, this, &Telgeb::autosaveDone);
    // The keys desktop users try first, in every window of the program.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this, this, &Telgeb::beenden,
                  Qt::ApplicationShortcut);
    new QShortcut(QKeySequence(Qt::Key_F1), this, this, &Telgeb::infozeigen,
                  Qt::ApplicationShortcut);
    // Delete on the phone book's list removes the chosen entry, as "entfernen" does.
    new QShortcut(QKeySequence(QKeySequence::Delete), ui_.liste1, this, &Telgeb::removeEntry,
                  Qt::WidgetShortcut);
    ui_.notiz0->installEventFilter(this);
    // Where-am-I on the call button tells the call, read at the moment it is asked.
    ui_.button(8)->setDescriber([this] { return callDescription(); });
}

void Telgeb::startUp(const store::StoredData &stored)
{
    ui_.copySharedPictures();
    lampean(ui_.modeLamp(1));
    session_.restore(stored, clock_.now());
    ui_.n3->setText(format::amountText(session_.kosten(), QLocale()));
    ui_.n4->setText(format::amountText(session_.monatgeb(), QLocale()));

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
    ui_.notiz0->setText(book::toEditorText(book::preparedNotebook(stored.notiztext)));
    ui_.notiz0->setFocus();

    ui_.ausl->addItems(session_.laender().names());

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
    if (!session_.chooseZone(n)) {
        ui_.announcer->say(QStringLiteral("Während eines Gesprächs nicht möglich"));
        return;
    }
    ui_.notiz2->hide();
    lampean(ui_.modeLamp(n));
    for (int i = 1; i <= 5; ++i)
        if (i != n)
            lampeaus(ui_.modeLamp(i));
}

void Telgeb::auslandPressed()
{
    ui_.ausl->show();
    ui_.notiz2->hide();
    ui::setTwipsHeight(ui_.liste1, TelgebUi::viewHeight);
    lightOnly(5, {2, 3, 4, 1, 6, 7});
    session_.chooseAusland();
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
    if (!session_.gespraech()) {
        ui_.button(8)->setCaption(QStringLiteral("Auflegen"));
        ui_.zeit2->start();
        const QDateTime beginn = clock_.now();
        ui_.rahm->show();
        // The start line before the session says the call began, so that the save it causes
        // holds the line.
        ui_.notiz0->append(call::startLine(beginn, QLocale()) + u'\n');
        session_.start(beginn, clock_.elapsedMs());
        told = QStringLiteral("Gespräch begonnen, ") +
               format::timeDisplay(beginn.time(), QLocale()) + QStringLiteral(" Uhr");
    } else {
        endCall();
        told =
            QStringLiteral("Gespräch beendet, ") + format::amountText(session_.kosten(), QLocale());
    }
    showNotebookWithCaretAtEnd();
    // Told last, once the focus has moved, so that nothing cuts it short.
    ui_.announcer->say(told);
}

void Telgeb::endCall()
{
    ui_.button(8)->setCaption(QStringLiteral("Telefonieren"));
    ui_.rahm->hide();
    const QDateTime ende = clock_.now();
    ui_.notiz0->append(call::endLine(ende, session_.kosten(), QLocale()) + u"\n\n");
    ui_.zeit2->stop();
    session_.end(ende);
}

void Telgeb::logoClicked()
{
    ui_.notiz2->show();
}

void Telgeb::countryChosen(int row)
{
    const countries::Land &land = session_.chooseCountry(row, clock_.now());
    ui_.n2->setText(session_.display());
    ui_.announcer->say(land.name + QStringLiteral(" gewählt, Vorwahl ") + land.vorwahl);
}

void Telgeb::bookRowClicked(int row)
{
    const QModelIndex shown = ui_.liste1->model()->index(row, 0);
    if (!shown.isValid())
        return;
    if (const auto nummer = session_.showEntry(shown.data().toString())) {
        ui_.n2->setText(session_.display());
        ui_.announcer->say(nummer->isEmpty() ? QStringLiteral("Keine Nummer")
                                             : QStringLiteral("Nummer ") + *nummer);
    }
}

void Telgeb::openEntryPanel()
{
    ui::setTwipsHeight(ui_.liste1, TelgebUi::listAboveEntryPanel);
    ui_.bild3->show();
    ui_.tn[0]->setFocus();
    // As when Tab reaches it: typing replaces the name kept from the last entry.
    ui_.tn[0]->selectAll();
}

void Telgeb::storeEntry()
{
    if (session_.buch().isFull()) {
        dialogs_.inform(this, QStringLiteral("Das Telefonbuch ist voll (%1 Einträge). Bitte "
                                             "entfernen Sie zuerst einen Eintrag.")
                                  .arg(book::PhoneBook::capacity));
        return;
    }
    ui_.bild3->hide();
    ui::setTwipsHeight(ui_.liste1, TelgebUi::listAfterStoring);
    const QString name = ui_.tn[0]->text();
    session_.storeEntry(name, ui_.tn[1]->text());
    // The focus on the new entry, chosen, so Enter shows its number; a second Space then
    // removes nothing unasked.
    const auto *sorted = static_cast<const QSortFilterProxyModel *>(ui_.liste1->model());
    ui_.liste1->setCurrentIndex(
        sorted->mapFromSource(session_.bookModel()->index(session_.buch().buchletzt(), 0)));
    ui_.liste1->setFocus();
    ui_.announcer->say(QStringLiteral("Eintrag ") + entryName(name) +
                       QStringLiteral(" gespeichert"));
}

void Telgeb::removeEntry()
{
    const QModelIndex selected = ui_.liste1->currentIndex();
    if (!selected.isValid() || !ui_.liste1->selectionModel()->isSelected(selected))
        return;
    const QString name = selected.data().toString();
    // Cleared before the row goes: the list would make the next row current, and Qt tells a
    // current row to a screen reader as the focus, even where the focus is on the button.
    ui_.liste1->clearSelection();
    ui_.liste1->setCurrentIndex({});
    // The book decides which of several equal names goes; the list follows it.
    session_.removeEntry(name);
    ui_.announcer->say(QStringLiteral("Eintrag ") + entryName(name) + QStringLiteral(" entfernt"));
}

void Telgeb::clockTick()
{
    const QDateTime now = clock_.now();
    const QDate today = now.date();
    // The texts are made again only when what they show changed: four ticks a second, a new
    // minute once a minute.
    if (today != shownDate_ || session_.monat() != shownSinceMonat_) {
        const QString since = account::sinceDateText(session_.monat(), today);
        if (since != ui_.mona->text())
            ui_.mona->setText(since);
        shownSinceMonat_ = session_.monat();
    }
    if (today != shownDate_) {
        ui_.n5->setText(format::dateDisplay(today));
        shownDate_ = today;
    }
    const QLocale locale;
    const int minute = now.time().hour() * 60 + now.time().minute();
    if (minute != shownMinute_ || locale != shownLocale_) {
        ui_.n5b->setText(format::timeDisplay(now.time(), locale));
        shownMinute_ = minute;
        shownLocale_ = locale;
    }
    if (session_.gespraech()) {
        if (ui_.a12->showsPictureOf(*ui_.a9)) {
            lampeaus(ui_.a12);
            lampean(ui_.a13);
        } else if (ui_.a12->showsPictureOf(*ui_.a8)) {
            lampean(ui_.a12);
            lampeaus(ui_.a13);
        }
    }
    session_.clockTick(now);
    session_.advanceTo(now.date());
}

void Telgeb::meterTick()
{
    const int units = session_.tick(clock_.elapsedMs());
    const tariff::Meter &meter = session_.meter();
    if (meter.countedSecond() || units > 0) {
        const QString countdownText = tariff::countdownText(session_.sek(), meter.zaehler());
        ui_.aseku->setText(countdownText);
        // The width of its text at its own height. A resize, even to the same size, makes Qt
        // gather the window's opaque controls again, so only a new size is set.
        const QSize countdown(countdownWidth(countdownText), ui::tw(240));
        if (countdown != ui_.aseku->size())
            ui_.aseku->resize(countdown);
        const QSize bar(ui::tw(tariff::barWidthTwips(session_.sek(), meter.zaehler())),
                        ui_.balken->height());
        if (bar != ui_.balken->size())
            ui_.balken->resize(bar);
    }
    showAmounts();
}

int Telgeb::countdownWidth(const QString &text)
{
    // Measuring a text lays it out anew, most of a metering tick's work; a call shows the same
    // texts unit after unit, so each is measured once in the font it is shown in.
    if (ui_.aseku->font() != countdownFont_) {
        countdownWidths_.clear();
        countdownFont_ = ui_.aseku->font();
    }
    auto width = countdownWidths_.constFind(text);
    if (width == countdownWidths_.cend())
        width = countdownWidths_.insert(text, ui_.aseku->sizeHint().width());
    return *width;
}

void Telgeb::showAmounts()
{
    // Formatted only when they change: once a unit, not on every tick.
    const QLocale locale;
    if (shownKosten_.update(session_.kosten(), locale))
        ui_.n3->setText(shownKosten_.text());
    const bool monatChanged = session_.monat() != toldMonat_;
    if (shownMonatgeb_.update(session_.monatgeb(), locale) || monatChanged) {
        if (shownMonatgeb_.text() != ui_.n4->text()) {
            ui_.n4->setText(shownMonatgeb_.text());
            monthChart_->refresh(); // the current month's bar grows with it
        }
        toldMonat_ = session_.monat();
        planner_->monthCharges(session_.monatgeb(), session_.monat(), clock_.now().date());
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

store::StoredData Telgeb::dataToStore() const
{
    store::StoredData data = session_.snapshot(QString());
    // A shared copy: the archive converts it on its own thread.
    data.notebook = ui_.notiz0->notebook();
    return data;
}

QList<store::SaveFailure> Telgeb::follow(call::SavePolicy::Step step,
                                         const std::function<bool()> &mayAsk)
{
    using Action = call::SavePolicy::Step::Action;
    switch (step.action) {
    case Action::nothing:
        return {};
    case Action::wait:
        notebookPause_->start(int(step.waitMs));
        return {};
    case Action::keep:
        notebookPause_->stop();
        archive_.keep(dataToStore());
        return {};
    case Action::saveAndWait:
        return saveAll(mayAsk);
    }
    return {};
}

void Telgeb::autosave()
{
    follow(savePolicy_.occasion(call::SavePolicy::Occasion::asked, clock_.elapsedMs()));
}

void Telgeb::autosaveDone(const QList<store::SaveFailure> &failures)
{
    // No dialog in the middle of work: the next occasion tries again, and only saves that keep
    // failing are told, once.
    if (saveTrouble_.record(failures, clock_.elapsedMs()))
        dialogs_.notify(this, store::autosaveFailureNote(failures));
    emit autosaved(failures);
}

QList<store::SaveFailure> Telgeb::saveAll(const std::function<bool()> &mayAsk)
{
    notebookPause_->stop();
    const store::StoredData data = dataToStore();
    QList<store::SaveFailure> failures = archive_.save(data);
    // A termination signal, also one that comes while the question is shown, never waits for
    // an answer nobody may give.
    while (!failures.isEmpty() && !terminating_ && mayAsk() &&
           dialogs_.saveFailed(this, store::failureReport(failures)) ==
               Dialogs::SaveChoice::retry &&
           !terminating_)
        failures = archive_.save(data);
    return failures;
}

void Telgeb::commitData(const std::function<bool()> &mayAsk)
{
    follow(savePolicy_.occasion(call::SavePolicy::Occasion::sessionEnd, clock_.elapsedMs()),
           mayAsk);
}

void Telgeb::beenden()
{
    if (savePolicy_.ended())
        return;
    const call::SavePolicy::Step last =
        savePolicy_.occasion(call::SavePolicy::Occasion::programEnd, clock_.elapsedMs());
    // A running call is ended first, so its cost is logged like every other call's; the last
    // save holds it.
    if (session_.gespraech())
        endCall();
    if (terminating_ && last.action == call::SavePolicy::Step::Action::saveAndWait) {
        // Nothing is asked: the window goes while the archive writes (see the destructor).
        notebookPause_->stop();
        archive_.beginExitSave(dataToStore());
        exitWriting_ = true;
    } else {
        const QList<store::SaveFailure> failures = follow(last);
        if (terminating_)
            reportUnsaved(failures);
    }
    ui_.zeit1->stop();
    ui_.zeit2->stop();
    if (info_)
        info_->close();
    emit finished();
    close();
}

void Telgeb::reportUnsaved(const QList<store::SaveFailure> &failures)
{
    if (failures.isEmpty())
        return;
    const QString report = store::terminationReport(failures);
    std::fprintf(stderr, "%s\n", report.toLocal8Bit().constData());
    store::leaveNote(archive_.directory(), report);
}

void Telgeb::terminate()
{
    terminating_ = true;
    // Asked already, by "Beenden": the question goes, and that end reports what is not saved.
    // done(), not close(): a question without a cancel button ignores being closed.
    if (savePolicy_.ended()) {
        if (auto *question = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            question->done(QDialog::Rejected);
        return;
    }
    beenden();
}

QString Telgeb::callDescription() const
{
    const QLocale locale;
    QStringList parts;
    if (session_.gespraech())
        parts << QStringLiteral("Gespräch läuft seit ") +
                     format::timeDisplay(session_.beginn().time(), locale) + QStringLiteral(" Uhr")
              << format::amountText(session_.kosten(), locale)
              << tariff::countdownText(session_.sek(), session_.meter().zaehler());
    else if (session_.beginn().isValid())
        parts << QStringLiteral("Letztes Gespräch ") +
                     format::amountText(session_.kosten(), locale);
    if (!ui_.n2->text().isEmpty())
        parts << shownNumberDescription();
    parts << QStringLiteral("Gebühren seit ") + ui_.mona->text() + QStringLiteral(": ") +
                 format::amountText(session_.monatgeb(), locale);
    return parts.join(QStringLiteral(", "));
}

QString Telgeb::shownNumberDescription() const
{
    // A country's prefix is no number to call: it is told as the prefix of its country.
    const QString shown = ui_.n2->text();
    const countries::Land &land = session_.laender().row(session_.land());
    if (session_.land() > 0 && land.vorwahl == shown)
        return QStringLiteral("Vorwahl ") + shown + QStringLiteral(", ") + land.name;
    return QStringLiteral("Nummer ") + shown;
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
        // The window opens at once; the archive's thread reads the rows and hands them over.
        overview_ = new overview::CallOverview(
            {}, archive_.months(), [this] { return clock_.now().date(); }, this);
        overview_->setListPath(QDir(archive_.directory()).filePath(store::CallList::fileName));
        connect(this, &Telgeb::finished, overview_, &QWidget::close);
        connect(&archive_, &store::Archive::callsRead, overview_,
                &overview::CallOverview::addCalls);
        connect(&archive_, &store::Archive::callLogged, overview_,
                &overview::CallOverview::addCall);
        connect(&archive_, &store::Archive::monthClosed, overview_,
                &overview::CallOverview::addMonth);
        overview_->beginReading(archive_.requestCalls());
    }
    overview_->show();
    overview_->raise();
    overview_->activateWindow();
}
