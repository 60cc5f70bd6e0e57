#include "phonebook.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <utility>

PhoneBook::PhoneBook(QStringList buchnamen, QStringList buchnummern)
    : buchnamen_(std::move(buchnamen)), buchnummern_(std::move(buchnummern))
{
    if (buchnamen_.size() > capacity)
        buchnamen_.resize(capacity);
    // The names decide how many entries there are; a short numbers list leaves them empty.
    buchnummern_.resize(buchnamen_.size());
}

bool PhoneBook::add(const QString &name, const QString &nummer)
{
    if (isFull())
        return false;
    buchnamen_.append(name);
    buchnummern_.append(nummer);
    return true;
}

std::optional<QString> PhoneBook::lookup(const QString &name) const
{
    // Exact and case-sensitive; with several equal names the last one entered wins.
    const qsizetype j = buchnamen_.lastIndexOf(name);
    if (j < 0)
        return std::nullopt;
    return buchnummern_.at(j);
}

bool PhoneBook::remove(const QString &name)
{
    const qsizetype j = buchnamen_.lastIndexOf(name);
    if (j < 0)
        return false;
    buchnamen_.removeAt(j);
    buchnummern_.removeAt(j);
    return true;
}

qsizetype sortedPosition(const QStringList &rows, const QString &name)
{
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto after = std::upper_bound(
        rows.cbegin(), rows.cend(), name,
        [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return after - rows.cbegin();
}
