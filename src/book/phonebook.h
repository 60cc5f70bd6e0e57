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

    // The entry with the highest index whose name equals name exactly; -1 when there is none.
    int indexOf(const QString &name) const { return int(buchnamen_.lastIndexOf(name)); }

    // The number of the entry indexOf(name).
    std::optional<QString> lookup(const QString &name) const;

    // Removes the entry lookup(name) would show; false when no entry has that name.
    bool remove(const QString &name);

private:
    QStringList buchnamen_;
    QStringList buchnummern_;
};

// The order of the list: German alphabetical order, case ignored. Below, equal to or above zero
// as a comes before, together with or after b.
int compareNames(const QString &a, const QString &b);

} // namespace book
