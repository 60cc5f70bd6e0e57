#pragma once

#include "book/notebooktext.h"
#include "book/phonebook.h"
#include "store/fileerror.h"
#include "store/filesystem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace store {

// Everything that outlives a run.
struct StoredData
{
    QString notiztext; // stored form: lines end in CR LF
    // The notebook as the editor holds it, in place of notiztext: the archive makes the stored
    // form of it on its own thread, so the window hands over a shared copy.
    std::optional<book::NotebookText> notebook;
    int buchletzt = -1;
    QString monat;
    double monatgeb = 0.0;
    QStringList buchnamen; // buchletzt + 1 entries
    QStringList buchnummern;

    friend bool operator==(const StoredData &, const StoredData &) = default;
};

// The four data files in one directory.
class DataFiles
{
public:
    // The files hold as many entries as the phone book can.
    static constexpr int maxEntries = book::PhoneBook::capacity;
    static constexpr int maxBuchletzt = maxEntries - 1;

    static inline const QString notizen = QStringLiteral("notizen.txt");
    static inline const QString teldat = QStringLiteral("teldat.xxl");
    static inline const QString telbucha = QStringLiteral("telbucha.txt");
    static inline const QString telbuchb = QStringLiteral("telbuchb.txt");

    explicit DataFiles(QString directory);

    // The per-user data directory of the program.
    static QString defaultDirectory();

    const QString &directory() const { return directory_; }

    // Reads the four files in their order; a missing or damaged file gives the defaults. Remembers
    // what each file holds, and which files are there but could not be read.
    StoredData load();

    // The files that are there but could not be read by the last load() (no permission, a read
    // error, a FIFO or a device in their place), in their order. save() leaves them as they are. A
    // directory in a file's place counts as no file: it holds nothing to keep, and save() reports
    // that it cannot replace it.
    QStringList unreadable() const { return unreadable_; }

    // The bytes of one file by its name; empty when the file is missing or unreadable.
    using FileReader = std::function<QByteArray(const QString &fileName)>;

    // What load() makes of the files' bytes. read is asked for notizen, then teldat, then the book
    // files: telbucha and telbuchb when teldat holds a count from 0 to maxBuchletzt. When teldat
    // holds no such count (missing, empty, not a number, negative, beyond the capacity), telbucha
    // is asked all the same and its names give the count; telbuchb is then asked only when there
    // are names. The notebook file holds one value and is read whole (wholeValue).
    static StoredData parse(const FileReader &read);

    // Writes the four files in their order. Each is written whole and synced beside the old one
    // under temporaryName(), then renamed over it. The notebook is replaced on its own; the three
    // files of the phone book (the state file with the count, the names, the numbers) are replaced
    // as one set: all of them written first, and only then all renamed, so that a failure leaves
    // the old three together. A kill between two renames is made good by the next load() or
    // save(): the set's names are in commitRecord, written and synced before the first rename and
    // removed after the last. Returns the files that could not be replaced; a file is not written
    // when it could not be read, nor when it already holds these bytes (as last read or written),
    // so calling save() again after a failure tries only the files that failed.
    QList<SaveFailure> save(const StoredData &data, FileSystem &fileSystem = FileSystem::system());

    // Finishes or undoes a replacement that was cut off: with a whole commitRecord, renames the
    // temporaries it names; removes every other temporary and the record. True when no record
    // is left.
    bool recover(FileSystem &fileSystem = FileSystem::system());

    // The files of the phone book that are replaced together.
    static QStringList bookSet();
    static inline const QString commitRecord = QStringLiteral("ersetzen.txt");
    // "teldat.xxl.neu": where a file is written before it replaces the old one.
    static QString temporaryName(const QString &fileName);

    static QByteArray notizenBytes(const StoredData &data);
    static QByteArray teldatBytes(const StoredData &data);
    static QByteArray telbuchaBytes(const StoredData &data);
    static QByteArray telbuchbBytes(const StoredData &data);

    // The four names in the order they are read and written.
    static QStringList fileNames();

private:
    // What a file held when it was last read or written.
    struct Contents
    {
        qint64 size = 0;
        QByteArray digest;
    };

    QString filePath(const QString &fileName) const;
    bool holds(const QString &fileName, const QByteArray &bytes, const QByteArray &digest) const;

    QString directory_;
    QStringList unreadable_;
    QHash<QString, Contents> known_;
};

// Writes a file the user named (a statement to keep) whole in place of path, the way the data
// files are written: beside it, synced, checked, then renamed over it; on failure the old file
// stays as it was. The failure names the file and gives the system's reason in German.
std::optional<SaveFailure> replaceWhole(const QString &path, const QByteArray &bytes,
                                        FileSystem &fileSystem = FileSystem::system());

} // namespace store
