#include "phonebook.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace book {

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

namespace {

// German order, case ignored; made once, since an ICU collator is costly to set up.
const QCollator &germanCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

bool germanLess(const QString &a, const QString &b)
{
    return germanCollator().compare(a, b) < 0;
}

} // namespace

qsizetype sortedPosition(const QStringList &rows, const QString &name)
{
    return std::upper_bound(rows.cbegin(), rows.cend(), name, germanLess) - rows.cbegin();
}

QStringList sortedNames(QStringList names)
{
    // Stable, so equal names keep their order of entry, as inserting them one by one would.
    std::stable_sort(names.begin(), names.end(), germanLess);
    return names;
}

} // namespace book
