#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace book {

// The phone book: names and numbers in order of entry. Numbers are text and stay as typed.
class PhoneBook
{
public:
    static constexpr int capacity = 501;

    PhoneBook() = default;
    // Takes buchletzt + 1 entries as they were stored; entries beyond the capacity are dropped,
    // missing numbers are empty.
    PhoneBook(QStringList buchnamen, QStringList buchnummern);

    int buchletzt() const { return int(buchnamen_.size()) - 1; }
    int size() const { return int(buchnamen_.size()); }
    bool isFull() const { return size() >= capacity; }
    const QStringList &buchnamen() const { return buchnamen_; }
    const QStringList &buchnummern() const { return buchnummern_; }

    // Appends an entry at index buchletzt + 1; false, and nothing changed, when the book is full.
    bool add(const QString &name, const QString &nummer);

    // The number of the entry with the highest index whose name equals name exactly.
    std::optional<QString> lookup(const QString &name) const;

    // Removes the entry lookup(name) would show; false when no entry has that name.
    bool remove(const QString &name);

private:
    QStringList buchnamen_;
    QStringList buchnummern_;
};

// Where a name goes in a list kept in German alphabetical order, case ignored (after equal rows).
qsizetype sortedPosition(const QStringList &rows, const QString &name);

// The names in the order the list shows them.
QStringList sortedNames(QStringList names);

} // namespace book
