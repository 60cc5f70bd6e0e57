#pragma once

#include "book/phonebook.h"

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

namespace book {

// The entries of a phone book as rows in their order of entry, one name per row. The book is
// changed through here, so that every view of it follows.
class PhoneBookModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PhoneBookModel(PhoneBook &book, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Puts book in place of every entry, as start-up does.
    void reset(PhoneBook book);
    // As PhoneBook::add and PhoneBook::remove, with the rows they change.
    bool add(const QString &name, const QString &nummer);
    bool remove(const QString &name);

private:
    PhoneBook &book_;
};

// The names as the list shows them: German alphabetical order, case ignored; names that order
// equally keep their order of entry.
class SortedNames : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit SortedNames(QAbstractItemModel *entries, QObject *parent = nullptr);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

} // namespace book
