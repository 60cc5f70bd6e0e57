#include "book/phonebook.h"

#include <QCollator>
#include <QLocale>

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
    const int j = indexOf(name);
    if (j < 0)
        return std::nullopt;
    return buchnummern_.at(j);
}

bool PhoneBook::remove(const QString &name)
{
    const int j = indexOf(name);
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

} // namespace

int compareNames(const QString &a, const QString &b)
{
    return germanCollator().compare(a, b);
}

} // namespace book
