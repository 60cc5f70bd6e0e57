#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

    friend bool operator==(const StoredData &, const StoredData &) = default;
};

struct SaveFailure
{
    QString fileName; // one of the four names of DataFiles
    QString reason;   // German, for the user
};

// The four data files in one directory.
class DataFiles
{
public:
    static constexpr int maxEntries = 501;
    static constexpr int maxBuchletzt = maxEntries - 1;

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

    // The bytes of one file by its name; empty when the file is missing or unreadable.
    using FileReader = std::function<QByteArray(const QString &fileName)>;

    // What load() makes of the files' bytes. read is asked in the order notizen, teldat,
    // telbucha, telbuchb; the book files are not asked for while the phone book is empty.
    static StoredData parse(const FileReader &read);

    // Writes the four files in their order, each replaced whole or left as it was. Returns the
    // files that could not be written; the others are written all the same.
    QList<SaveFailure> save(const StoredData &data) const;

    // Writes only the named files (to try again after a failure).
    QList<SaveFailure> save(const StoredData &data, const QStringList &fileNames) const;

    static QByteArray notizenBytes(const StoredData &data);
    static QByteArray teldatBytes(const StoredData &data);
    static QByteArray telbuchaBytes(const StoredData &data);
    static QByteArray telbuchbBytes(const StoredData &data);

    // The four names in the order they are read and written.
    static QStringList fileNames();

private:
    QString filePath(const QString &fileName) const;

    QString directory_;
};

} // namespace store
