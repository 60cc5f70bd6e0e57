/*
 * Presents a phone book to Qt views: PhoneBookModel wraps each change in the begin and end calls
 * that views depend on, and SortedNames orders the rows for display without changing the book. The
 * model keeps only a reference, so the book must outlive it.
 */
#include "book/phonebookmodel.h"

#include <utility>

namespace book {

PhoneBookModel::PhoneBookModel(PhoneBook &book, QObject *parent)
    : QAbstractListModel(parent), book_(book)
{}

int PhoneBookModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : book_.size();
}

QVariant PhoneBookModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return book_.buchnamen().at(index.row());
    return {};
}

void PhoneBookModel::reset(PhoneBook book)
{
    beginResetModel();
    book_ = std::move(book);
    endResetModel();
}

bool PhoneBookModel::add(const QString &name, const QString &nummer)
{
    // Checked first, because an announced insertion has to take place.
    if (book_.isFull())
        return false;
    // Entries are appended, so the new row equals the old size: row 3 in a book of three.
    const int row = book_.size();
    beginInsertRows({}, row, row);
    book_.add(name, nummer);
    endInsertRows();
    return true;
}

bool PhoneBookModel::remove(const QString &name)
{
    // With equal names this is the last one, the same entry book_.remove deletes, so the announced
    // row is the right one.
    const int row = book_.indexOf(name);
    if (row < 0)
        return false;
    beginRemoveRows({}, row, row);
    book_.remove(name);
    endRemoveRows();
    return true;
}

SortedNames::SortedNames(QAbstractItemModel *entries, QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(entries);
    // One call is enough, as the proxy by default sorts rows that arrive later into place.
    sort(0);
}

bool SortedNames::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The row of entry decides between equal names, so the order never depends on how the
    // rows came in.
    const int order = compareNames(left.data().toString(), right.data().toString());
    return order != 0 ? order < 0 : left.row() < right.row();
}

} // namespace book
