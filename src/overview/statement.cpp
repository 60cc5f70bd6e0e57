/*
 * Prints the calls of a selection and their sums as a paged statement, on a paged device or as PDF
 * bytes. Statement keeps the fitting calls in time order; print turns them and the sums into a
 * list of blocks, paragraphs or tables, and hands it to Sheet. Sheet measures the tables once on
 * construction and then runs over the blocks twice with the same page breaks, first to count the
 * pages, then to paint them, since each foot names the total. The remaining methods produce the
 * PDF, write it to a path and propose a file name.
 */
#include "overview/statement.h"

#include "overview/calltable.h"
#include "store/datafiles.h"
#include "ui/fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <optional>
#include <utility>

namespace overview {

namespace {

QFont statementFont(qreal points, bool bold = false)
{
    // Takes the look of the small interface font but sets its own size in points, so the print
    // does not follow the size used on the screen.
    QFont font = ui::font(ui::FontSize::small, bold ? ui::Weight::bold : ui::Weight::regular);
    font.setPointSizeF(points);
    return font;
}

// A table as it stands on the page: a head repeated on each page it runs over, then its rows.
struct Table
{
    // Every row needs as many cells as the head, and right as many entries: measure and drawRow
    // index them by column without looking at their length.
    QStringList head;
    QList<QStringList> rows;
    QList<bool> right;    // the columns set flush right
    int flexible = 0;     // the column that takes the width left over, or gives it up, and wraps
    QList<qreal> widths;  // of the columns, padding included
    // The head takes entry 0, so row r stands at r + 1.
    QList<qreal> heights; // of the head (first) and each row
};

// Either a paragraph or a table; a heading keeps with what follows it.
struct Block
{
    // Text, font and spaceBefore count only without a table; a table starts right below what
    // precedes it.
    QString text;
    QFont font;
    qreal spaceBefore = 0.0;
    bool keepWithNext = false;
    std::optional<Table> table;
};

// Lays the statement out on the device's pages with a painter of its own, cell by cell: a text
// document would lay out every cell of a long month several times over.
class Sheet
{
public:
    // head: the line at the top of every page after the first.
    Sheet(QPagedPaintDevice *device, QList<Block> blocks, QString head);

    // Runs over the pages, painting them when painter is given; returns their number.
    int run(QPainter *painter, int pages);

private:
    // A point is 1/72 inch: 9 pt at 300 dpi are 37.5 device units.
    qreal points(qreal pt) const { return pt * device_->logicalDpiY() / 72.0; }
    void measure(Table &table) const;
    qreal paragraphHeight(const Block &block) const;
    qreal leadHeight(const Block &block) const;
    void drawRow(QPainter *painter, const Table &table, int row, qreal y);

    // Starts a new page when height does not fit below y.
    void makeRoom(qreal height);
    // The y at which a later page begins under its running head. It must stay equal to the y_ that
    // makeRoom sets at its end, or a fresh page is no longer recognised as empty.
    qreal topOfPage() const { return QFontMetricsF(foot_, device_).height() + 3 * pad_; }
    void endPage();

    QPagedPaintDevice *device_;
    QList<Block> blocks_;
    QString runningHead_;
    QFont body_;
    QFont head_;
    QFont foot_;
    qreal pad_;
    qreal pageWidth_;
    qreal bodyHeight_;
    qreal footHeight_;
    QPen rule_;

    // The state of a run.
    QPainter *painter_ = nullptr;
    int page_ = 0;
    int pages_ = 0;
    qreal y_ = 0.0;
    // Rules are gathered while the cells are drawn, and endPage paints them together with one pen.
    QList<QLineF> lines_;
};

Sheet::Sheet(QPagedPaintDevice *device, QList<Block> blocks, QString head)
    : device_(device), blocks_(std::move(blocks)), runningHead_(std::move(head)),
      body_(statementFont(9)), head_(statementFont(9, true)), foot_(statementFont(8))
{
    // measure needs the padding and the page width, so they are set before the loop over the
    // tables. Two lines of the foot's font are taken off the page for its number.
    pad_ = points(2.5);
    pageWidth_ = device_->width();
    footHeight_ = QFontMetricsF(foot_, device_).height() * 2;
    bodyHeight_ = device_->height() - footHeight_;
    rule_ = QPen(Qt::black, points(0.5));
    for (Block &block : blocks_)
        if (block.table)
            measure(*block.table);
}

// Sets the width of each column first and then the height of each row, which depends on how the
// flexible column wraps at its final width.
void Sheet::measure(Table &table) const
{
    const QFontMetricsF bodyMetrics(body_, device_);
    const QFontMetricsF headMetrics(head_, device_);
    const qsizetype columns = table.head.size();
    table.widths.fill(0.0, columns);
    for (qsizetype c = 0; c < columns; ++c)
        table.widths[c] = headMetrics.horizontalAdvance(table.head.at(c));
    for (const QStringList &row : table.rows)
        for (qsizetype c = 0; c < columns; ++c)
            table.widths[c] = std::max(table.widths[c], bodyMetrics.horizontalAdvance(row.at(c)));
    // No other column takes more than a fifth of the page (a longer text is cut with "…"), and
    // the flexible one keeps a readable width: a long field never squeezes the others away.
    const qreal widest = pageWidth_ / 5;
    // A flexible column that needs less than a sixth of the page claims just its own width,
    // padding included.
    const qreal readable = std::min(pageWidth_ / 6, table.widths[table.flexible] + 2 * pad_);
    qreal others = 0.0;
    for (qsizetype c = 0; c < columns; ++c) {
        table.widths[c] += 2 * pad_;
        if (c != table.flexible) {
            table.widths[c] = std::min(table.widths[c], widest);
            others += table.widths[c];
        }
    }
    if (pageWidth_ - others < readable) {
        // Every other column gives up its share of what the flexible one lacks.
        const qreal factor = (pageWidth_ - readable) / others;
        others = 0.0;
        for (qsizetype c = 0; c < columns; ++c)
            if (c != table.flexible)
                others += (table.widths[c] *= factor);
    }
    // Takes all that is left, so the widths add up to the page even when every text is short.
    table.widths[table.flexible] = pageWidth_ - others;

    // Only the flexible column can wrap, so it alone decides the height; drawRow cuts the others
    // to one line.
    const auto height = [&](const QStringList &cells, const QFontMetricsF &metrics) {
        qreal tallest = metrics.height();
        const qreal inner = table.widths[table.flexible] - 2 * pad_;
        const QString &text = cells.at(table.flexible);
        if (metrics.horizontalAdvance(text) > inner)
            tallest = std::max(
                tallest,
                metrics.boundingRect(QRectF(0, 0, inner, 1e6), Qt::TextWordWrap, text).height());
        return tallest + 2 * pad_;
    };
    table.heights.clear();
    table.heights.reserve(table.rows.size() + 1);
    table.heights.append(height(table.head, headMetrics));
    for (const QStringList &row : table.rows)
        table.heights.append(height(row, bodyMetrics));
}

qreal Sheet::paragraphHeight(const Block &block) const
{
    // Height 1e6 stands for no limit: only the width makes the text wrap.
    return QFontMetricsF(block.font, device_)
        .boundingRect(QRectF(0, 0, pageWidth_, 1e6), Qt::TextWordWrap, block.text)
        .height();
}

// What must stand together at the top of a block: a paragraph, or a table's head and first row.
qreal Sheet::leadHeight(const Block &block) const
{
    if (!block.table)
        return block.spaceBefore + paragraphHeight(block);
    const Table &table = *block.table;
    // A head alone at the bottom of a page would have its rows overleaf, so the first row counts
    // with it.
    return table.heights.at(0) + (table.rows.isEmpty() ? 0.0 : table.heights.at(1));
}

void Sheet::endPage()
{
    if (!painter_)
        return;
    painter_->setPen(rule_);
    painter_->drawLines(lines_);
    lines_.clear();
    painter_->setFont(foot_);
    painter_->setPen(Qt::black);
    // page_ counts from 0, hence the + 1; pages_ comes from the counting run.
    painter_->drawText(QRectF(0, bodyHeight_, pageWidth_, footHeight_),
                       Qt::AlignHCenter | Qt::AlignBottom,
                       QStringLiteral("Seite %1 von %2").arg(page_ + 1).arg(pages_));
}

void Sheet::makeRoom(qreal height)
{
    // Nothing stands on the first page yet, so a new one would give no more room.
    if (y_ == 0.0 || y_ + height <= bodyHeight_)
        return;
    // The same holds for a later page with just its running head: a block taller than a page
    // starts here instead of leaving an empty page behind.
    if (page_ > 0 && y_ <= topOfPage())
        return;
    endPage();
    if (painter_)
        device_->newPage();
    // The page number and y_ advance in both runs; only the device's own page waits for a painter.
    ++page_;
    y_ = 0.0;
    // A loose page still says what it is and which days it covers.
    const QFontMetricsF metrics(foot_, device_);
    const QRectF line(0, 0, pageWidth_, metrics.height());
    if (painter_) {
        painter_->setFont(foot_);
        painter_->setPen(Qt::black);
        painter_->drawText(line, Qt::AlignLeft | Qt::AlignTop,
                           metrics.elidedText(runningHead_, Qt::ElideRight, pageWidth_));
        lines_.append(QLineF(0, line.bottom() + pad_, pageWidth_, line.bottom() + pad_));
    }
    y_ = line.height() + 3 * pad_;
}

void Sheet::drawRow(QPainter *painter, const Table &table, int row, qreal y)
{
    const bool head = row < 0;
    const QStringList &cells = head ? table.head : table.rows.at(row);
    const qreal height = table.heights.at(row + 1);
    const QFont &font = head ? head_ : body_;
    painter->setFont(font);
    const QFontMetricsF metrics(font, device_);
    qreal x = 0.0;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const qreal width = table.widths.at(c);
        const QString &text = cells.at(c);
        if (!text.isEmpty()) {
            const QRectF inner(x + pad_, y + pad_, width - 2 * pad_, height - 2 * pad_);
            // The flexible cell is drawn wrapped when its row is higher than one line; the extra
            // 0.5 keeps a rounding difference from counting as a second line.
            if (c == table.flexible && height > metrics.height() + 2 * pad_ + 0.5) {
                painter->drawText(inner, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
            } else {
                const QString shown = metrics.horizontalAdvance(text) > inner.width()
                                          ? metrics.elidedText(text, Qt::ElideRight, inner.width())
                                          : text;
                const qreal left = table.right.at(c)
                                       ? inner.right() - metrics.horizontalAdvance(shown)
                                       : inner.left();
                // drawText with a point takes the baseline, so the ascent is added to the top of
                // the cell.
                painter->drawText(QPointF(left, inner.top() + metrics.ascent()), shown);
            }
        }
        lines_.append(QLineF(x, y, x, y + height));
        x += width;
    }
    lines_.append(QLineF(x, y, x, y + height));
    lines_.append(QLineF(0, y, x, y));
    lines_.append(QLineF(0, y + height, x, y + height));
}

int Sheet::run(QPainter *painter, int pages)
{
    painter_ = painter;
    pages_ = pages;
    page_ = 0;
    y_ = 0.0;
    if (painter_)
        painter_->setPen(Qt::black);
    for (qsizetype b = 0; b < blocks_.size(); ++b) {
        const Block &block = blocks_.at(b);
        qreal lead = leadHeight(block);
        // A heading moves to the next page together with the start of its block: above a table it
        // needs room for itself, the table's head and the first row.
        if (block.keepWithNext && b + 1 < blocks_.size())
            lead += leadHeight(blocks_.at(b + 1));
        makeRoom(lead);
        if (!block.table) {
            // At the top of a page the space before a paragraph is dropped.
            if (y_ > (page_ > 0 ? topOfPage() : 0.0))
                y_ += block.spaceBefore;
            const qreal height = paragraphHeight(block);
            if (painter_) {
                painter_->setFont(block.font);
                painter_->drawText(QRectF(0, y_, pageWidth_, height),
                                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, block.text);
            }
            y_ += height;
            continue;
        }
        const Table &table = *block.table;
        const auto head = [&] {
            if (painter_)
                drawRow(painter_, table, -1, y_);
            y_ += table.heights.at(0);
        };
        head();
        for (int row = 0; row < table.rows.size(); ++row) {
            const qreal height = table.heights.at(row + 1);
            // A row is not split: if it does not fit, it goes to the next page under a repeated
            // head.
            if (y_ + height > bodyHeight_) {
                makeRoom(height);
                head();
            }
            if (painter_)
                drawRow(painter_, table, row, y_);
            y_ += height;
        }
    }
    endPage();
    painter_ = nullptr;
    return page_ + 1;
}

Block paragraph(const QString &text, const QFont &font, qreal spaceBefore = 0.0)
{
    Block block;
    block.text = text;
    block.font = font;
    block.spaceBefore = spaceBefore;
    return block;
}

Block heading(const QString &text, qreal spaceBefore)
{
    Block block = paragraph(text, statementFont(11, true), spaceBefore);
    block.keepWithNext = true;
    return block;
}

// A table of sums: a title column, then the figures.
Block sumsTable(const QString &firstTitle, const QList<std::pair<QString, account::Sum>> &rows)
{
    Table table;
    table.head = QStringList{firstTitle} + sumTitles();
    // One entry for the title column and one for each of the four from sumTitles; flexible stays
    // 0, so long titles wrap.
    table.right = {false, true, true, true, true};
    for (const auto &[title, sum] : rows)
        table.rows.append(QStringList{title} + sumTexts(sum));
    Block block;
    block.table = std::move(table);
    return block;
}

} // namespace

Statement::Statement(const account::MonthChoice &month, const QList<store::CallRecord> &calls)
    : Statement(account::Selection::of(month), calls)
{}

Statement::Statement(const account::Selection &selection, const QList<store::CallRecord> &calls)
    : selection_(selection), sums_(account::sums(calls, selection))
{
    // account::sums was given the full list, damaged rows included; the calls kept here for the
    // listing, the sums by day and the period leave those rows out.
    for (const store::CallRecord &call : calls)
        if (call.beginn.isValid() && selection.covers(call) && !account::isDamaged(call))
            calls_.append(call);
    std::stable_sort(calls_.begin(), calls_.end(),
                     [](const auto &a, const auto &b) { return a.beginn < b.beginn; });
}

QString Statement::title() const
{
    // With a partner the other form is used, as in "Gebührenaufstellung alle Monate, nur Anna".
    if (selection_.spansAll() && !selection_.partner)
        return QStringLiteral("Gebührenaufstellung aller Monate");
    return QStringLiteral("Gebührenaufstellung ") + selectionTitle(selection_);
}

QString Statement::sinceText() const
{
    account::Selection days = selection_;
    days.partner.reset();
    // The line fits a month or all months; any other span gets none. The partner does not matter
    // for that and is taken off first.
    if (!days.month() && !days.spansAll())
        return {};
    return sinceLine(days.month(), calls_);
}

QString Statement::periodText() const
{
    // The qualified name is needed, as the member of the same name hides the function. calls_
    // supplies the day for an open end.
    const QString period = overview::periodText(selection_, calls_);
    return period.isEmpty() ? QString() : QStringLiteral("Zeitraum: ") + period;
}

int Statement::print(QPagedPaintDevice *device) const
{
    const QFont body = statementFont(9);
    const qreal gap = device->logicalDpiY() * 9.0 / 72.0; // a line of the body
    QList<Block> blocks{paragraph(title(), statementFont(14, true))};
    if (const QString period = periodText(); !period.isEmpty())
        blocks.append(paragraph(period, body, gap / 2));
    if (const QString since = sinceText(); !since.isEmpty())
        blocks.append(paragraph(since, body, gap / 2));
    if (madeOn_.isValid())
        blocks.append(
            paragraph(QStringLiteral("Erstellt am ") + madeOn_.toString(u"dd.MM.yyyy"), body));

    blocks.append(heading(QStringLiteral("Gespräche"), gap));
    if (calls_.isEmpty()) {
        blocks.append(paragraph(QStringLiteral("Keine Gespräche in diesem Zeitraum."), body));
    } else {
        Table table;
        for (int column = 0; column < CallTableModel::columns; ++column) {
            table.head.append(CallTableModel::columnTitle(column));
            table.right.append(column == CallTableModel::dauer ||
                               column == CallTableModel::einheiten ||
                               column == CallTableModel::kosten);
        }
        table.flexible = CallTableModel::partner;
        table.rows.reserve(calls_.size());
        for (const store::CallRecord &call : calls_) {
            QStringList cells;
            cells.reserve(CallTableModel::columns);
            for (int column = 0; column < CallTableModel::columns; ++column)
                cells.append(CallTableModel::cellText(call, column));
            // Masks the text cellText has chosen, so a vorwahl shown in place of a number goes
            // through it as well.
            if (maskNumbers_)
                cells[CallTableModel::nummer] = maskedNumber(cells.at(CallTableModel::nummer));
            table.rows.append(cells);
        }
        Block block;
        block.table = std::move(table);
        blocks.append(std::move(block));
    }

    QList<std::pair<QString, account::Sum>> zones;
    for (const account::ZoneSum &zone : sums_.zones)
        zones.append({store::zoneName(zone.zone), zone.sum});
    QList<std::pair<QString, account::Sum>> partners;
    for (const account::PartnerSum &partner : sums_.partners)
        partners.append({partnerTitle(partner), partner.sum});
    // Without zones both headings are left out, the partners' too, rather than printed over empty
    // tables.
    if (!zones.isEmpty()) {
        blocks.append(heading(QStringLiteral("Summen je Zone"), gap));
        blocks.append(sumsTable(QStringLiteral("Zone"), zones));
        blocks.append(heading(QStringLiteral("Summen je Gesprächspartner"), gap));
        blocks.append(sumsTable(QStringLiteral("Gesprächspartner"), partners));
    }
    // A span of days, not every month: its sums day by day, as report tools give them.
    if (!selection_.spansAll() && !calls_.isEmpty()) {
        QList<std::pair<QString, account::Sum>> days;
        for (const account::DaySum &day : account::daySums(calls_, selection_))
            days.append({day.day.toString(u"dd.MM.yyyy"), day.sum});
        blocks.append(heading(QStringLiteral("Summen je Tag"), gap));
        blocks.append(sumsTable(QStringLiteral("Tag"), days));
    }
    blocks.append(heading(QStringLiteral("Summe"), gap));
    blocks.append(sumsTable(QString(), {{selectionTitle(selection_), sums_.total}}));
    blocks.append(paragraph(QStringLiteral("Gesamtbetrag: ") + germanAmount(sums_.total.dm) +
                                QStringLiteral(" DM"),
                            statementFont(9, true), gap / 2));
    if (!note_.isEmpty())
        blocks.append(paragraph(note_, body, gap / 2));
    if (sums_.damaged > 0)
        blocks.append(paragraph(
            sums_.damaged == 1
                ? QStringLiteral("1 beschädigte Zeile der Anrufliste ist nicht enthalten.")
                : countText(sums_.damaged) +
                      QStringLiteral(" beschädigte Zeilen der Anrufliste sind nicht enthalten."),
            body, gap / 2));

    // The running head repeats title and period on later pages, without the word "Zeitraum:" that
    // the member puts before the dates.
    QString head = title();
    if (const QString period = overview::periodText(selection_, calls_); !period.isEmpty())
        head += QStringLiteral(" · ") + period;
    Sheet sheet(device, std::move(blocks), head);
    // The run without a painter must come first: its result is the total that each foot names in
    // the second run.
    const int pages = sheet.run(nullptr, 0);
    QPainter painter(device);
    sheet.run(&painter, pages);
    return pages;
}

QByteArray Statement::pdf() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer ends with this scope, before the buffer is read, so the bytes returned are
        // the finished document.
        QPdfWriter writer(&buffer);
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("WENDRAK"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter));
        print(&writer);
    }
    return buffer.data();
}

std::optional<QString> Statement::writePdf(const QString &path) const
{
    // An empty result means success; otherwise it holds the reason of the failure.
    if (const auto failure = store::replaceWhole(path, pdf()))
        return failure->reason;
    return std::nullopt;
}

QString Statement::suggestedFileName(const account::Selection &selection)
{
    account::Selection days = selection;
    days.partner.reset();
    QString name;
    if (days.month() || days.spansAll()) {
        // Reuses the month's name without its last four characters, ".pdf", so that a partner can
        // still be added.
        name = suggestedFileName(days.month()).chopped(4);
    } else {
        name = QStringLiteral("Gebuehren");
        // An open end is left out. 1 December 2026 to 15 January 2027 gives
        // "Gebuehren-2026-12-01-bis-2027-01-15".
        if (days.from)
            name += days.from->toString(u"-yyyy-MM-dd");
        if (days.to)
            name += days.to->toString(u"-'bis'-yyyy-MM-dd");
    }
    if (selection.partner && !selection.partner->name.isEmpty()) {
        // The partner's name in letters any file system takes: "Müller; Hans" as "Mueller-Hans".
        QString partner = selection.partner->name;
        // Umlauts are spelt out before the loop, which would turn them into hyphens.
        partner.replace(u'ä', QStringLiteral("ae")).replace(u'ö', QStringLiteral("oe"));
        partner.replace(u'ü', QStringLiteral("ue")).replace(u'Ä', QStringLiteral("Ae"));
        partner.replace(u'Ö', QStringLiteral("Oe")).replace(u'Ü', QStringLiteral("Ue"));
        partner.replace(u'ß', QStringLiteral("ss"));
        QString plain;
        for (const QChar c : partner) {
            // ASCII letters and digits stay; a run of anything else becomes one hyphen, and none
            // at the start. In "Mueller; Hans" the semicolon gives the hyphen and the space adds
            // no second.
            if (c.unicode() < 128 && c.isLetterOrNumber())
                plain += c;
            else if (!plain.isEmpty() && !plain.endsWith(u'-'))
                plain += u'-';
        }
        while (plain.endsWith(u'-'))
            plain.chop(1);
        // A name without any ASCII letter or digit adds nothing; a long one is cut to 40
        // characters.
        if (!plain.isEmpty())
            name += u'-' + plain.left(40);
    }
    return name + QStringLiteral(".pdf");
}

QString Statement::suggestedFileName(const account::MonthChoice &month)
{
    if (!month)
        return QStringLiteral("Gebuehren-alle-Monate.pdf");
    // Year and month are padded with zeros: March 2026 gives "Gebuehren-2026-03.pdf", and the
    // files sort by date.
    return QStringLiteral("Gebuehren-%1-%2.pdf")
        .arg(month->year, 4, 10, QLatin1Char('0'))
        .arg(month->month, 2, 10, QLatin1Char('0'));
}

} // namespace overview
