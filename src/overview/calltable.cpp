/*
 * Turns call records into what the overview shows: table cells, sentences for screen readers, sums
 * and titles in German. CallTableModel holds the intact records in the order they came and keeps
 * damaged ones in a second list, at construction as well as on later appends. MonthFilter sits on
 * top and picks and sorts rows; it reads the records from the model by source row, so a model row
 * must stay the index into that list. cellText is the common source of cell text for display,
 * accessibility and the sorting of text columns.
 */
#include "overview/calltable.h"

#include "format/regional.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

namespace overview {

QString rowSentence(const store::CallRecord &call)
{
    QStringList parts{dateText(call.beginn),
                      timeText(call.beginn) + QStringLiteral(" bis ") + timeText(call.ende),
                      store::zoneName(call.zone)};
    if (const QString partner = account::partnerOf(call); !partner.isEmpty())
        parts.append(partner);
    parts.append(counted(call.einheiten, QStringLiteral("Einheit"), QStringLiteral("Einheiten")));
    parts.append(germanAmount(call.kostenDm) + QStringLiteral(" DM"));
    return parts.join(QStringLiteral(", "));
}

CallTableModel::CallTableModel(QList<store::CallRecord> calls, QObject *parent)
    : QAbstractTableModel(parent), calls_(std::move(calls))
{
    // Leaves early because the non-const begin() below would copy a list that is still shared; an
    // undamaged list stays untouched.
    if (std::none_of(calls_.cbegin(), calls_.cend(), account::isDamaged))
        return;
    // The damaged rows go aside; the others keep their order.
    const auto damaged = std::stable_partition(
        calls_.begin(), calls_.end(), [](const auto &call) { return !account::isDamaged(call); });
    // For rows A, x, B, y with x and y damaged, the partition gives A, B, x, y and damaged points
    // at x. The tail is moved out first, since erase invalidates that iterator; the moved-from
    // records are then dropped.
    damaged_ = QList<store::CallRecord>(std::make_move_iterator(damaged),
                                        std::make_move_iterator(calls_.end()));
    calls_.erase(damaged, calls_.end());
}

int CallTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children; columnCount
    // answers alike.
    return parent.isValid() ? 0 : int(calls_.size());
}

int CallTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QString CallTableModel::columnTitle(int column)
{
    // The titles stand in the order of the enum Column and are found by its value; a new column
    // needs its title at the same place.
    static const QString titles[] = {
        QStringLiteral("Datum"),  QStringLiteral("Beginn"),    QStringLiteral("Ende"),
        QStringLiteral("Dauer"),  QStringLiteral("Zone"),      QStringLiteral("Gesprächspartner"),
        QStringLiteral("Nummer"), QStringLiteral("Einheiten"), QStringLiteral("Kosten DM"),
    };
    return column >= 0 && column < columns ? titles[column] : QString();
}

QString CallTableModel::cellText(const store::CallRecord &call, int column)
{
    switch (column) {
    case datum:
        return dateText(call.beginn);
    case beginnColumn:
        return timeText(call.beginn);
    case endeColumn:
        return timeText(call.ende);
    case dauer:
        return durationText(call.dauerS);
    case zone:
        return store::zoneName(call.zone);
    case partner:
        return account::partnerOf(call);
    case nummer:
        // Falls back to vorwahl, so the cell is empty only when both fields are.
        return call.nummer.isEmpty() ? call.vorwahl : call.nummer;
    case einheiten:
        return countText(call.einheiten);
    case kosten:
        return germanAmount(call.kostenDm);
    default:
        return {};
    }
}

QVariant CallTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= calls_.size())
        return {};
    const store::CallRecord &call = calls_.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(call, column);
    case Qt::AccessibleTextRole:
        // A reader reads the row cell by cell: each cell says its own figure, and only the
        // first the whole call, so a row is heard once. An empty cell says so.
        if (column == datum)
            return rowSentence(call);
        if (const QString text = cellText(call, column); !text.isEmpty())
            return text;
        return QStringLiteral("leer");
    case Qt::AccessibleDescriptionRole:
        return columnTitle(column);
    case Qt::TextAlignmentRole:
        // headerData names the same three columns; both must agree or a title is not aligned with
        // its figures.
        if (column == dauer || column == einheiten || column == kosten)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    // Gives the bare values, not their texts, so that 10 units sort after 9. MonthFilter::lessThan
    // compares the records itself and does not ask for this role: a key changed here must be
    // changed there too.
    case sortRole:
        switch (column) {
        case datum:
        case beginnColumn:
            return call.beginn;
        case endeColumn:
            return call.ende;
        case dauer:
            return call.dauerS;
        case zone:
            return call.zone;
        case einheiten:
            return call.einheiten;
        case kosten:
            return call.kostenDm;
        default:
            return cellText(call, column);
        }
    default:
        return {};
    }
}

QVariant CallTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return columnTitle(section);
    if (role == Qt::TextAlignmentRole &&
        (section == dauer || section == einheiten || section == kosten))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void CallTableModel::addCall(const store::CallRecord &call)
{
    if (account::isDamaged(call)) {
        damaged_.append(call);
        return;
    }
    const int row = int(calls_.size());
    // The new row's number is the old size: with 3 calls it is row 3. The list changes only
    // between beginInsertRows and endInsertRows, or proxies and views would keep wrong row
    // numbers.
    beginInsertRows({}, row, row);
    calls_.append(call);
    endInsertRows();
}

void CallTableModel::addCalls(const QList<store::CallRecord> &calls)
{
    // Sorted out before the model signals anything, because beginInsertRows must be given the
    // exact range.
    QList<store::CallRecord> whole;
    whole.reserve(calls.size());
    for (const store::CallRecord &call : calls) {
        if (account::isDamaged(call))
            damaged_.append(call);
        else
            whole.append(call);
    }
    // Without this an empty batch would announce a range whose last row lies before its first.
    if (whole.isEmpty())
        return;
    const int row = int(calls_.size());
    // First and last row, both included: 3 calls added to 5 take rows 5 to 7.
    beginInsertRows({}, row, row + int(whole.size()) - 1);
    calls_.append(std::move(whole));
    endInsertRows();
}

MonthFilter::MonthFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(CallTableModel::sortRole);
    setSortLocaleAware(true);
    // Rows the model appends later are filtered and sorted into place without a further call.
    setDynamicSortFilter(true);
}

const CallTableModel *MonthFilter::table() const
{
    // The cast is unchecked: the source model has to be a CallTableModel before rows are filtered,
    // sorted or listed.
    return static_cast<const CallTableModel *>(sourceModel());
}

void MonthFilter::setMonth(const account::MonthChoice &month)
{
    setSelection(account::Selection::of(month));
}

void MonthFilter::setSelection(const account::Selection &selection)
{
    if (selection == selection_)
        return;
    // Stored first, because invalidateFilter leads back to filterAcceptsRow, which reads
    // selection_.
    selection_ = selection;
    invalidateFilter();
}

bool MonthFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return selection_.covers(table()->calls().at(sourceRow));
}

bool MonthFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const store::CallRecord &a = table()->calls().at(left.row());
    const store::CallRecord &b = table()->calls().at(right.row());
    const int column = left.column();
    // Equal keys keep the order of the calls, so a sorted table reads in time order within.
    const auto byStart = [&] { return a.beginn < b.beginn; };
    switch (column) {
    case CallTableModel::datum:
    case CallTableModel::beginnColumn:
        return a.beginn < b.beginn;
    case CallTableModel::endeColumn:
        return a.ende != b.ende ? a.ende < b.ende : byStart();
    case CallTableModel::dauer:
        return a.dauerS != b.dauerS ? a.dauerS < b.dauerS : byStart();
    case CallTableModel::zone:
        return a.zone != b.zone ? a.zone < b.zone : byStart();
    // With 3 units each, a call of 9:00 counts as less than one of 10:00. A descending sort swaps
    // the arguments, so there the later call comes first among equals.
    case CallTableModel::einheiten:
        return a.einheiten != b.einheiten ? a.einheiten < b.einheiten : byStart();
    case CallTableModel::kosten:
        return a.kostenDm != b.kostenDm ? a.kostenDm < b.kostenDm : byStart();
    // Partner and number compare as the text shown, by the rules of the locale. A number is thus
    // ordered as text, not by its value.
    default: {
        const QString ta = CallTableModel::cellText(a, column);
        const QString tb = CallTableModel::cellText(b, column);
        const int order = ta.localeAwareCompare(tb);
        return order != 0 ? order < 0 : byStart();
    }
    }
}

QList<store::CallRecord> MonthFilter::shownCalls() const
{
    QList<store::CallRecord> calls;
    calls.reserve(rowCount());
    // Walks the proxy's rows and maps each back to the model, so the result has the view's filter
    // and sort order.
    for (int row = 0; row < rowCount(); ++row)
        calls.append(table()->calls().at(mapToSource(index(row, 0)).row()));
    return calls;
}

} // namespace overview

#include "account/monthaccount.h"

namespace overview {

QStringList sumTexts(const account::Sum &sum)
{
    // The order is that of sumTitles: the statement sets these texts under those titles by
    // position, after a title column.
    return {countText(sum.anrufe), countText(sum.einheiten), durationText(sum.sekunden),
            germanAmount(sum.dm)};
}

QString sumSentence(const account::Sum &sum)
{
    return QStringList{
        counted(sum.anrufe, QStringLiteral("Anruf"), QStringLiteral("Anrufe")),
        counted(sum.einheiten, QStringLiteral("Einheit"), QStringLiteral("Einheiten")),
        durationText(sum.sekunden) + QStringLiteral(" Minuten"),
        germanAmount(sum.dm) + QStringLiteral(" DM")}
        .join(QStringLiteral(", "));
}

QStringList sumTitles()
{
    return {QStringLiteral("Anrufe"), QStringLiteral("Einheiten"), QStringLiteral("Minuten"),
            QStringLiteral("Kosten DM")};
}

QString partnerTitle(const account::PartnerSum &partner)
{
    return partner.kind == account::PartnerSum::Kind::none
               ? QStringLiteral("(ohne Telefonbucheintrag)")
               : partner.name;
}

QString sinceLine(const account::MonthChoice &month, const QList<store::CallRecord> &calls)
{
    // A given month settles the matter and the calls are not looked at. Otherwise the earliest
    // valid start wins, whatever the order of the list: calls in February 2027 and December 2026
    // give December 2026.
    std::optional<format::Month> first = month;
    if (!first) {
        for (const store::CallRecord &call : calls)
            if (call.beginn.isValid() && (!first || format::Month::of(call.beginn.date()) < *first))
                first = format::Month::of(call.beginn.date());
    }
    if (!first)
        return {};
    return QStringLiteral("Gebühren seit ") +
           account::sinceDateText(QString::number(first->month), first->firstDay());
}

} // namespace overview

namespace overview {

namespace {

QString shortDate(QDate day)
{
    return day.toString(u"dd.MM.yyyy");
}

} // namespace

QString selectionTitle(const account::Selection &selection)
{
    QString title;
    // month() is asked of a copy without the partner, so that a month narrowed to one partner is
    // still called by its name.
    account::Selection days = selection;
    days.partner.reset();
    // The order of the cases matters: once spansAll has been ruled out, a missing from is taken to
    // mean that to is set, and it is read unchecked. Two set days give "01.12.2026 bis
    // 15.01.2027".
    if (const account::MonthChoice month = days.month())
        title = month->name();
    else if (selection.spansAll())
        title = QStringLiteral("alle Monate");
    else if (!selection.from)
        title = QStringLiteral("bis ") + shortDate(*selection.to);
    else if (!selection.to)
        title = QStringLiteral("ab ") + shortDate(*selection.from);
    else
        title = shortDate(*selection.from) + QStringLiteral(" bis ") + shortDate(*selection.to);
    if (selection.partner) {
        const QString name = selection.partner->kind == account::PartnerSum::Kind::none
                                 ? QStringLiteral("ohne Telefonbucheintrag")
                                 : selection.partner->name;
        title += QStringLiteral(", nur ") + name;
    }
    return title;
}

QString periodText(const account::Selection &selection, const QList<store::CallRecord> &calls)
{
    // Ends set by the selection stand; only open ones are taken from the calls, which are not
    // checked against the selection here. From 1 December 2026 with calls on the 3rd and 20th
    // gives "01.12.2026 bis 20.12.2026".
    std::optional<QDate> from = selection.from;
    std::optional<QDate> to = selection.to;
    for (const store::CallRecord &call : calls) {
        if (!call.beginn.isValid())
            continue;
        const QDate day = call.beginn.date();
        if (!selection.from && (!from || day < *from))
            from = day;
        if (!selection.to && (!to || day > *to))
            to = day;
    }
    if (!from || !to)
        return {};
    return shortDate(*from) + QStringLiteral(" bis ") + shortDate(*to);
}

} // namespace overview
