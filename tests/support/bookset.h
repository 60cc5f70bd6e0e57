#pragma once

#include "store/datafiles.h"

#include <QString>
#include <QStringList>

// A phone book whose every entry has a number of its own, and what its three files say together,
// for tests that check a set of files is old or new as a whole.
inline store::StoredData phoneBook(const QStringList &names, const QString &monat,
                                   const QString &notes = QStringLiteral("Notizbuch\r\n\r\n"),
                                   double monatgeb = 1.44)
{
    store::StoredData data;
    data.notiztext = notes;
    data.buchletzt = int(names.size()) - 1;
    data.buchnamen = names;
    for (const QString &name : names)
        data.buchnummern << QStringLiteral("0%1").arg(name.size() * 1111);
    data.monat = monat;
    data.monatgeb = monatgeb;
    return data;
}

// The book's part of the data: "Anna=04444, Bert=04444 | 3".
inline QString setOf(const store::StoredData &data)
{
    QStringList entries;
    for (int i = 0; i <= data.buchletzt; ++i)
        entries << data.buchnamen.value(i) + u'=' + data.buchnummern.value(i);
    return entries.join(QStringLiteral(", ")) + QStringLiteral(" | ") + data.monat;
}
