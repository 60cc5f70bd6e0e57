#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace store {

// Everything that outlives a run.
struct StoredData
{
    QString notiztext; // stored form: lines end in CR LF
    int buchletzt = -1;
    QString monat;
    double monatgeb = 0.0;
    QStringList buchnamen; // buchletzt + 1 entries
    QStringList buchnummern;
};

struct SaveFailure
{
    QString fileName;
    QString reason; // German, for the user
};

// The four data files in one directory.
class DataFiles
{
public:
    static constexpr int maxEntries = 501;

    static inline const QString notizen = QStringLiteral("notizen.txt");
    static inline const QString teldat = QStringLiteral("teldat.xxl");
    static inline const QString telbucha = QStringLiteral("telbucha.txt");
    static inline const QString telbuchb = QStringLiteral("telbuchb.txt");

    explicit DataFiles(QString directory);

    // The per-user data directory of the program.
    static QString defaultDirectory();

    const QString &directory() const { return directory_; }

    // Reads the four files in their order; a missing or damaged file gives the defaults.
    StoredData load() const;

    // Writes the four files in their order, each replaced whole or left as it was. Returns the
    // files that could not be written; the others are written all the same.
    QList<SaveFailure> save(const StoredData &data) const;

    // Writes only the named files (to try again after a failure).
    QList<SaveFailure> save(const StoredData &data, const QStringList &fileNames) const;

    static QByteArray notizenBytes(const StoredData &data);
    static QByteArray teldatBytes(const StoredData &data);
    static QByteArray telbuchaBytes(const StoredData &data);
    static QByteArray telbuchbBytes(const StoredData &data);

private:
    QString directory_;
};

} // namespace store
