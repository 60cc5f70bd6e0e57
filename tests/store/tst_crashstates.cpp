// Every state a crash can leave behind, for each occasion the program saves on. The calls each
// occasion makes through the file-system seam are recorded; then, for every prefix of them, the
// disk is rebuilt as a power cut may leave it (a weak model, as ext4 and xfs allow: data written
// but not synced is kept, dropped, cut or zeroed; creations, renames and removals not followed
// by a sync of the directory are kept or undone), and started on. Each start must find the
// notebook and the phone book's set old or new as a whole, the statement old or new, every call
// once with its amount, and each closed month once.

#include "account/monthaccount.h"
#include "store/archive.h"
#include "store/datafiles.h"

#include "support/filebytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

// What one call changed on the disk, by the names of the files.
struct Operation
{
    enum class Kind
    {
        create,
        write,
        truncate,
        sync,
        // Noted with an empty name, since the recorder follows a single directory.
        syncDirectory,
        rename,
        unlink
    };
    Kind kind;
    QString name;
    QString to{};
    qint64 offset = 0; // write: where; truncate: the new size
    QByteArray bytes{};
};

// The system's file system, noting every change it makes in one directory.
class RecordingFileSystem : public FileSystem
{
public:
    // The directory is the base that paths are made relative to, so the names noted here match the
    // keys that filesOf gives for the same directory.
    explicit RecordingFileSystem(QString directory) : directory_(std::move(directory)) {}

    // Switches the noting alone: calls go through to the disk and descriptors are tracked either
    // way, so a file opened before recording starts still has its name when it is written later.
    bool recording = false;
    QList<Operation> operations;

    int open(const QString &path, int flags, mode_t mode) override
    {
        // Has to be asked before the open, because afterwards a file that O_CREAT just made looks
        // like one that was there.
        struct stat before = {};
        const bool existed = ::lstat(QFile::encodeName(path).constData(), &before) == 0;
        const int fd = FileSystem::open(path, flags, mode);
        if (fd < 0)
            return fd;
        // Directories are kept apart so that fsync can tell a sync of the names from a sync of a
        // file's contents.
        if (flags & O_DIRECTORY) {
            directories_.insert(fd);
            return fd;
        }
        const QString name = nameOf(path);
        // The append flag is kept because it decides where a later write lands.
        names_[fd] = {name, bool(flags & O_APPEND)};
        // One open gives at most one note: a new file is empty already, so O_TRUNC matters just
        // for a file that existed, and an open that changes nothing is not noted.
        if ((flags & O_CREAT) && !existed)
            note({Operation::Kind::create, name});
        else if ((flags & O_TRUNC) && existed)
            note({Operation::Kind::truncate, name, {}, 0});
        return fd;
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        const auto &[name, append] = names_.at(fd);
        struct stat status = {};
        ::fstat(fd, &status);
        // Taken before the write, which moves both the end of the file and the position. With
        // O_APPEND the data goes to the end whatever the position says, so there the size is the
        // offset.
        const qint64 offset = append ? qint64(status.st_size) : qint64(::lseek(fd, 0, SEEK_CUR));
        const ssize_t written = FileSystem::write(fd, data, size);
        // Notes the bytes that were taken, not those that were offered: a short write of 3 out of
        // 10 bytes is replayed as 3, and a failed one leaves no note.
        if (written > 0)
            note({Operation::Kind::write, name, {}, offset, QByteArray(data, written)});
        return written;
    }
    int ftruncate(int fd, off_t size) override
    {
        note({Operation::Kind::truncate, names_.at(fd).first, {}, qint64(size)});
        return FileSystem::ftruncate(fd, size);
    }
    int fsync(int fd) override
    {
        if (directories_.count(fd))
            note({Operation::Kind::syncDirectory, {}});
        else
            note({Operation::Kind::sync, names_.at(fd).first});
        return FileSystem::fsync(fd);
    }
    int close(int fd) override
    {
        // The system hands out descriptor numbers again. A number left in directories_ would turn
        // the sync of a later file into a sync of the directory.
        names_.erase(fd);
        directories_.erase(fd);
        return FileSystem::close(fd);
    }
    int rename(const QString &from, const QString &to) override
    {
        // Noted after the call and on success alone, since a failed rename leaves the names as
        // they were and must not be replayed.
        const int result = FileSystem::rename(from, to);
        if (result == 0)
            note({Operation::Kind::rename, nameOf(from), nameOf(to)});
        return result;
    }
    int unlink(const QString &path) override
    {
        const int result = FileSystem::unlink(path);
        if (result == 0)
            note({Operation::Kind::unlink, nameOf(path)});
        return result;
    }

private:
    QString nameOf(const QString &path) const { return QDir(directory_).relativeFilePath(path); }
    void note(Operation operation)
    {
        if (recording)
            operations.append(std::move(operation));
    }

    QString directory_;
    // By open descriptor: the file's name, and whether it was opened with O_APPEND.
    std::map<int, std::pair<QString, bool>> names_;
    std::set<int> directories_;
};

// What becomes of data written but not synced. The test's message picks its word by the number of
// the value, so the order here and the list there must agree.
enum class DataModel
{
    kept,
    dropped,
    cut,
    zeroed
};

// The disk after a prefix of the calls: files by name, each an inode with what it holds and
// what of that is synced, and the directory as it stands and as it was last synced.
class Disk
{
public:
    // The given files count as fully on the disk: contents equal to their synced copy, and names
    // as of the last directory sync. A prefix of no calls therefore gives back the files unchanged
    // in every model.
    explicit Disk(const std::map<QString, QByteArray> &files)
    {
        for (const auto &[name, bytes] : files) {
            inodes_.push_back({bytes, bytes});
            entries_[name] = int(inodes_.size()) - 1;
        }
        durable_ = entries_;
    }

    // Replays one noted call. The calls must come in their recorded order, starting from the files
    // the recording started from, as a name the disk does not know makes at() throw.
    void apply(const Operation &op)
    {
        switch (op.kind) {
        case Operation::Kind::create:
            // A new inode even if the name was used before, so that durable_ may go on pointing to
            // the old one. Both copies start empty, so the file has nothing unsynced until it is
            // written.
            inodes_.push_back({});
            entries_[op.name] = int(inodes_.size()) - 1;
            break;
        case Operation::Kind::write: {
            QByteArray &bytes = inodes_[entries_.at(op.name)].current;
            // A write past the end first fills the gap with zeros. With 10 bytes there, 5 bytes at
            // offset 8 grow the file to 13, and the replace then overwrites bytes 8 to 12.
            if (bytes.size() < op.offset + op.bytes.size())
                bytes.resize(op.offset + op.bytes.size(), '\0');
            bytes.replace(op.offset, op.bytes.size(), op.bytes);
            break;
        }
        case Operation::Kind::truncate:
            // Changes the current contents alone; the synced copy keeps the old bytes, so a crash
            // before the next sync can bring them back.
            inodes_[entries_.at(op.name)].current.resize(op.offset, '\0');
            break;
        case Operation::Kind::sync: {
            Inode &inode = inodes_[entries_.at(op.name)];
            // Makes the contents durable, not the name: a new file that is synced is still missing
            // from a crash that undoes the directory's changes.
            inode.synced = inode.current;
            break;
        }
        case Operation::Kind::syncDirectory:
            // The reverse of a file's sync: all names as they now stand become durable, while
            // unsynced contents stay at risk.
            durable_ = entries_;
            break;
        case Operation::Kind::rename:
            // The name moves to point at the source's inode. The inode it replaces stays in
            // inodes_, so with the directory undone the target still shows its old contents, and
            // the source's name is back if it had been synced.
            entries_[op.to] = entries_.at(op.name);
            entries_.erase(op.name);
            break;
        case Operation::Kind::unlink:
            entries_.erase(op.name);
            break;
        }
    }

    // The files a crash now leaves; a cut keeps kept bytes of what is not synced.
    std::map<QString, QByteArray> crashed(DataModel data, bool directoryUndone,
                                          qsizetype kept = 0) const
    {
        std::map<QString, QByteArray> files;
        // The directory is taken as a whole, either as it stands or as last synced; the data model
        // then applies to every file in it alike.
        for (const auto &[name, inode] : directoryUndone ? durable_ : entries_)
            files[name] = contentsOf(inodes_[inode], data, kept);
        return files;
    }

    // The most bytes written and not yet synced to any one file.
    qsizetype longestUnsynced() const
    {
        // Bounds the cuts worth trying. Inodes without a current name count too, as durable_ may
        // still lead to them.
        qsizetype longest = 0;
        for (const Inode &inode : inodes_) {
            if (inode.current != inode.synced)
                longest = std::max(longest, inode.current.size() - baseOf(inode).size());
        }
        return longest;
    }

private:
    struct Inode
    {
        QByteArray current;
        QByteArray synced;
    };

    // What of the file is sure to be there: the synced bytes, when the rest was appended.
    static QByteArray baseOf(const Inode &inode)
    {
        // Synced "AB" and now "ABCD" has the base "AB" and 2 bytes at risk. Synced "AB" and now
        // "XYZ" was rewritten, so the base is empty and all 3 bytes are at risk.
        return inode.current.startsWith(inode.synced) ? inode.synced : QByteArray();
    }

    // For synced "AB" and current "ABCD", dropped gives "AB", cut with kept 1 gives "ABC", and
    // zeroed gives "AB" and two zero bytes, the size having reached the disk without the data.
    static QByteArray contentsOf(const Inode &inode, DataModel data, qsizetype kept)
    {
        if (inode.current == inode.synced || data == DataModel::kept)
            return inode.current;
        const QByteArray base = baseOf(inode);
        const qsizetype unsynced = inode.current.size() - base.size();
        switch (data) {
        case DataModel::dropped:
            // The synced copy and not the base: a file rewritten in place comes back with its old
            // contents, where the base would be empty.
            return inode.synced;
        case DataModel::cut:
            // kept is counted up to the longest unsynced part of any file, so for a shorter one it
            // is held to what that file has; sliced must not reach past the end.
            return base + inode.current.sliced(base.size(), std::min(kept, unsynced));
        case DataModel::zeroed:
            return base + QByteArray(unsynced, '\0');
        // Already answered at the top; listed so that the switch names every value.
        case DataModel::kept:
            break;
        }
        return inode.current;
    }

    // The maps below hold indexes into this list, so inodes are added and not removed, even when
    // no name is left.
    std::vector<Inode> inodes_;
    std::map<QString, int> entries_;
    std::map<QString, int> durable_;
};

// Hidden files are asked for by name, because QDir leaves them out otherwise and a file beginning
// with a dot would be missing from the rebuilt disk.
std::map<QString, QByteArray> filesOf(const QString &directory)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(directory).entryList(QDir::Files | QDir::Hidden))
        files[name] = fileBytes(QDir(directory).filePath(name));
    return files;
}

bool putFiles(const QString &directory, const std::map<QString, QByteArray> &files)
{
    for (const auto &[name, bytes] : files) {
        if (!writeFileBytes(QDir(directory).filePath(name), bytes))
            return false;
    }
    return true;
}

// Tells whether two states are the same. The map gives the names in sorted order, and the zero
// bytes and the size mark where a name and its contents end, so bytes cannot shift from one file
// to the next and give the same key.
QByteArray keyOf(const std::map<QString, QByteArray> &files)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &[name, bytes] : files) {
        hash.addData(QByteArray(name.toUtf8() + '\0' + QByteArray::number(bytes.size()) + '\0'));
        hash.addData(bytes);
    }
    return hash.result();
}

// buchletzt is the index of the last entry, so three names give 2 and none gives -1. Numbers
// follow from the length of the name: "Anna" has 4 letters, 4 * 1111 = 4444, hence "04444".
StoredData phoneBook(const QStringList &names, const QString &monat, double monatgeb,
                     const QString &notes)
{
    StoredData data;
    data.notiztext = notes;
    data.buchletzt = int(names.size()) - 1;
    data.buchnamen = names;
    for (const QString &name : names)
        data.buchnummern << u"0%1"_s.arg(name.size() * 1111);
    data.monat = monat;
    data.monatgeb = monatgeb;
    return data;
}

// The set's part of the data: what the three files say together.
QString setOf(const StoredData &data)
{
    // The notebook is left out, as it is compared by itself. value() gives an empty text for an
    // entry that is missing, so a list shorter than buchletzt says shows as a difference instead
    // of ending the test.
    QStringList entries;
    for (int i = 0; i <= data.buchletzt; ++i)
        entries << data.buchnamen.value(i) + u'=' + data.buchnummern.value(i);
    return entries.join(u", "_s) + u" | "_s + data.monat + u" | "_s +
           QString::number(data.monatgeb, 'f', 2);
}

// Cost and duration follow from the units: 2 units are 180 seconds and 0.24 DM.
CallRecord callAt(const QDateTime &beginn, int einheiten)
{
    CallRecord call;
    call.beginn = beginn;
    call.ende = beginn.addSecs(qint64(einheiten) * 90);
    call.dauerS = qint64(einheiten) * 90;
    call.zone = 4;
    call.vorwahl = u"089"_s;
    call.einheiten = einheiten;
    call.sekundenJeEinheit = 90;
    call.kostenDm = einheiten * 0.12;
    call.name = u"Anna"_s;
    call.nummer = u"089 1234"_s;
    return call;
}

const QString statementName = u"Gebuehren-1996-03.pdf"_s;

// One row of the test: the data before and after, and what else happens along with the change.
// Without exit or a statement, the new data goes through Archive::keep.
struct Occasion
{
    StoredData before;
    StoredData after;
    std::optional<CallRecord> call{};      // logged
    std::optional<ClosedMonth> closed{};   // closed
    bool exit = false;                     // Archive::save, not keep
    std::optional<QByteArray> statement{}; // the statement written anew
    QDate today = QDate(1996, 3, 20);
};

using Violations = QStringList;

} // namespace

// Specializes a template of Qt's, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Occasion)

class CrashStatesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyStateStartsWhole_data();
    void everyStateStartsWhole();
};

void CrashStatesTest::everyStateStartsWhole_data()
{
    QTest::addColumn<Occasion>("occasion");
    const QString notes = u"Notizbuch\r\n\r\n"_s;
    const StoredData three = phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s}, u"3"_s, 1.44, notes);
    // Works on a copy of three, so a row differs from the state before in nothing but its change.
    const auto changed = [&](auto change) {
        StoredData data = three;
        change(data);
        return data;
    };
    QTest::newRow("a stored entry") << Occasion{
        three, phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s, u"Dora"_s}, u"3"_s, 1.44, notes)};
    QTest::newRow("a removed entry")
        << Occasion{three, phoneBook({u"Anna"_s, u"Cora"_s}, u"3"_s, 1.44, notes)};
    QTest::newRow("the notebook") << Occasion{
        three, changed([](StoredData &d) { d.notiztext += u"Zahnarzt 14 Uhr\r\n"_s; })};
    // March's 1.44 DM moves from the state, which goes on with month 4 at 0.0, into the closed
    // month.
    Occasion month{three, changed([](StoredData &d) {
                       d.monat = u"4"_s;
                       d.monatgeb = 0.0;
                   })};
    month.closed = ClosedMonth{{{1996, 3}, 1.44}};
    // After the end of March, so that a start which finds the old state file sees a month that is
    // over and closes it again. The other rows keep 20 March, when month 3 still runs.
    month.today = QDate(1996, 4, 1);
    QTest::newRow("a month's change") << month;
    // The sum grows by the call logged below: 1.44 + 2 * 0.12 = 1.68.
    Occasion call{three, changed([](StoredData &d) {
                      d.monatgeb = 1.68;
                      d.notiztext +=
                          u"20.03.96 10:00:00 Fern, 3 Min.\r\n10:03:00 Kosten: 0,24 DM\r\n"_s;
                  })};
    call.call = callAt(QDateTime(QDate(1996, 3, 20), QTime(10, 0)), 2);
    QTest::newRow("a call's end") << call;
    Occasion exit{three, changed([](StoredData &d) {
                      d.notiztext += u"Ende\r\n"_s;
                      d.buchnummern[1] = u"0171 5555"_s;
                  })};
    exit.exit = true;
    QTest::newRow("the exit") << exit;
    // The data stays the same on both sides, so any change to the set, the notebook or the calls
    // is a violation here.
    Occasion statement{three, three};
    statement.statement = "%PDF-1.4 neu, drei Seiten"_ba;
    QTest::newRow("the statement") << statement;
}

void CrashStatesTest::everyStateStartsWhole()
{
    QFETCH(Occasion, occasion);
    QTemporaryDir work;
    const QString live = QDir(work.path()).filePath(u"wendrak"_s);
    QVERIFY(QDir().mkpath(live));

    // The state before: the data files, two calls, a closed month, an old statement.
    const QList<CallRecord> oldCalls{callAt(QDateTime(QDate(1996, 3, 4), QTime(9, 0)), 3),
                                     callAt(QDateTime(QDate(1996, 3, 12), QTime(19, 30)), 12)};
    QVERIFY(DataFiles(live).save(occasion.before).isEmpty());
    for (const CallRecord &old : oldCalls)
        QVERIFY(!CallList(live).append(old));
    QVERIFY(!MonthHistory(live).append({{1996, 2}, 3.60, 7}));
    const QByteArray oldStatement = "%PDF-1.4 alt"_ba;
    QVERIFY(writeFileBytes(QDir(live).filePath(statementName), oldStatement));
    // Taken after the whole setup and before the occasion, since the recorded calls are replayed
    // on top of exactly these files.
    const std::map<QString, QByteArray> initial = filesOf(live);

    // The occasion, recorded.
    RecordingFileSystem recorder(live);
    {
        Archive archive(live, recorder);
        archive.load();
        // Switched on after load, so that the list begins with the occasion's own calls.
        recorder.recording = true;
        if (occasion.call)
            archive.logCall(*occasion.call);
        if (occasion.closed)
            archive.closeMonth(*occasion.closed);
        if (occasion.exit)
            QVERIFY(archive.save(occasion.after).isEmpty());
        else if (!occasion.statement)
            archive.keep(occasion.after);
        // The recorded list is read further down, so the archive has to be done with its writes
        // first.
        archive.waitForIdle();
    }
    if (occasion.statement) {
        // The statement is written without the archive but through the same recorder, which is
        // still recording.
        QVERIFY(!replaceWhole(QDir(live).filePath(statementName), *occasion.statement, recorder));
    }
    recorder.recording = false;
    // Without any recorded call the loop below would look at the initial files alone and pass
    // without testing a crash.
    QVERIFY(!recorder.operations.isEmpty());

    const QList<CallRecord> newCalls =
        occasion.call ? oldCalls + QList<CallRecord>{*occasion.call} : oldCalls;
    // Violations are gathered over all states and judged at the end, so one run shows every state
    // that fails and not just the first.
    Violations wholeness;
    Violations cutRows;
    Violations months;
    // Shared by all prefixes: neighbouring ones often leave the same files, and a state is started
    // on once, reported under the first place that led to it.
    std::set<QByteArray> seen;
    int states = 0;
    // From 0, a crash before the first call, up to and including the full count, a crash after the
    // last.
    for (qsizetype prefix = 0; prefix <= recorder.operations.size(); ++prefix) {
        Disk disk(initial);
        for (qsizetype i = 0; i < prefix; ++i)
            disk.apply(recorder.operations.at(i));
        // Every variant, a cut after each byte of what is not synced among them.
        QList<std::pair<DataModel, qsizetype>> variants{
            {DataModel::kept, 0}, {DataModel::dropped, 0}, {DataModel::zeroed, 0}};
        // With 5 unsynced bytes this tries 1 to 4; keeping all 5 is the kept model already in the
        // list.
        for (qsizetype kept = 1; kept < disk.longestUnsynced(); ++kept)
            variants.append({DataModel::cut, kept});
        for (const auto &[data, kept] : variants) {
            for (const bool undone : {false, true}) {
                const std::map<QString, QByteArray> files = disk.crashed(data, undone, kept);
                if (!seen.insert(keyOf(files)).second)
                    continue;
                ++states;
                const QString where =
                    u"after %1 of %2 calls, unsynced data %3%4"_s.arg(prefix)
                        .arg(recorder.operations.size())
                        .arg(data == DataModel::cut ? u"cut after %1 bytes"_s.arg(kept)
                                                    : QStringList{u"kept"_s, u"dropped"_s, u"cut"_s,
                                                                  u"zeroed"_s}[int(data)])
                        .arg(undone ? u", the directory's changes undone"_s : QString());
                // A directory of its own for each state, because the start below may write into
                // it.
                QTemporaryDir state;
                QVERIFY(putFiles(state.path(), files));

                // The start.
                Archive archive(state.path());
                const StoredData read = archive.load();
                // Old or new as a whole: an entry list from after with a sum from before matches
                // neither text.
                if (setOf(read) != setOf(occasion.before) && setOf(read) != setOf(occasion.after))
                    wholeness << where + u": the set reads "_s + setOf(read);
                // Judged apart from the set, so an old notebook beside a new set is allowed.
                if (read.notiztext != occasion.before.notiztext &&
                    read.notiztext != occasion.after.notiztext)
                    wholeness << where + u": the notebook is neither"_s;
                // In rows that write no statement, value_or leaves the old one as the sole answer
                // allowed.
                const QByteArray pdf = fileBytes(QDir(state.path()).filePath(statementName));
                if (pdf != oldStatement && pdf != occasion.statement.value_or(oldStatement))
                    wholeness << where + u": the statement is neither"_s;

                const QList<CallRecord> calls = CallList(state.path()).records();
                // All calls old, or the old ones and the new one. As many rows as expected with
                // the old ones intact means that the last row was read with wrong values, which is
                // reported apart from lost or damaged calls.
                if (calls != oldCalls && calls != newCalls) {
                    // A row that is there only in part must not read as a call.
                    const bool cutRow =
                        calls.size() == newCalls.size() && calls.first(oldCalls.size()) == oldCalls;
                    (cutRow ? cutRows : wholeness)
                        << where + u": %1 calls read"_s.arg(calls.size());
                }

                // The start closes the month the state file holds, when it is over.
                if (const auto closing =
                        account::closingMonth(read.monat, read.monatgeb, occasion.today))
                    archive.closeMonth(*closing);
                // The history is read next, so the closing must have reached the disk.
                archive.waitForIdle();
                // None means the state moved on to the new month before the old one was recorded;
                // two mean that the start closed a month already in the history. The February row
                // from the setup does not match and is not counted.
                if (occasion.closed) {
                    const QList<MonthTotal> totals = MonthHistory(state.path()).read();
                    const auto count =
                        std::count_if(totals.cbegin(), totals.cend(), [&](const MonthTotal &total) {
                            return total.month == occasion.closed->total.month;
                        });
                    if (count != 1)
                        months << where + u": the month has %1 rows"_s.arg(count);
                }
            }
        }
    }
    // Shows how much was covered, as the number of states depends on the calls the program makes.
    qInfo("%d states after %lld calls", states, qlonglong(recorder.operations.size()));
    QVERIFY2(wholeness.isEmpty(), qPrintable(wholeness.join(u'\n')));
    QVERIFY2(cutRows.isEmpty(), qPrintable(cutRows.join(u'\n')));
    QVERIFY2(months.isEmpty(), qPrintable(months.join(u'\n')));
}

QTEST_GUILESS_MAIN(CrashStatesTest)
#include "tst_crashstates.moc"
