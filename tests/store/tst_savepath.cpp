// The data files' save seen from below: every call it makes to the file system, in order. Each
// file is synced before it is renamed, a write that came out short stops its file before the
// rename, the directory is synced after the renames, and a kill between any two renames leaves
// the phone book's three files as one set, old or new, at the next start.

#include "store/datafiles.h"

#include "support/bookset.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

// How the log names a temporary of fileName; also the name earlier versions gave it.
QString temporaryOf(const QString &fileName)
{
    return fileName + u".neu"_s;
}

// Notes each call by the names of the files it touches: "fsync teldat.xxl.neu".
class LoggingFileSystem : public FileSystem
{
public:
    explicit LoggingFileSystem(QString directory) : directory_(std::move(directory)) {}

    int open(const QString &path, int flags, mode_t mode) override
    {
        if (stopped())
            return fail();
        const int fd = FileSystem::open(path, flags, mode);
        if (fd >= 0)
            names_[fd] = nameOf(path);
        // Looking at a file is not writing it.
        note(((flags & O_ACCMODE) == O_RDONLY ? u"read "_s : u"open "_s) + nameOf(path));
        return fd;
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        if (stopped())
            return fail();
        note(u"write "_s + names_[fd]);
        if (names_[fd] == shortWriteTo) {
            // The system says it wrote everything, but half of it is missing.
            FileSystem::write(fd, data, size / 2);
            return ssize_t(size);
        }
        return FileSystem::write(fd, data, size);
    }
    int fsync(int fd) override
    {
        if (stopped())
            return fail();
        note(u"fsync "_s + names_[fd]);
        return FileSystem::fsync(fd);
    }
    int close(int fd) override
    {
        // A killed process's files are closed all the same.
        note(u"close "_s + names_[fd]);
        return FileSystem::close(fd);
    }
    int rename(const QString &from, const QString &to) override
    {
        if (stopAfterRenames >= 0 && renames_ >= stopAfterRenames)
            killed_ = true;
        if (stopped())
            return fail();
        note(u"rename "_s + nameOf(from) + u' ' + nameOf(to));
        if (renamesBeforeFailing >= 0 && renames_ >= renamesBeforeFailing) {
            errno = ENOENT;
            return -1;
        }
        ++renames_;
        return FileSystem::rename(from, to);
    }
    int unlink(const QString &path) override
    {
        if (stopped())
            return fail();
        note(u"unlink "_s + nameOf(path));
        if (removalsFail) {
            errno = EROFS;
            return -1;
        }
        return FileSystem::unlink(path);
    }

    // The rename after this many and everything behind it never reach the disk, as if the
    // process had been killed.
    int stopAfterRenames = -1;
    // Every rename after this many fails, and keeps failing.
    int renamesBeforeFailing = -1;
    bool removalsFail = false;
    QString shortWriteTo;
    QStringList log;

private:
    bool stopped() const { return killed_; }
    static int fail()
    {
        errno = EIO;
        return -1;
    }
    void note(const QString &line)
    {
        if (!stopped())
            log << line;
    }
    // A temporary by its file's name and ".neu": the rest of its name is chance.
    QString nameOf(const QString &path) const
    {
        QString relative = QDir(directory_).relativeFilePath(path);
        static const QRegularExpression unique(u"\\.neu-[A-Za-z0-9]{6}$"_s);
        relative.replace(unique, u".neu"_s);
        return relative == u"."_s ? u"<directory>"_s : relative;
    }

    QString directory_;
    std::map<int, QString> names_;
    int renames_ = 0;
    bool killed_ = false;
};

// The calls of log that write or remove a temporary of the phone book's three files.
QStringList bookTemporariesTouched(const QStringList &log)
{
    QStringList touched;
    for (const QString &name : {DataFiles::teldat, DataFiles::telbucha, DataFiles::telbuchb}) {
        const QString temporary = temporaryOf(name);
        for (const QString &call : {u"open "_s, u"write "_s, u"unlink "_s}) {
            if (log.contains(call + temporary))
                touched << call + temporary;
        }
    }
    return touched;
}

// Where line stands in log, or -1.
qsizetype at(const QStringList &log, const QString &line)
{
    return log.indexOf(line);
}

} // namespace

class SavePathTest : public QObject
{
    Q_OBJECT

private slots:
    void eachFileIsSyncedBeforeItsRename();
    void theDirectoryIsSyncedAfterTheRenames();
    void theDirectoryIsSyncedAfterTheNotebookAloneIsRenamed();
    void aShortWriteIsCaughtBeforeTheRename_data();
    void aShortWriteIsCaughtBeforeTheRename();
    void aKillAtEveryRenameLeavesOneSet_data();
    void aKillAtEveryRenameLeavesOneSet();
    void aKillWhileWritingLeavesTheOldSetAndNoTemporary();
    void aRecordCutShortLeavesTheOldSet_data();
    void aRecordCutShortLeavesTheOldSet();
    void renamesThatKeepFailingLeaveTheWaitingSetAlone();
    void removalsThatKeepFailingNeverMixTwoSaves();
    void aRecordRenamesOnlyWholeTemporaries_data();
    void aRecordRenamesOnlyWholeTemporaries();
};

void SavePathTest::eachFileIsSyncedBeforeItsRename()
{
    TempDataDirectory dir;
    LoggingFileSystem fs(dir.path());
    QVERIFY(DataFiles(dir.path()).save(phoneBook({u"Anna"_s, u"Bert"_s}, u"3"_s), fs).isEmpty());

    for (const QString &name : DataFiles::fileNames()) {
        const QString temporary = temporaryOf(name);
        const qsizetype rename = at(fs.log, u"rename %1 %2"_s.arg(temporary, name));
        const qsizetype lastWrite = fs.log.lastIndexOf(u"write "_s + temporary, rename);
        const qsizetype sync = at(fs.log, u"fsync "_s + temporary);
        QVERIFY2(rename > 0, qPrintable(name));
        QVERIFY2(lastWrite >= 0 && lastWrite < sync && sync < rename,
                 qPrintable(fs.log.join(u'\n')));
    }
    // The set's record is on the disk, and so is its directory entry, before the first rename of
    // the set.
    const qsizetype recordSync = at(fs.log, u"fsync "_s + DataFiles::commitRecord);
    const qsizetype firstSetRename = at(fs.log, u"rename teldat.xxl.neu teldat.xxl"_s);
    QVERIFY(recordSync >= 0);
    QVERIFY(fs.log.indexOf(u"fsync <directory>"_s, recordSync) < firstSetRename);
}

void SavePathTest::theDirectoryIsSyncedAfterTheRenames()
{
    TempDataDirectory dir;
    LoggingFileSystem fs(dir.path());
    QVERIFY(DataFiles(dir.path()).save(phoneBook({u"Anna"_s}, u"3"_s), fs).isEmpty());

    const qsizetype lastRename = at(fs.log, u"rename telbuchb.txt.neu telbuchb.txt"_s);
    QVERIFY(lastRename > 0);
    const qsizetype sync = fs.log.indexOf(u"fsync <directory>"_s, lastRename);
    QVERIFY2(sync > lastRename, qPrintable(fs.log.join(u'\n')));
    // The record goes only once the renames are durable.
    QVERIFY(at(fs.log, u"unlink "_s + DataFiles::commitRecord) > sync);
}

void SavePathTest::theDirectoryIsSyncedAfterTheNotebookAloneIsRenamed()
{
    QTemporaryDir dir;
    const StoredData old = phoneBook({u"Anna"_s}, u"3"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());
    StoredData data = old;
    data.notiztext += u"neu\r\n"_s;

    LoggingFileSystem fs(dir.path());
    DataFiles files(dir.path());
    QCOMPARE(files.load(), old);
    QVERIFY(files.save(data, fs).isEmpty());

    const qsizetype rename = at(fs.log, u"rename notizen.txt.neu notizen.txt"_s);
    QVERIFY2(rename >= 0, qPrintable(fs.log.join(u'\n')));
    QVERIFY2(fs.log.indexOf(u"fsync <directory>"_s, rename) > rename,
             qPrintable(fs.log.join(u'\n')));
}

void SavePathTest::aShortWriteIsCaughtBeforeTheRename_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("the notebook") << DataFiles::notizen;
    QTest::newRow("the state file") << DataFiles::teldat;
    QTest::newRow("the numbers file") << DataFiles::telbuchb;
}

void SavePathTest::aShortWriteIsCaughtBeforeTheRename()
{
    QFETCH(QString, file);
    TempDataDirectory dir;
    const StoredData old = phoneBook({u"Anna"_s, u"Bert"_s}, u"3"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());
    StoredData data = phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s}, u"4"_s);
    data.notiztext += u"neu\r\n"_s;

    LoggingFileSystem fs(dir.path());
    fs.shortWriteTo = temporaryOf(file);
    DataFiles files(dir.path());
    files.load();
    const QList<SaveFailure> failures = files.save(data, fs);

    const auto own =
        std::find_if(failures.cbegin(), failures.cend(),
                     [&](const SaveFailure &failure) { return failure.fileName == file; });
    QVERIFY(own != failures.cend());
    QVERIFY2(own->reason.contains(u"Bytes geschrieben"_s), qPrintable(own->reason));
    QVERIFY(!fs.log.join(u'\n').contains(u"rename %1"_s.arg(temporaryOf(file))));
    const StoredData read = DataFiles(dir.path()).load();
    if (file == DataFiles::notizen) {
        QCOMPARE(read.notiztext, old.notiztext);
        QCOMPARE(setOf(read), setOf(data));
    } else {
        // One of the set failed: the old three stay together.
        QCOMPARE(read.notiztext, data.notiztext);
        QCOMPARE(setOf(read), setOf(old));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

void SavePathTest::aKillAtEveryRenameLeavesOneSet_data()
{
    QTest::addColumn<StoredData>("old");
    QTest::addColumn<StoredData>("data");
    QTest::addColumn<int>("renames"); // after which the process is killed

    const StoredData three = phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s}, u"3"_s);
    const struct
    {
        const char *name;
        StoredData data;
    } changes[] = {
        {"a removal", phoneBook({u"Anna"_s, u"Cora"_s}, u"3"_s)},
        {"an addition", phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s, u"Dora"_s}, u"3"_s)},
        {"a month change", phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s}, u"4"_s)},
        {"a month change and a removal", phoneBook({u"Bert"_s, u"Cora"_s}, u"4"_s)},
    };
    for (const auto &change : changes) {
        for (int renames = 0; renames <= 3; ++renames) {
            QTest::addRow("%s, killed after rename %d", change.name, renames)
                << three << change.data << renames;
        }
    }
}

void SavePathTest::aKillAtEveryRenameLeavesOneSet()
{
    QFETCH(StoredData, old);
    QFETCH(StoredData, data);
    QFETCH(int, renames);
    TempDataDirectory dir;
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());

    LoggingFileSystem killed(dir.path());
    killed.stopAfterRenames = renames;
    DataFiles files(dir.path());
    files.load();
    files.save(data, killed);

    // The next start.
    DataFiles next(dir.path());
    const StoredData read = next.load();
    const QString seen = setOf(read);
    QVERIFY2(seen == setOf(old) || seen == setOf(data), qPrintable(seen));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{DataFiles::notizen, DataFiles::telbucha, DataFiles::telbuchb,
                          DataFiles::teldat}));
    // And the next save keeps it so.
    QVERIFY(next.save(read).isEmpty());
    QCOMPARE(setOf(DataFiles(dir.path()).load()), seen);
}

void SavePathTest::aKillWhileWritingLeavesTheOldSetAndNoTemporary()
{
    TempDataDirectory dir;
    const StoredData old = phoneBook({u"Anna"_s, u"Bert"_s}, u"3"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());
    // A temporary cut off half-way, and no record: the save never came to its renames.
    const QString temporary = dir.filePath(temporaryOf(DataFiles::telbucha));
    QVERIFY(writeFileBytes(temporary, "\"Anna\"\r\n\"Cor"));
    const StoredData read = DataFiles(dir.path()).load();
    QCOMPARE(setOf(read), setOf(old));
    QVERIFY(!QFile::exists(temporary));
    QCOMPARE(dir.bytes(DataFiles::telbucha), DataFiles::telbuchaBytes(old));
}

void SavePathTest::aRecordCutShortLeavesTheOldSet_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("after the first name") << "teldat.xxl\r\n"_ba;
    QTest::newRow("inside the last name") << "teldat.xxl\r\ntelbucha.txt\r\ntelbu"_ba;
    QTest::newRow("before the end line") << "teldat.xxl\r\ntelbucha.txt\r\ntelbuchb.txt\r\n"_ba;
    QTest::newRow("inside the end line") << "teldat.xxl\r\ntelbucha.txt\r\ntelbuchb.txt\r\nfert"_ba;
}

void SavePathTest::aRecordCutShortLeavesTheOldSet()
{
    QFETCH(QByteArray, record);
    QTemporaryDir dir;
    const StoredData old = phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s}, u"3"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());
    // Killed while the record was written: the three new files are whole, the record is not.
    const StoredData data = phoneBook({u"Bert"_s, u"Cora"_s}, u"4"_s);
    const std::pair<QString, QByteArray> written[] = {
        {DataFiles::teldat, DataFiles::teldatBytes(data)},
        {DataFiles::telbucha, DataFiles::telbuchaBytes(data)},
        {DataFiles::telbuchb, DataFiles::telbuchbBytes(data)},
        {DataFiles::commitRecord, record},
    };
    for (const auto &[fileName, bytes] : written) {
        const bool isRecord = fileName == DataFiles::commitRecord;
        QFile file(QDir(dir.path()).filePath(isRecord ? fileName : temporaryOf(fileName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QCOMPARE(setOf(DataFiles(dir.path()).load()), setOf(old));
}

void SavePathTest::renamesThatKeepFailingLeaveTheWaitingSetAlone()
{
    TempDataDirectory dir;
    const StoredData old = phoneBook({u"Al"_s, u"Bert"_s, u"Carola"_s}, u"3"_s);
    const StoredData first = phoneBook({u"Al"_s, u"Carola"_s}, u"4"_s);
    const StoredData second = phoneBook({u"Al"_s, u"Carola"_s, u"Dorothea"_s}, u"4"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());

    // teldat.xxl is renamed, the book's files wait beside the record.
    LoggingFileSystem fs(dir.path());
    fs.renamesBeforeFailing = 1;
    DataFiles files(dir.path());
    files.load();
    QVERIFY(!files.save(first, fs).isEmpty());
    QVERIFY(QFile::exists(dir.filePath(DataFiles::commitRecord)));

    fs.log.clear();
    const QList<SaveFailure> failures = files.save(second, fs);
    QVERIFY2(bookTemporariesTouched(fs.log).isEmpty(), qPrintable(fs.log.join(u'\n')));
    for (const QString &name : {DataFiles::teldat, DataFiles::telbucha, DataFiles::telbuchb}) {
        const auto own =
            std::find_if(failures.cbegin(), failures.cend(),
                         [&](const SaveFailure &failure) { return failure.fileName == name; });
        QVERIFY2(own != failures.cend(), qPrintable(name));
        QVERIFY2(own->reason.endsWith(u"ersetzen.txt ist von einem früheren Speichern übrig"_s),
                 qPrintable(own->reason));
    }

    // The next start on a file system that works.
    const QString seen = setOf(DataFiles(dir.path()).load());
    QVERIFY2(seen == setOf(old) || seen == setOf(first) || seen == setOf(second), qPrintable(seen));
}

void SavePathTest::removalsThatKeepFailingNeverMixTwoSaves()
{
    TempDataDirectory dir;
    const StoredData old = phoneBook({u"Al"_s, u"Bert"_s, u"Carola"_s}, u"3"_s);
    // A name and its number: a set of the two book files alone.
    const StoredData first = phoneBook({u"Al"_s, u"Bernhard"_s, u"Carola"_s}, u"3"_s);
    // A removal: all three.
    const StoredData second = phoneBook({u"Al"_s, u"Carola"_s}, u"3"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());

    LoggingFileSystem fs(dir.path());
    fs.removalsFail = true;
    DataFiles files(dir.path());
    files.load();
    files.save(first, fs);
    // The finished set's record cannot be removed; the saves behind it give up.
    QVERIFY(QFile::exists(dir.filePath(DataFiles::commitRecord)));
    fs.log.clear();
    QVERIFY(!files.save(second, fs).isEmpty());
    QVERIFY2(bookTemporariesTouched(fs.log).isEmpty(), qPrintable(fs.log.join(u'\n')));

    const QString seen = setOf(DataFiles(dir.path()).load());
    QVERIFY2(seen == setOf(old) || seen == setOf(first) || seen == setOf(second), qPrintable(seen));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{DataFiles::notizen, DataFiles::telbucha, DataFiles::telbuchb,
                          DataFiles::teldat}));
}

void SavePathTest::aRecordRenamesOnlyWholeTemporaries_data()
{
    QTest::addColumn<int>("renamed");     // of the set's three files, before the kill
    QTest::addColumn<QString>("damage");  // what then happened to the record or a temporary
    QTest::addColumn<bool>("becomesNew"); // the set the next start reads
    QTest::addColumn<bool>("recordLeft");
    QTest::newRow("killed before the first rename") << 0 << QString() << true << false;
    QTest::newRow("killed after the first rename") << 1 << QString() << true << false;
    QTest::newRow("killed after the last rename") << 3 << QString() << true << false;
    QTest::newRow("the names' temporary shorter than its record says")
        << 0 << u"short"_s << false << true;
    QTest::newRow("the names' temporary with other bytes of its length")
        << 0 << u"other bytes"_s << false << true;
    QTest::newRow("the record cut inside a checksum") << 0 << u"record cut"_s << false << false;
    // Renamed, so the record's size and checksum are looked for in the file itself; since then
    // it holds something else (the same values, a blank before them): nothing more is renamed.
    QTest::newRow("the state file renamed, then written again")
        << 1 << u"renamed changed"_s << true << true;
    // Nothing is known from it: the set is read where its new bytes wait, and nothing is renamed.
    QTest::newRow("the record with a line of the set damaged")
        << 0 << u"line damaged"_s << true << true;
    QTest::newRow("the record naming the notebook too") << 1 << u"notebook"_s << true << false;
}

void SavePathTest::aRecordRenamesOnlyWholeTemporaries()
{
    QFETCH(int, renamed);
    QFETCH(QString, damage);
    QFETCH(bool, becomesNew);
    QFETCH(bool, recordLeft);
    TempDataDirectory dir;
    const StoredData old = phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s}, u"3"_s);
    const StoredData data = phoneBook({u"Bert"_s, u"Cora"_s}, u"4"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());

    LoggingFileSystem killed(dir.path());
    killed.stopAfterRenames = renamed;
    DataFiles files(dir.path());
    files.load();
    files.save(data, killed);
    const QString record = dir.filePath(DataFiles::commitRecord);
    QByteArray bytes = dir.bytes(DataFiles::commitRecord);
    QVERIFY2(renamed == 3 || bytes.endsWith("fertig\r\n"), bytes.constData());
    const QStringList names = QDir(dir.path()).entryList(QDir::Files);
    const auto temporaryNamed = [&](const QString &fileName) {
        for (const QString &name : names) {
            if (name.startsWith(DataFiles::temporaryPrefix(fileName)))
                return name;
        }
        return QString();
    };
    if (damage == u"short"_s || damage == u"other bytes"_s) {
        const QString names = dir.filePath(temporaryNamed(DataFiles::telbucha));
        QByteArray changed = fileBytes(names);
        if (damage == u"short"_s)
            changed.chop(3);
        else
            changed.replace("Bert", "Berg");
        QVERIFY(writeFileBytes(names, changed));
    } else if (damage == u"renamed changed"_s) {
        const QString state = dir.filePath(DataFiles::teldat);
        QVERIFY(writeFileBytes(state, ' ' + fileBytes(state)));
    } else if (damage == u"record cut"_s) {
        QVERIFY(writeFileBytes(record, bytes.left(bytes.indexOf(';', 40) + 20)));
    } else if (damage == u"line damaged"_s) {
        QVERIFY(writeFileBytes(record, bytes.replace(";1", ";x")));
    } else if (damage == u"notebook"_s) {
        // A notebook cut off, and a record that claims it.
        QVERIFY(writeFileBytes(dir.filePath(u"notizen.txt.neu-Zz9Zz9"_s), "\"Notiz"));
        QVERIFY(writeFileBytes(record, "notizen.txt;notizen.txt.neu-Zz9Zz9;6;" +
                                           QByteArray(64, 'a') + "\r\n" + bytes));
    }

    DataFiles next(dir.path());
    const StoredData read = next.load();
    QCOMPARE(setOf(read), setOf(becomesNew ? data : old));
    QCOMPARE(read.notiztext, old.notiztext);
    QCOMPARE(QFile::exists(record), recordLeft);
    if (!recordLeft) {
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{DataFiles::notizen, DataFiles::telbucha, DataFiles::telbuchb,
                              DataFiles::teldat}));
    }
}

QTEST_GUILESS_MAIN(SavePathTest)
#include "tst_savepath.moc"
