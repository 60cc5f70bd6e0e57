/*
 * Builds the widget tree of the call overview window and later fits its columns and size to the
 * current font. setupUi creates the controls, arranges them in nested layouts and a splitter, and
 * installs the outermost layout on the window; it sets no models and connects no signals.
 * sizeColumns works on the finished tree: it needs the layout from setupUi and a model already set
 * on the table, and can run again whenever the font changes.
 */
#include "overview/calloverviewui.h"

#include "overview/calltable.h"
#include "overview/monthbars.h"
#include "ui/announcer.h"
#include "ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace overview {

namespace {

// Adds 12 pixels to the bare text so that cell padding doesn't push a value that just fits into an
// ellipsis.
int textWidth(const QWidget *widget, const QString &sample)
{
    return widget->fontMetrics().horizontalAdvance(sample) + 12;
}

// The buddy receives the focus when the label's mnemonic is pressed, so Alt+M reaches the month
// chooser. The mnemonics set in this file all differ; a new label or button needs a letter still
// free. The label has no parent until a layout takes it.
QLabel *labelFor(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QDateEdit *dateEdit(const QString &name, const QString &accessible)
{
    auto *edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

// Call once, before sizeColumns. Most widgets start without a parent and get one when they enter a
// layout, scroll area or splitter.
void CallOverviewUi::setupUi(QWidget *overview)
{
    QPalette p = overview->palette();
    // Background and text colour are fixed together: with a dark desktop theme, light window text
    // would otherwise land on this grey. The other roles stay as the desktop has them.
    for (const auto role : {QPalette::Window, QPalette::Button})
        p.setColor(role, ui::grey);
    p.setColor(QPalette::WindowText, Qt::black);
    overview->setPalette(p);
    overview->setAutoFillBackground(true);
    // The desktop's font, at the size the user chose: nothing here is laid out in pixels.

    bars = new MonthBars;
    barsArea = new QScrollArea;
    barsArea->setObjectName(QStringLiteral("monthBarsArea"));
    barsArea->setWidget(bars);
    // The bars keep their own width and the area scrolls sideways, instead of squeezing them into
    // the viewport.
    barsArea->setWidgetResizable(false);
    barsArea->setFocusPolicy(Qt::NoFocus);
    barsArea->setFrameShape(QFrame::NoFrame);
    barsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the horizontal scroll bar is reserved from the start, so its appearance doesn't
    // cover the foot of the bars. That matters because vertical scrolling is switched off.
    barsArea->setFixedHeight(bars->sizeHint().height() +
                             barsArea->horizontalScrollBar()->sizeHint().height() + 2);

    chooser = new QComboBox;
    chooser->setObjectName(QStringLiteral("monthChooser"));
    chooser->setAccessibleName(QStringLiteral("Monat"));
    QLabel *chooserLabel = labelFor(QStringLiteral("&Monat:"), chooser);

    from = dateEdit(QStringLiteral("spanFrom"), QStringLiteral("Zeitraum von"));
    to = dateEdit(QStringLiteral("spanTo"), QStringLiteral("Zeitraum bis"));
    span = new QWidget;
    span->setObjectName(QStringLiteral("span"));
    auto *spanLayout = new QHBoxLayout(span);
    spanLayout->setContentsMargins(0, 0, 0, 0);
    spanLayout->addWidget(labelFor(QStringLiteral("&von:"), from));
    spanLayout->addWidget(from);
    spanLayout->addWidget(labelFor(QStringLiteral("&bis:"), to));
    spanLayout->addWidget(to);
    // Starts hidden, as do partnerLine, accountNote, progress and skipped. Layouts give a hidden
    // widget no room, so showing or hiding one is enough to rearrange the window.
    span->hide();

    partner = new QLabel;
    partner->setObjectName(QStringLiteral("partner"));
    allPartners = new QPushButton(QStringLiteral("&Alle Gesprächspartner"));
    allPartners->setObjectName(QStringLiteral("allPartners"));
    allPartners->setAutoDefault(false);
    partnerLine = new QWidget;
    auto *partnerLayout = new QHBoxLayout(partnerLine);
    partnerLayout->setContentsMargins(0, 0, 0, 0);
    partnerLayout->addWidget(partner, 1);
    partnerLayout->addWidget(allPartners);
    partnerLine->hide();

    accountNote = new QLabel;
    accountNote->setObjectName(QStringLiteral("accountNote"));
    accountNote->setWordWrap(true);
    accountNote->hide();

    table = new QTableView;
    table->setObjectName(QStringLiteral("calls"));
    table->setAccessibleName(QStringLiteral("Gespräche"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSortingEnabled(true);
    // Rows have one fixed height, so a wrapped second line would be cut off; long text ends in an
    // ellipsis instead.
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    // Tab leaves the table for the next control rather than stepping from cell to cell, which
    // would trap keyboard users in a long list.
    table->setTabKeyNavigation(false);
    table->setAlternatingRowColors(false);
    table->verticalHeader()->hide();
    // Fixed heights spare the view from measuring rows by their contents, which counts with a long
    // call list.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    // A stretched last section would override the width sizeColumns gives that column.
    table->horizontalHeader()->setStretchLastSection(false);

    sortChooser = new QComboBox;
    sortChooser->setObjectName(QStringLiteral("sortChooser"));
    sortChooser->setAccessibleName(QStringLiteral("Sortieren nach"));
    // Each column adds two entries, so the index encodes the choice: 2 * column is ascending, 2 *
    // column + 1 descending. Column 3, for example, has entries 6 and 7. An extra entry in front
    // or between would shift this mapping.
    for (int column = 0; column < CallTableModel::columns; ++column) {
        sortChooser->addItem(CallTableModel::columnTitle(column) + QStringLiteral(", aufsteigend"));
        sortChooser->addItem(CallTableModel::columnTitle(column) + QStringLiteral(", absteigend"));
    }
    QLabel *sortLabel = labelFor(QStringLiteral("Sor&tieren nach:"), sortChooser);

    sums = new QTreeView;
    sums->setObjectName(QStringLiteral("sums"));
    sums->setAccessibleName(QStringLiteral("Summen"));
    sums->setRootIsDecorated(false);
    sums->setItemsExpandable(false);
    sums->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sums->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lets the tree take one row's height for all of them; it holds only while no row needs to be
    // taller.
    sums->setUniformRowHeights(true);
    sums->setToolTip(QStringLiteral("Eingabetaste oder Doppelklick auf einen Gesprächspartner: "
                                    "nur seine Gespräche"));

    progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("progress"));
    progress->setAccessibleName(QStringLiteral("Anrufliste wird gelesen"));
    progress->setTextVisible(true);
    progress->hide();
    callCount = new QLabel;
    callCount->setObjectName(QStringLiteral("callCount"));
    skipped = new QLabel;
    skipped->setObjectName(QStringLiteral("skipped"));
    skipped->setWordWrap(true);
    skipped->setTextInteractionFlags(Qt::TextSelectableByMouse);
    skipped->hide();
    status = new QLabel;
    status->setObjectName(QStringLiteral("status"));
    status->setWordWrap(true);

    maskNumbers = new QCheckBox(QStringLiteral("Nummern &kürzen (0761 445xxx)"));
    maskNumbers->setObjectName(QStringLiteral("maskNumbers"));
    maskNumbers->setToolTip(
        QStringLiteral("Die Aufstellung druckt die letzten drei Ziffern jeder Nummer als „xxx“"));
    print = new QPushButton(QStringLiteral("&Drucken…"));
    print->setObjectName(QStringLiteral("print"));
    pdf = new QPushButton(QStringLiteral("Als &PDF speichern…"));
    pdf->setObjectName(QStringLiteral("savePdf"));
    print->setAutoDefault(false);
    pdf->setAutoDefault(false);

    announcer = new ui::Announcer(overview);

    auto *top = new QHBoxLayout;
    top->addWidget(barsArea, 1);
    auto *chooserColumn = new QVBoxLayout;
    chooserColumn->addWidget(chooserLabel);
    chooserColumn->addWidget(chooser);
    chooserColumn->addWidget(span);
    chooserColumn->addStretch();
    top->addLayout(chooserColumn);

    // A splitter takes widgets, not layouts, so each half is wrapped in a plain widget. Zero
    // margins keep table and sums flush with the rest of the window.
    auto *tableColumn = new QWidget;
    auto *tableLayout = new QVBoxLayout(tableColumn);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto *tableHead = new QHBoxLayout;
    tableHead->addWidget(labelFor(QStringLiteral("&Gespräche:"), table));
    tableHead->addStretch();
    tableHead->addWidget(sortLabel);
    tableHead->addWidget(sortChooser);
    tableLayout->addLayout(tableHead);
    tableLayout->addWidget(table);

    auto *sumsColumn = new QWidget;
    auto *sumsLayout = new QVBoxLayout(sumsColumn);
    sumsLayout->setContentsMargins(0, 0, 0, 0);
    sumsLayout->addWidget(labelFor(QStringLiteral("&Summen:"), sums));
    sumsLayout->addWidget(sums);

    // The table over the sums: every column of both keeps the window's whole width.
    splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(tableColumn);
    splitter->addWidget(sumsColumn);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(callCount);
    buttons->addWidget(progress);
    // The status text takes the spare width, which keeps the check box and buttons at the right
    // edge.
    buttons->addWidget(status, 1);
    buttons->addWidget(maskNumbers);
    buttons->addWidget(print);
    buttons->addWidget(pdf);

    // Installing this layout makes the widgets in it descendants of the window, which then deletes
    // them.
    auto *layout = new QVBoxLayout(overview);
    layout->addLayout(top);
    layout->addWidget(partnerLine);
    layout->addWidget(accountNote);
    layout->addWidget(splitter, 1);
    layout->addWidget(skipped);
    layout->addLayout(buttons);

    // Must follow the layouts, since setTabOrder needs both widgets in the same window. The pairs
    // form a chain, each starting where the last ended; a new control has to be linked in on both
    // sides. Hidden controls are skipped while tabbing.
    QWidget::setTabOrder(bars, chooser);
    QWidget::setTabOrder(chooser, from);
    QWidget::setTabOrder(from, to);
    QWidget::setTabOrder(to, allPartners);
    QWidget::setTabOrder(allPartners, table);
    QWidget::setTabOrder(table, sortChooser);
    QWidget::setTabOrder(sortChooser, sums);
    QWidget::setTabOrder(sums, maskNumbers);
    QWidget::setTabOrder(maskNumbers, print);
    QWidget::setTabOrder(print, pdf);
}

// With opening false only columns and row height are refitted, so a window the user has resized
// keeps its size. Without a model the header has no sections and the widths set here would be
// lost.
void CallOverviewUi::sizeColumns(QWidget *overview, bool opening)
{
    // Widths from sample texts: measuring 40,000 rows would hold up the opening.
    const QString samples[] = {
        QStringLiteral("00.00.0000"),   QStringLiteral("00:00"),      QStringLiteral("00:00"),
        QStringLiteral("000:00"),       QStringLiteral("Region 200"), QString(),
        QStringLiteral("00000 000000"), QStringLiteral("000"),        QStringLiteral("0.000,00"),
    };
    int columnsWidth = 0;
    QHeaderView *header = table->horizontalHeader();
    // The header's own font and the sort arrow: a title is never cut.
    const int arrow = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) +
                      header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) * 4;
    // Samples are matched to columns by position: a column added or moved in CallTableModel needs
    // its sample at the same index, or the loop reads the wrong one or runs past the array.
    for (int column = 0; column < CallTableModel::columns; ++column) {
        // The wider of value and title wins: a sample of 70 pixels against a title of 60 plus 20
        // for the arrow gives 80.
        const int width = std::max(
            textWidth(table, samples[column]),
            header->fontMetrics().horizontalAdvance(CallTableModel::columnTitle(column)) + arrow);
        table->setColumnWidth(column, width);
        columnsWidth += width;
    }
    const int partnerWidth = textWidth(table, QStringLiteral("Bosnien-Herzegowina"));
    // Swaps the partner column's share of the sum for a roomier one: if the loop gave it 80 and
    // partnerWidth is 140, the sum grows by 60. The column itself isn't resized here.
    columnsWidth += partnerWidth - table->columnWidth(CallTableModel::partner);
    // The partner takes what is left (the window fits it), so every column is in view.
    header->setMinimumSectionSize(table->fontMetrics().horizontalAdvance(u'0') * 4);

    // Repeated from setupUi because the font may have changed since.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    if (!opening)
        return;
    // Wide enough for every column and the scroll bar, within the screen it opens on.
    const QMargins margins = overview->layout()->contentsMargins();
    // Adds what surrounds the columns: scroll bar, both frame edges, the layout's margins and 4
    // pixels to spare. The vertical header is hidden and needs no share.
    const int wanted = columnsWidth + table->verticalScrollBar()->sizeHint().width() +
                       2 * table->frameWidth() + margins.left() + margins.right() + 4;
    // At least 760 wide, then cut to the available screen less 16 by 48 pixels. With 900 wanted
    // and 1024 by 600 available, 900 by 640 becomes 900 by 552.
    QSize size(std::max(wanted, 760), 640);
    if (const QScreen *screen =
            overview->screen() ? overview->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    overview->resize(size);
}

} // namespace overview
