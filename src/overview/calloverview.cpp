/*
 * Runs the call overview window, where a month, a span of days or a partner is chosen and the
 * bars, table, sums and notes follow. The month filter holds the current selection; choices made
 * in the controls end in chooseSelection, which sets the filter first and then redraws the
 * controls and the sums from it. Calls arrive with the constructor, in chunks between beginReading
 * and the last addCalls, or singly through addCall, and are added to the model and to the amounts
 * per month together. Printing and saving build a fresh statement from what the window holds at
 * that moment.
 */
#include "overview/calloverview.h"

#include "overview/calltable.h"
#include "overview/monthbars.h"
#include "ui/announcer.h"
#include "ui/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <climits>
#include <utility>

namespace overview {

namespace {

// A row of the sums: its title, then the figures. Each cell says its figure with its unit, so a
// reader reading the row cell by cell hears it once: "Fern, 2 Anrufe, 13 Einheiten, …".
QList<QStandardItem *> sumRow(const QString &title, const account::Sum &sum)
{
    QList<QStandardItem *> row{new QStandardItem(title)};
    const QStringList texts = sumTexts(sum);
    // Runs in step with the texts: sumTexts must give exactly four, in the order calls, units,
    // minutes, DM, or the loop below pairs a figure with the wrong words or reads past the end.
    const QStringList spoken{
        counted(sum.anrufe, QStringLiteral("Anruf"), QStringLiteral("Anrufe")),
        counted(sum.einheiten, QStringLiteral("Einheit"), QStringLiteral("Einheiten")),
        texts.at(2) + QStringLiteral(" Minuten"), texts.at(3) + QStringLiteral(" DM")};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto *item = new QStandardItem(texts.at(i));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setData(spoken.at(i), Qt::AccessibleTextRole);
        row.append(item);
    }
    for (QStandardItem *item : row)
        item->setEditable(false);
    return row;
}

// A heading fills only the first column and carries no partnerRole, so activating it does nothing.
QStandardItem *groupRow(const QString &title)
{
    auto *item = new QStandardItem(title);
    item->setEditable(false);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    return item;
}

constexpr int partnerRole = Qt::UserRole + 1; // the index into partnerRows_

QString sortText(int column, Qt::SortOrder order)
{
    return CallTableModel::columnTitle(column) + (order == Qt::AscendingOrder
                                                      ? QStringLiteral(", aufsteigend")
                                                      : QStringLiteral(", absteigend"));
}

} // namespace

// An empty path means the user cancelled.
QString SystemStatementDialogs::pdfFileName(QWidget *parent, const QString &suggested)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Als PDF speichern"), suggested,
                                        QStringLiteral("PDF-Dateien (*.pdf)"));
}

// The dialog writes the user's choices into the printer passed in, which the caller then prints
// on. False means cancelled.
bool SystemStatementDialogs::setUpPrinter(QWidget *parent, QPrinter &printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    return dialog.exec() == QDialog::Accepted;
}

void SystemStatementDialogs::inform(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QStringLiteral("Gesprächsübersicht"), text);
}

CallOverview::CallOverview(QList<store::CallRecord> calls, const QList<store::MonthTotal> &closed,
                           Today today, QWidget *parent)
    : QWidget(parent, Qt::Window), today_(std::move(today)), closed_(closed),
      dialogs_(std::make_unique<SystemStatementDialogs>()),
      model_(new CallTableModel(std::move(calls), this)), filter_(new MonthFilter(this)),
      sumsModel_(new QStandardItemModel(this))
{
    installMonthBarsAccessibility();
    setObjectName(QStringLiteral("gespraechsuebersicht"));
    setWindowTitle(QStringLiteral("Gesprächsübersicht"));
    // Closing destroys the window, so a plain pointer to it is no longer valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The month first: the view then sorts and lays out its calls, not those of every month.
    const format::Month current = format::Month::of(today_());
    filter_->setMonth(current);
    filter_->setSourceModel(model_);
    ui_.setupUi(this);
    ui_.table->setModel(filter_);
    ui_.sizeColumns(this, true);
    // The viewport is watched and not the table, because its width is what the columns share,
    // without frame and scroll bar.
    ui_.table->viewport()->installEventFilter(this);
    ui_.sums->installEventFilter(this);
    ui_.sums->setModel(sumsModel_);
    connectControls();
    // The amounts must be there before refreshMonths makes the bars from them, and the list of
    // months before chooseMonth looks its month up in it.
    account::addToMonths(monthAmounts_, model_->calls());
    refreshMonths();
    chooseMonth(current);
    // Comes after connectControls, so that a changed sort indicator reaches sortShown and the sort
    // chooser shows the order too.
    ui_.table->sortByColumn(CallTableModel::datum, Qt::AscendingOrder);
}

CallOverview::~CallOverview() = default;

void CallOverview::connectControls()
{
    connect(ui_.bars, &MonthBars::monthChosen, this, [this](int index) {
        // Bars run from oldest to newest, months_ the other way: with 12 months, bar 0 is
        // months_[11] and bar 11 is months_[0].
        if (index >= 0 && index < months_.size())
            chooseMonth(months_.at(months_.size() - 1 - index));
    });
    // The entries are the months, then the one for all calls, then the span: with 12 months 0 to
    // 11, 12 and 13. The signal comes only from the user's choice, not from setCurrentIndex, so
    // showChoice can set the entry without coming back here.
    connect(ui_.chooser, &QComboBox::activated, this, [this](int index) {
        if (index < months_.size())
            chooseMonth(months_.at(index));
        else if (index == months_.size())
            chooseMonth(std::nullopt);
        else
            chooseSpan();
        // Read after the choice, which has already brought summary_ up to date.
        const account::Sum &total = summary_.total;
        ui_.announcer->say(selectionTitle(selection()) + QStringLiteral(" gewählt: ") +
                           sumSentence(total));
    });
    const auto spanEdited = [this] {
        // The date fields count only while a span is chosen.
        if (!spanChosen_)
            return;
        account::Selection chosen = selection();
        // The dates may be entered in either order: from the 20th to the 5th selects the 5th to
        // the 20th, while the fields keep what was typed. The partner stays, as chosen starts from
        // the present selection.
        chosen.from = std::min(ui_.from->date(), ui_.to->date());
        chosen.to = std::max(ui_.from->date(), ui_.to->date());
        chooseSelection(chosen);
    };
    connect(ui_.from, &QDateEdit::dateChanged, this, spanEdited);
    connect(ui_.to, &QDateEdit::dateChanged, this, spanEdited);
    connect(ui_.allPartners, &QPushButton::clicked, this, [this] {
        account::Selection all = selection();
        // Only the partner is dropped; the chosen days stay.
        all.partner.reset();
        chooseSelection(all);
        ui_.announcer->say(QStringLiteral("Alle Gesprächspartner: ") + sumSentence(summary_.total));
    });
    connect(ui_.sums, &QTreeView::activated, this, &CallOverview::partnerActivated);
    connect(ui_.sortChooser, &QComboBox::activated, this, &CallOverview::sortChosen);
    connect(ui_.table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &CallOverview::sortShown);
    connect(ui_.print, &QPushButton::clicked, this, &CallOverview::printStatement);
    connect(ui_.pdf, &QPushButton::clicked, this, &CallOverview::savePdf);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

account::MonthChoice CallOverview::month() const
{
    return filter_->selection().month();
}

const account::Selection &CallOverview::selection() const
{
    return filter_->selection();
}

void CallOverview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only now has the strip its width: the chosen month is scrolled into view.
    scrollToChosen();
}

// Watches the sums for focus and the table's viewport for a new width. Events are passed on to the
// base class, so the watched widgets still handle them.
bool CallOverview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_.sums && event->type() == QEvent::FocusIn) {
        // The row made current once the view has the focus: a reader hears the total first.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only focus gained by keyboard moves to the total; a mouse click must keep the row it
        // hit.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The call is queued until the view has handled its focus event, and by then
                    // the focus may have moved on.
                    if (!ui_.sums->hasFocus())
                        return;
                    // Cleared first, so that making the total current is a change even when it was
                    // current already.
                    ui_.sums->setCurrentIndex({});
                    ui_.sums->setCurrentIndex(sumsModel_->index(0, 0));
                },
                Qt::QueuedConnection);
    }
    if (watched == ui_.table->viewport() && event->type() == QEvent::Resize)
        fitPartnerColumn();
    return QWidget::eventFilter(watched, event);
}

// With a viewport of 900 pixels and 620 for the other columns the partner gets 280. At 640 only 20
// would be left, so it keeps its title's width and the table is wider than its view.
void CallOverview::fitPartnerColumn()
{
    // The partner takes the width the others leave, never less than its title: every column
    // is in view where the window is wide enough, and a title is never cut where it is not.
    QHeaderView *header = ui_.table->horizontalHeader();
    int others = 0;
    for (int column = 0; column < header->count(); ++column)
        if (column != CallTableModel::partner)
            others += header->sectionSize(column);
    // The title's width is its text plus the sort mark and four header margins, measured in the
    // header's present font and style.
    const int title = header->fontMetrics().horizontalAdvance(
                          CallTableModel::columnTitle(CallTableModel::partner)) +
                      header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) +
                      4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    header->resizeSection(CallTableModel::partner,
                          std::max(title, ui_.table->viewport()->width() - others));
}

void CallOverview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The desktop's font grew or shrank while the window is open: the columns follow.
    if (event->type() == QEvent::FontChange && ui_.table) {
        // New widths of the other columns need not resize the viewport, so the event filter may
        // not notice them; the partner column is fitted here directly. The test for the table
        // covers a font change that comes before the controls exist.
        ui_.sizeColumns(this, false);
        fitPartnerColumn();
    }
}

void CallOverview::scrollToChosen()
{
    const int bar = ui_.bars->chosen();
    if (bar < 0)
        return;
    const QRect column = ui_.bars->columnRect(bar);
    // One column's width is kept as horizontal margin, so the bars beside the chosen one come into
    // view with it.
    ui_.barsArea->ensureVisible(column.center().x(), column.center().y(), column.width(), 0);
}

// Makes the bars anew from the amounts per month, the closed months and the running month. Must
// run after a change to any of these; the day is asked for each time, so a window left open over a
// month's end moves on with it.
void CallOverview::refreshMonths()
{
    const format::Month current = format::Month::of(today_());
    const QList<account::MonthBar> bars = account::overviewBars(monthAmounts_, closed_, current);
    // The chooser offers the bars' months, newest first.
    QList<format::Month> months;
    months.reserve(bars.size());
    for (auto bar = bars.crbegin(); bar != bars.crend(); ++bar)
        months.append(bar->month);
    ui_.bars->setBars(bars);
    // Room for the horizontal scroll bar is kept whether or not it shows, so that it does not
    // cover the foot of the bars.
    ui_.barsArea->setFixedHeight(ui_.bars->sizeHint().height() +
                                 ui_.barsArea->horizontalScrollBar()->sizeHint().height() + 2);
    // The chooser is refilled only when the months differ. Refilling loses its current entry,
    // which showChoice then sets again.
    if (months != months_) {
        months_ = months;
        const QSignalBlocker quiet(ui_.chooser);
        ui_.chooser->clear();
        ui_.chooser->addItems(account::choiceTexts(months_));
        ui_.chooser->addItem(QStringLiteral("Zeitraum …"));
    }
    showChoice();
}

// Brings the chooser, the date fields' visibility, the bars and the partner line in step with the
// filter's selection. It changes no selection itself.
void CallOverview::showChoice()
{
    // Without the partner, so that the days alone decide which entry is shown.
    account::Selection days = selection();
    days.partner.reset();
    const account::MonthChoice chosen = days.month();
    // A span that happens to cover a whole month still counts as a span, because spanChosen_
    // overrides the month here.
    const qsizetype index = chosen && !spanChosen_ ? months_.indexOf(*chosen) : -1;
    const bool span = spanChosen_ || (!chosen && !days.spansAll());
    {
        const QSignalBlocker quiet(ui_.chooser);
        // With 12 months, a month gives its index 0 to 11, all calls give 12 and a span gives 13,
        // the same order the chooser's handler reads.
        ui_.chooser->setCurrentIndex(index >= 0 ? int(index)
                                                : int(months_.size()) + (span ? 1 : 0));
    }
    ui_.span->setVisible(span);
    // Mirrors the index for the bars: with 12 months, the newest is entry 0 and bar 11. Without a
    // month no bar is marked.
    const int bar = index >= 0 ? int(months_.size() - 1 - index) : -1;
    ui_.bars->setChosen(bar);
    // Before the window is shown the strip has no proper width; showEvent scrolls then.
    if (bar >= 0 && isVisible())
        scrollToChosen();
    const auto &partner = selection().partner;
    ui_.partnerLine->setVisible(partner.has_value());
    if (partner)
        ui_.partner->setText(QStringLiteral("Nur die Gespräche mit: ") +
                             partnerTitle({partner->kind, partner->name, {}}));
}

void CallOverview::chooseSpan()
{
    // A span starts as the month it was, or as the running month up to today.
    const QDate today = today_();
    account::Selection span = selection();
    // If either end is open, as when all calls are chosen, both are replaced.
    if (!span.from || !span.to) {
        span.from = format::Month::of(today).firstDay();
        span.to = today;
    }
    {
        // Setting one field would otherwise call spanEdited while the other still holds its old
        // date, and select a span nobody chose.
        const QSignalBlocker quietFrom(ui_.from);
        const QSignalBlocker quietTo(ui_.to);
        ui_.from->setDate(*span.from);
        ui_.to->setDate(*span.to);
    }
    // Set before chooseSelection, as showChoice reads it to keep the chooser on the span entry.
    spanChosen_ = true;
    ui_.span->show();
    chooseSelection(span);
}

// An empty month stands for all calls. The chosen partner is carried over, so paging through the
// months keeps showing the same person's calls.
void CallOverview::chooseMonth(const account::MonthChoice &month)
{
    spanChosen_ = false;
    account::Selection chosen = account::Selection::of(month);
    chosen.partner = selection().partner;
    chooseSelection(chosen);
}

void CallOverview::chooseSelection(const account::Selection &selection)
{
    // The filter comes first: both calls below read the selection and the shown calls from it.
    filter_->setSelection(selection);
    showChoice();
    refreshSums();
}

void CallOverview::partnerActivated(const QModelIndex &index)
{
    // Any cell of the row can be activated, but only the first holds the index. The total, the
    // zones and the headings have none and are passed over here.
    const QModelIndex first = index.siblingAtColumn(0);
    const QVariant row = first.data(partnerRole);
    if (!row.isValid() || row.toInt() < 0 || row.toInt() >= partnerRows_.size())
        return;
    account::Selection chosen = selection();
    // Copied before chooseSelection, whose refreshSums empties partnerRows_ and rebuilds the
    // model; index and first must not be used after it.
    chosen.partner = partnerRows_.at(row.toInt());
    chooseSelection(chosen);
    ui_.table->setFocus(Qt::OtherFocusReason);
    ui_.announcer->say(selectionTitle(selection()) + QStringLiteral(": ") +
                       sumSentence(summary_.total));
}

void CallOverview::sortChosen(int index)
{
    if (index < 0)
        return;
    // Each column has two entries, ascending then descending: entry 5 is column 2, descending.
    // sortShown does the reverse, 2 * 2 + 1 = 5, so the two must be changed together.
    ui_.table->sortByColumn(index / 2, index % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Follows the header's sort indicator, whether a click on the header or the chooser moved it, so
// both show the same order.
void CallOverview::sortShown(int column, Qt::SortOrder order)
{
    {
        const QSignalBlocker quiet(ui_.sortChooser);
        ui_.sortChooser->setCurrentIndex(column * 2 + (order == Qt::AscendingOrder ? 0 : 1));
    }
    ui_.announcer->say(QStringLiteral("Sortiert nach ") + sortText(column, order));
}

void CallOverview::refreshSums()
{
    // The filter holds the chosen calls already: only they are added up.
    summary_ = account::sums(filter_->shownCalls(), selection());
    // Damaged calls are kept apart in the model, so their count is taken from there with the same
    // selection.
    summary_.damaged = account::sums(model_->damagedCalls(), selection()).damaged;
    partnerRows_.clear();
    // Removes the column titles as well as the rows, so they are set again. The total must be the
    // first row appended, since row 0 is what a reader is led to.
    sumsModel_->clear();
    sumsModel_->setHorizontalHeaderLabels(QStringList{QString()} + sumTitles());
    sumsModel_->appendRow(sumRow(selectionTitle(selection()), summary_.total));
    // Without zones in the selection neither heading appears, and partnerRows_ stays empty.
    if (!summary_.zones.isEmpty()) {
        QStandardItem *zones = groupRow(QStringLiteral("Je Zone"));
        for (const account::ZoneSum &zone : summary_.zones)
            zones->appendRow(sumRow(store::zoneName(zone.zone), zone.sum));
        sumsModel_->appendRow(zones);
        QStandardItem *partners = groupRow(QStringLiteral("Je Gesprächspartner"));
        for (const account::PartnerSum &partner : summary_.partners) {
            QList<QStandardItem *> row = sumRow(partnerTitle(partner), partner.sum);
            // The size before the append is the index this partner is about to get: 0 for the
            // first, 1 for the second.
            row.first()->setData(int(partnerRows_.size()), partnerRole);
            partnerRows_.append(account::Partner::of(partner));
            partners->appendRow(row);
        }
        sumsModel_->appendRow(partners);
    }
    if (summary_.damaged > 0)
        sumsModel_->appendRow(groupRow(summary_.damaged == 1
                                           ? QStringLiteral("1 beschädigte Zeile übergangen")
                                           : countText(summary_.damaged) +
                                                 QStringLiteral(" beschädigte Zeilen übergangen")));
    ui_.sums->expandAll();
    QHeaderView *header = ui_.sums->header();
    // Set after the rows and titles, as the columns do not exist before. The title column takes
    // the spare width, the figures only what they need.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setStretchLastSection(false);
    for (int column = 1; column < sumsModel_->columnCount(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Entering the sums, a reader hears the total first: the view makes the first row current
    // when it takes the focus. Made current now, it would be read aloud wherever the focus is.
    if (ui_.sums->hasFocus())
        ui_.sums->setCurrentIndex(sumsModel_->index(0, 0));
    const int calls = summary_.total.anrufe;
    ui_.callCount->setText(counted(calls, QStringLiteral("Gespräch"), QStringLiteral("Gespräche")));
    // The note on the account depends on the chosen month, so it is renewed with the sums.
    refreshNotes();
}

void CallOverview::refreshNotes()
{
    // Where the meter's account of a closed month says another figure, and why.
    std::optional<account::AccountDifference> difference;
    // Only a selection that is one month can be compared with the account; for others difference
    // stays empty. That also makes month() certain to hold a value below.
    if (const account::MonthChoice chosen = month())
        difference = account::accountDifference(model_->calls(), closed_, *chosen);
    if (difference) {
        ui_.accountNote->setText(
            QStringLiteral("Das Monatskonto nennt für %1 %2 DM, die Gespräche ergeben %3 DM: %4")
                .arg(month()->name(), germanAmount(difference->accountDm),
                     germanAmount(difference->callsDm),
                     difference->acrossMonthEnd
                         ? QStringLiteral("Ein Gespräch lief über das Monatsende; das Konto "
                                          "zählt jede Einheit in dem Monat, in dem sie anfiel, "
                                          "die Übersicht das Gespräch in dem Monat, in dem es "
                                          "begann.")
                         : QStringLiteral("Das Konto zählt auch Einheiten, die nicht in der "
                                          "Anrufliste stehen.")));
    }
    ui_.accountNote->setVisible(difference.has_value());

    // Rows of the list that are no whole call: how many, and where the list is to look at.
    const qsizetype damaged = model_->damagedCalls().size() + skipped_;
    if (damaged > 0) {
        QString text = damaged == 1 ? QStringLiteral("1 Zeile der Anrufliste ist beschädigt und "
                                                     "wurde übergangen")
                                    : countText(damaged) +
                                          QStringLiteral(" Zeilen der Anrufliste sind beschädigt "
                                                         "und wurden übergangen");
        if (!listPath_.isEmpty())
            text += QStringLiteral("; die Liste liegt unverändert in ") +
                    QDir::toNativeSeparators(listPath_);
        ui_.skipped->setText(text + u'.');
    }
    ui_.skipped->setVisible(damaged > 0);
}

void CallOverview::beginReading(quint64 request)
{
    reading_ = true;
    request_ = request;
    // An empty range makes the bar show mere activity until the first chunk brings the total.
    ui_.progress->setRange(0, 0);
    ui_.progress->show();
    ui_.status->setText(QStringLiteral("Die Anrufliste wird gelesen …"));
}

// Takes one chunk of the list being read. Calls and month amounts grow with each chunk, but bars,
// sums and notes are redrawn only after the last, which spares the work in between.
void CallOverview::addCalls(quint64 request, const QList<store::CallRecord> &chunk, qsizetype read,
                            qsizetype total, qsizetype skipped, bool done)
{
    // Chunks of an earlier request, or any that come after the last one, are dropped; they would
    // count calls twice.
    if (!reading_ || request != request_)
        return;
    model_->addCalls(chunk);
    account::addToMonths(monthAmounts_, chunk);
    // The bar takes int, so larger figures are capped at INT_MAX instead of wrapping to negative
    // ones.
    ui_.progress->setRange(0, int(std::min<qsizetype>(total, INT_MAX)));
    ui_.progress->setValue(int(std::min<qsizetype>(read, INT_MAX)));
    if (!done)
        return;
    // From here on addCall takes new calls again.
    reading_ = false;
    skipped_ = skipped;
    ui_.progress->hide();
    ui_.status->clear();
    refreshMonths();
    refreshSums();
    ui_.announcer->say(QStringLiteral("Anrufliste gelesen: ") + selectionTitle(selection()) +
                       QStringLiteral(", ") + sumSentence(summary_.total));
}

void CallOverview::addCall(const store::CallRecord &call)
{
    // While the list is read, a call ended before is among its rows.
    if (reading_)
        return;
    model_->addCall(call);
    account::addToMonths(monthAmounts_, {call});
    // The months come too, as the call changes its month's bar and may be the first of a new
    // month.
    refreshMonths();
    refreshSums();
}

void CallOverview::addMonth(const store::MonthTotal &total)
{
    // The sums come from the calls alone, so a newly closed month touches only the bars and the
    // notes.
    closed_.append(total);
    refreshMonths();
    refreshNotes();
}

Statement CallOverview::statement() const
{
    Statement statement(selection(), model_->calls() + model_->damagedCalls());
    statement.setMadeOn(today_());
    statement.setMaskNumbers(ui_.maskNumbers->isChecked());
    // isHidden tells whether refreshNotes hid the note; isVisible would also be false while the
    // window itself is not shown.
    if (!ui_.accountNote->isHidden())
        statement.setNote(ui_.accountNote->text());
    return statement;
}

void CallOverview::setDialogs(std::unique_ptr<StatementDialogs> dialogs)
{
    dialogs_ = std::move(dialogs);
}

void CallOverview::printStatement()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog, so A4 is the starting value and the user can still change it there.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(statement().title());
    if (!dialogs_->setUpPrinter(this, printer))
        return;
    // Built again after the dialog: calls may have come in while it was open, and they are printed
    // too.
    statement().print(&printer);
}

void CallOverview::savePdf()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A folder that is not there would send the file dialog to the working directory.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(Statement::suggestedFileName(selection()));
    const QString path = dialogs_->pdfFileName(this, suggested);
    if (path.isEmpty())
        return;
    // Rendered here, written on a worker: a slow or stuck disk never stops the window. The
    // write runs to its end even when the window is closed before.
    const QByteArray pdf = statement().pdf();
    using Result = std::optional<store::SaveFailure>;
    // A child of the window: if the window goes first, the watcher goes with it and pdfWritten is
    // not called.
    auto *write = new QFutureWatcher<Result>(this);
    connect(write, &QFutureWatcherBase::finished, this, [this, write, path] {
        // Deleted later and not at once, as this runs inside the watcher's own signal and the
        // result is still read on the next line.
        write->deleteLater();
        pdfWritten(path, write->result());
    });
    // Path and bytes are copied into the task, so it does not need the window. The file system is
    // held by reference and must outlive the write.
    write->setFuture(QtConcurrent::run([path, pdf, &fileSystem = *fileSystem_] {
        return store::replaceWhole(path, pdf, fileSystem);
    }));
}

void CallOverview::pdfWritten(const QString &path, const std::optional<store::SaveFailure> &failure)
{
    // A failure opens a message the user has to answer; success is only shown in the status line
    // and announced.
    if (failure) {
        dialogs_->inform(this, QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                                   .arg(QDir::toNativeSeparators(path), failure->reason));
        return;
    }
    const QFileInfo saved(path);
    const QString told = QStringLiteral("Gespeichert: %1 im Ordner %2")
                             .arg(saved.fileName(), QDir::toNativeSeparators(saved.absolutePath()));
    ui_.status->setText(told);
    ui_.announcer->say(told);
}

} // namespace overview
