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
    // what each file holds, and which files are there but could not be read. A replacement cut
    // off by a kill is finished or undone first; while the record of one is left (one that cannot
    // be read whole), the phone book is read from the set's waiting temporaries where they are,
    // so that it is the new set as a whole.
    StoredData load(FileSystem &fileSystem = FileSystem::system());

    // The files that are there but could not be read by the last load() (no permission, a read
    // error, a link, a FIFO or a device in their place), in their order. save() leaves them as
    // they are. A directory in a file's place counts as no file: it holds nothing to keep, and
    // save() reports that it cannot replace it.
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
    // in a temporary of its own (temporaryPrefix() and six characters nobody can guess, created
    // exclusively), then renamed over it. The notebook is replaced on its own; the three files of
    // the phone book (the state file with the count, the names, the numbers) are replaced as one
    // set: all of them written first, and only then all renamed, so that a failure leaves the old
    // three together. A kill between two renames is made good by the next load() or save(): each
    // temporary of the set is named in commitRecord with its size and checksum, written and
    // synced before the first rename and removed after the last. Returns the files that could not
    // be replaced; a file is not written when it could not be read, nor when it already holds
    // these bytes (as last read or written), so calling save() again after a failure tries only
    // the files that failed.
    QList<SaveFailure> save(const StoredData &data, FileSystem &fileSystem = FileSystem::system());

    // The notebook's stored form made ahead of its save, so that the save finds its pieces made
    // and only writes them: beginPreparing(), then prepareNotebook() with the same notebook until
    // it returns true, about budget characters each time. A save of a notebook ends it.
    void beginPreparing();
    bool prepareNotebook(const book::NotebookText &notebook, qsizetype budget);

    // Finishes or undoes a replacement that was cut off. A whole commitRecord has its temporaries
    // renamed once each is found whole (its size and checksum), or already renamed; a record cut
    // off while it was written undoes the set (no rename had begun). Only the set's three files
    // are renamed, whatever the record names. A record that cannot be read whole (another user's,
    // no permission, no regular file, larger than maxRecordSize) is left with its temporaries.
    // Every other temporary of the four files is removed, but only when it is a regular file of
    // this user: nothing of anyone else's is touched. True when no record is left.
    bool recover(FileSystem &fileSystem = FileSystem::system());

    // The files of the phone book that are replaced together.
    static QStringList bookSet();
    static inline const QString commitRecord = QStringLiteral("ersetzen.txt");
    // A record is a few lines; anything larger is no record of ours and is never read.
    static constexpr qint64 maxRecordSize = 4096;
    // The largest file of each name that is read: a larger one is named as unreadable and left
    // alone, so no planted file can exhaust the memory. Far above what the program writes.
    static qint64 largestFile(const QString &fileName);
    // "teldat.xxl.neu-": a file's temporaries are named so, and six characters more.
    static QString temporaryPrefix(const QString &fileName);
    // Whether name is a temporary of fileName: "teldat.xxl.neu-k3J9aQ", or "teldat.xxl.neu" as
    // the earlier versions named it.
    static bool isTemporaryOf(const QString &fileName, const QString &name);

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
        QByteArray digest; // made of parts only when a save of the same size asks
        QList<QByteArray> parts;
    };
    // A file's new bytes, to be written in their parts.
    struct Planned
    {
        QString fileName;
        QList<QByteArray> parts;
        qint64 size = 0;
    };
    // A piece of the notebook with its stored bytes, as made from the carry from the piece
    // before; to, the carry to the next.
    struct StoredPiece
    {
        QString piece;
        book::NotebookText::Carry from;
        QByteArray bytes;
        book::NotebookText::Carry to;
    };
    struct Recovery
    {
        bool recordLeft = false;
        // While a record is left: the set's files whose new bytes wait in a temporary, and its
        // name.
        QHash<QString, QString> waiting;
    };

    QString filePath(const QString &fileName) const;
    bool holds(FileSystem &fileSystem, const QString &fileName, const QList<QByteArray> &parts,
               qint64 size);
    Recovery recoverSet(FileSystem &fileSystem);
    std::optional<Planned> plan(FileSystem &fileSystem, const QString &fileName,
                                QList<QByteArray> parts);
    // The notebook's file in parts: the pieces found in kept are not made again, and kept
    // becomes the pieces of this notebook.
    static QList<QByteArray> notebookParts(const book::NotebookText &notebook,
                                           QList<StoredPiece> &kept);
    void replaceAlone(FileSystem &fileSystem, const Planned &file, QList<SaveFailure> &failures);
    void replaceSet(FileSystem &fileSystem, const QList<Planned> &set,
                    QList<SaveFailure> &failures);

    QString directory_;
    QStringList unreadable_;
    QHash<QString, Contents> known_;
    // The notebook's pieces as the last save made them, and those made ahead of the next.
    QList<StoredPiece> storedPieces_;
    qsizetype preparedPieces_ = -1; // of the notebook being prepared; -1 for none
    book::NotebookText::Carry preparedCarry_;
};

// Writes a file the user named (a statement to keep) whole in place of path, the way the data
// files are written: beside it in a temporary nobody can guess or plant, synced, checked, then
// renamed over it; on failure the old file stays as it was. The failure names the file and gives
// the system's reason in German.
std::optional<SaveFailure> replaceWhole(const QString &path, const QByteArray &bytes,
                                        FileSystem &fileSystem = FileSystem::system());

// The note an end by a signal leaves for the next start when not everything could be saved
// ("nicht-gespeichert.txt" in the data directory): written as a whole, UTF-8. On a full disk
// it may not fit either; the end says it on stderr all the same.
inline const QString unsavedNote = QStringLiteral("nicht-gespeichert.txt");
std::optional<SaveFailure> leaveNote(const QString &directory, const QString &text,
                                     FileSystem &fileSystem = FileSystem::system());
// The note left by the last end, removed once read; empty when there is none. Only a small
// regular file of this user's is read.
QString takeNote(const QString &directory, FileSystem &fileSystem = FileSystem::system());

} // namespace store
