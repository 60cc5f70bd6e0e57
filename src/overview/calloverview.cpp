/*
 * Shows the calls of one month, or of every month, as a sortable table with sums beside it and a
 * row of month bars above, and prints them or saves them as PDF. The chosen month is held in
 * filter_ alone; bars and chooser both go through chooseMonth(), which sets it there and then
 * brings the controls and the sums into line. New data comes in through addCall() and addMonth(),
 * which recompute what depends on it. For paper and PDF a Statement is built from the model when
 * needed, with the questions to the user put through the replaceable dialogs_.
 */
#include "overview/calloverview.h"

#include "overview/calltable.h"
#include "overview/monthbars.h"
#include "ui/fonts.h"
#include "ui/look.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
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

#include <utility>

namespace overview {

namespace {

// A row of the sums: its title, then the figures; read as one sentence.
QList<QStandardItem *> sumRow(const QString &title, const account::Sum &sum)
{
    QList<QStandardItem *> row{new QStandardItem(title)};
    const QStringList texts = sumTexts(sum);
    const QStringList titles = sumTitles();
    QStringList spoken;
    // Texts and titles are paired by position, so sumTexts() and sumTitles() must keep the same
    // order, and there must be a title for each text.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto *item = new QStandardItem(texts.at(i));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.append(item);
        spoken.append(texts.at(i) + u' ' + titles.at(i));
    }
    const QString sentence = title + QStringLiteral(": ") + spoken.join(QStringLiteral(", "));
    // Each cell carries the whole sentence, so a screen reader tells the full row whichever cell
    // it stands on.
    for (QStandardItem *item : row) {
        item->setEditable(false);
        item->setData(sentence, Qt::AccessibleTextRole);
    }
    return row;
}

// A line without figures: the parent of the zone or partner rows, or the note on damaged lines.
QStandardItem *groupRow(const QString &title)
{
    auto *item = new QStandardItem(title);
    item->setEditable(false);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    return item;
}

int textWidth(const QWidget *widget, const QString &sample)
{
    return widget->fontMetrics().horizontalAdvance(sample) + 16;
}

} // namespace

// Empty when the user cancels, which savePdf() takes as the sign to stop.
QString SystemStatementDialogs::pdfFileName(QWidget *parent, const QString &suggested)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Als PDF speichern"), suggested,
                                        QStringLiteral("PDF-Dateien (*.pdf)"));
}

// The dialog works on the caller's printer, so the user's choices are in it when this returns
// true.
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

// The parameter running has been moved from by the time the body starts, so the body has to call
// running_.
CallOverview::CallOverview(QList<store::CallRecord> calls, const QList<store::MonthTotal> &closed,
                           Running running, QWidget *parent)
    : QWidget(parent, Qt::Window), running_(std::move(running)), closed_(closed),
      dialogs_(std::make_unique<SystemStatementDialogs>()),
      model_(new CallTableModel(std::move(calls), this)), filter_(new MonthFilter(this)),
      sumsModel_(new QStandardItemModel(this))
{
    installMonthBarsAccessibility();
    setObjectName(QStringLiteral("gespraechsuebersicht"));
    setWindowTitle(QStringLiteral("Gesprächsübersicht"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The month first: the view then sorts and lays out its calls, not those of every month.
    const account::Month current = account::Month::of(running_().today);
    filter_->setMonth(current);
    filter_->setSourceModel(model_);
    // The order counts: buildUi() makes the widgets that refreshMonths() fills, and
    // refreshMonths() fills months_, in which chooseMonth() looks up the month to mark.
    buildUi();
    refreshMonths();
    chooseMonth(current);
    table_->sortByColumn(CallTableModel::datum, Qt::AscendingOrder);
}

CallOverview::~CallOverview() = default;

void CallOverview::buildUi()
{
    QPalette p = palette();
    for (const auto role : {QPalette::Window, QPalette::Button})
        p.setColor(role, ui::grey);
    // The background is a fixed grey, so the text colour is fixed as well; a dark desktop theme
    // would otherwise put light text on it.
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    // Set before the table is built, as the row height below is taken from this font.
    setFont(ui::font(ui::FontSize::small, ui::Weight::regular));

    bars_ = new MonthBars;
    barsArea_ = new QScrollArea;
    barsArea_->setObjectName(QStringLiteral("monthBarsArea"));
    barsArea_->setWidget(bars_);
    barsArea_->setWidgetResizable(false);
    // The area itself is no stop for the Tab key; the bars inside it are.
    barsArea_->setFocusPolicy(Qt::NoFocus);
    barsArea_->setFrameShape(QFrame::NoFrame);
    barsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the horizontal scroll bar is kept whether it shows or not, since it would otherwise
    // cover the foot of the bars, which cannot be scrolled to. Bars 120 high and a scroll bar of
    // 15 give 137.
    barsArea_->setFixedHeight(bars_->sizeHint().height() +
                              barsArea_->horizontalScrollBar()->sizeHint().height() + 2);

    chooser_ = new QComboBox;
    chooser_->setObjectName(QStringLiteral("monthChooser"));
    chooser_->setAccessibleName(QStringLiteral("Monat"));
    auto *chooserLabel = new QLabel(QStringLiteral("&Monat:"));
    // The label's mnemonic moves the focus to the chooser. M, S, G, D and P are taken in this
    // window, and a further one has to differ from them.
    chooserLabel->setBuddy(chooser_);

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("calls"));
    table_->setAccessibleName(QStringLiteral("Gespräche"));
    // The view sits on the filter, so its row numbers are those of the filtered and sorted list,
    // not of model_.
    table_->setModel(filter_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(true);
    table_->setWordWrap(false);
    // Tab leaves the table instead of moving from cell to cell, so the tab order set below can go
    // on to the sums.
    table_->setTabKeyNavigation(false);
    table_->setAlternatingRowColors(false);
    table_->verticalHeader()->hide();
    // One fixed height for the rows spares the view measuring their contents.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Widths from sample texts: measuring 40,000 rows would hold up the opening.
    const QString samples[] = {
        QStringLiteral("00.00.0000"),    QStringLiteral("Beginn"),     QStringLiteral("Ende"),
        QStringLiteral("000:00"),        QStringLiteral("Region 200"), QString(),
        QStringLiteral("00000 0000000"), QStringLiteral("Einheiten"),  QStringLiteral("Kosten DM"),
    };
    // samples is indexed by column, so a column added to the model needs an entry at its place
    // here. A title wider than its sample wins, with 12 pixels more.
    for (int column = 0; column < CallTableModel::columns; ++column)
        table_->setColumnWidth(
            column, std::max(textWidth(table_, samples[column]),
                             textWidth(table_, CallTableModel::columnTitle(column)) + 12));
    // Replaces the width from the loop by that of a long country name.
    table_->setColumnWidth(CallTableModel::partner,
                           textWidth(table_, QStringLiteral("Bosnien-Herzegowina")));
    table_->horizontalHeader()->setStretchLastSection(false);

    sumsView_ = new QTreeView;
    sumsView_->setObjectName(QStringLiteral("sums"));
    sumsView_->setAccessibleName(QStringLiteral("Summen"));
    sumsView_->setModel(sumsModel_);
    sumsView_->setRootIsDecorated(false);
    // The user cannot fold the groups; refreshSums() opens them after each rebuild.
    sumsView_->setItemsExpandable(false);
    sumsView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sumsView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sumsView_->setUniformRowHeights(true);
    callCount_ = new QLabel;
    callCount_->setObjectName(QStringLiteral("callCount"));

    print_ = new QPushButton(QStringLiteral("&Drucken…"));
    print_->setObjectName(QStringLiteral("print"));
    pdf_ = new QPushButton(QStringLiteral("Als &PDF speichern…"));
    pdf_->setObjectName(QStringLiteral("savePdf"));
    print_->setAutoDefault(false);
    pdf_->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(barsArea_, 1);
    auto *chooserColumn = new QVBoxLayout;
    chooserColumn->addWidget(chooserLabel);
    chooserColumn->addWidget(chooser_);
    chooserColumn->addStretch();
    top->addLayout(chooserColumn);

    auto *sumsColumn = new QWidget;
    auto *sumsLayout = new QVBoxLayout(sumsColumn);
    sumsLayout->setContentsMargins(0, 0, 0, 0);
    auto *sumsLabel = new QLabel(QStringLiteral("&Summen:"));
    sumsLabel->setBuddy(sumsView_);
    sumsLayout->addWidget(sumsLabel);
    sumsLayout->addWidget(sumsView_);

    auto *tableColumn = new QWidget;
    auto *tableLayout = new QVBoxLayout(tableColumn);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto *tableLabel = new QLabel(QStringLiteral("&Gespräche:"));
    tableLabel->setBuddy(table_);
    tableLayout->addWidget(tableLabel);
    tableLayout->addWidget(table_);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tableColumn);
    splitter->addWidget(sumsColumn);
    // Extra width is shared 3 to 2 between the calls and the sums.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(callCount_);
    buttons->addStretch();
    buttons->addWidget(print_);
    buttons->addWidget(pdf_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // The tab order can be set only now that the layouts have made these widgets children of the
    // same window.
    setTabOrder(bars_, chooser_);
    setTabOrder(chooser_, table_);
    setTabOrder(table_, sumsView_);
    setTabOrder(sumsView_, print_);
    setTabOrder(print_, pdf_);

    // The bars run in the opposite order to months_: with 5 months, bar 0 is months_[4] and bar 4
    // is months_[0].
    connect(bars_, &MonthBars::monthChosen, this, [this](int index) {
        if (index >= 0 && index < months_.size())
            chooseMonth(months_.at(months_.size() - 1 - index));
    });
    // The entry behind the last month stands for all months: with 5 months, index 5 gives an empty
    // choice. activated comes from the user's action, not from setCurrentIndex(), so showChoice()
    // does not lead back here.
    connect(chooser_, &QComboBox::activated, this, [this](int index) {
        chooseMonth(index < months_.size() ? account::MonthChoice(months_.at(index))
                                           : account::MonthChoice());
    });
    connect(print_, &QPushButton::clicked, this, &CallOverview::printStatement);
    connect(pdf_, &QPushButton::clicked, this, &CallOverview::savePdf);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    resize(960, 640);
}

const account::MonthChoice &CallOverview::month() const
{
    return filter_->month();
}

// Asks running_ afresh, as the date and the running month's figures may have changed since the
// last call. The chosen month is left as it is.
void CallOverview::refreshMonths()
{
    const RunningMonth running = running_();
    const account::Month current = account::Month::of(running.today);
    const QList<account::Month> months = account::chosenMonths(model_->calls(), closed_, current);
    bars_->setBars(account::overviewBars(model_->calls(), closed_, current, running.monatgeb));
    // The new bars may ask for another height than the one buildUi() found.
    barsArea_->setFixedHeight(bars_->sizeHint().height() +
                              barsArea_->horizontalScrollBar()->sizeHint().height() + 2);
    // The chooser is refilled only when the list differs, so a further call in a known month
    // leaves its entries alone.
    if (months != months_) {
        months_ = months;
        const QSignalBlocker quiet(chooser_);
        // Clearing and refilling loses the current entry; showChoice() at the end sets it again.
        chooser_->clear();
        chooser_->addItems(account::choiceTexts(months_));
    }
    showChoice();
}

// Brings chooser and bars into line with month() without changing it. An empty choice gives index
// -1, which selects the chooser's last entry and marks no bar.
void CallOverview::showChoice()
{
    const account::MonthChoice &chosen = month();
    const qsizetype index = chosen ? months_.indexOf(*chosen) : -1;
    {
        const QSignalBlocker quiet(chooser_);
        chooser_->setCurrentIndex(index >= 0 ? int(index) : int(months_.size()));
    }
    // Turns the position in months_ into that of the bar: with 12 months, index 0 is bar 11.
    const int bar = index >= 0 ? int(months_.size() - 1 - index) : -1;
    bars_->setChosen(bar);
    if (bar >= 0) {
        const QRect column = bars_->columnRect(bar);
        // The margin is counted from the column's centre, so a column 40 wide comes into view with
        // 20 pixels to spare on either side.
        barsArea_->ensureVisible(column.center().x(), column.center().y(), column.width(), 0);
    }
}

// The filter comes first, since showChoice() and refreshSums() both read the month back from it.
// The table follows the filter by itself.
void CallOverview::chooseMonth(const account::MonthChoice &month)
{
    filter_->setMonth(month);
    showChoice();
    refreshSums();
}

void CallOverview::refreshSums()
{
    summary_ = account::monthSums(model_->calls(), month());
    // Damaged lines are kept in a list of their own, so they take a second pass, of which nothing
    // but the count is used.
    summary_.damaged = account::monthSums(model_->damagedCalls(), month()).damaged;
    // clear() drops the columns and their titles too, so the titles here and the header's resize
    // modes below have to be set again each time.
    sumsModel_->clear();
    sumsModel_->setHorizontalHeaderLabels(QStringList{QString()} + sumTitles());
    sumsModel_->appendRow(
        sumRow(month() ? month()->name() : QStringLiteral("alle Monate"), summary_.total));
    // Without zones both groups are left out, and the total stands alone.
    if (!summary_.zones.isEmpty()) {
        QStandardItem *zones = groupRow(QStringLiteral("Je Zone"));
        for (const account::ZoneSum &zone : summary_.zones)
            zones->appendRow(sumRow(store::zoneName(zone.zone), zone.sum));
        sumsModel_->appendRow(zones);
        QStandardItem *partners = groupRow(QStringLiteral("Je Gesprächspartner"));
        for (const account::PartnerSum &partner : summary_.partners)
            partners->appendRow(sumRow(partnerTitle(partner), partner.sum));
        sumsModel_->appendRow(partners);
    }
    if (summary_.damaged > 0)
        sumsModel_->appendRow(
            groupRow(QStringLiteral("%1 beschädigte Zeilen übergangen").arg(summary_.damaged)));
    // New rows start folded, and the user has no means to open them.
    sumsView_->expandAll();
    sumsView_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    sumsView_->header()->setStretchLastSection(false);
    for (int column = 1; column < sumsModel_->columnCount(); ++column)
        sumsView_->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // 1 gives the singular; 0 and the rest give the plural, as in "0 Gespräche".
    const int calls = summary_.total.anrufe;
    callCount_->setText(calls == 1 ? QStringLiteral("1 Gespräch")
                                   : QString::number(calls) + QStringLiteral(" Gespräche"));
}

// The call may open a month not yet listed, so the months are refreshed before the sums. The table
// learns of it through the model.
void CallOverview::addCall(const store::CallRecord &call)
{
    model_->addCall(call);
    refreshMonths();
    refreshSums();
}

// Closed totals go into the list of months and the bars; the sums come from the calls alone and
// need no refresh.
void CallOverview::addMonth(const store::MonthTotal &total)
{
    closed_.append(total);
    refreshMonths();
}

// Takes the model's lists rather than the table's rows, so the sorting on screen has no bearing on
// it. The calls of every month are handed over along with the choice.
Statement CallOverview::statement() const
{
    return Statement(month(), model_->calls() + model_->damagedCalls());
}

// Takes ownership and drops the former dialogs. The pointer must not be null, as printing and
// saving use it without a test.
void CallOverview::setDialogs(std::unique_ptr<StatementDialogs> dialogs)
{
    dialogs_ = std::move(dialogs);
}

void CallOverview::printStatement()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set ahead of the dialog, so that A4 is what the user starts from and can still change.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(statement().title());
    if (!dialogs_->setUpPrinter(this, printer))
        return;
    // Built anew after the dialog, so a call added while it was open is included.
    statement().print(&printer);
}

void CallOverview::savePdf()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation() gives an empty text when the system names no such folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(Statement::suggestedFileName(month()));
    const QString path = dialogs_->pdfFileName(this, suggested);
    if (path.isEmpty())
        return;
    // writePdf() gives back a reason on failure and nothing on success. Both values go into one
    // arg() call, so a "%2" within the path is not taken for the second placeholder.
    if (const auto failure = statement().writePdf(path))
        dialogs_->inform(this, QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                                   .arg(QDir::toNativeSeparators(path), *failure));
}

} // namespace overview
