// What others leave in the data directory or in a shared folder, on the real file system: a
// record of a set that cannot be read whole, another user's temporaries and FIFOs in a folder
// everyone may write to (mode 1777), links in place of the files. Nothing of theirs is opened,
// followed, trusted or removed, nothing hangs, and the set reads old or new as a whole.

#include "store/archive.h"
#include "store/csvfile.h"
#include "store/datafiles.h"

#include "support/bookset.h"
#include "support/failingfilesystem.h"
#include "support/filebytes.h"
#include "support/ordinaryuser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

struct stat statusOf(const QString &path)
{
    struct stat status = {};
    ::lstat(encoded(path).constData(), &status);
    return status;
}

// What another user puts into a folder that everyone may write to.
enum class Planted
{
    file, // a regular file of theirs, mode 666, that anyone could write
    fifo
};

// Plants path as the user nobody; false when that cannot be done here.
bool plantAsAnotherUser(const QString &path, Planted kind)
{
    QTemporaryDir scratch; // OrdinaryUser hands its directory to nobody
    const OrdinaryUser other(scratch.path());
    if (!other.works() || ::geteuid() != 0)
        return false;
    if (kind == Planted::fifo)
        return ::mkfifo(encoded(path).constData(), 0666) == 0;
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "theirs", 6) == 6;
    ::fchmod(fd, 0666);
    return ::close(fd) == 0 && written;
}

// The folder everyone may write to, as /tmp is, in a folder everyone may enter.
bool makeShared(const QString &path)
{
    return QDir().mkpath(path) && ::chmod(encoded(path).constData(), 01777) == 0 &&
           ::chmod(encoded(QFileInfo(path).path()).constData(), 0755) == 0;
}

} // namespace

class PlantedFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void aRecordThatCannotBeReadLeavesAWholeSet_data();
    void aRecordThatCannotBeReadLeavesAWholeSet();
    void aRecordNamesOnlyTheSet();
    void anotherUsersLeftoversAreLeftAlone_data();
    void anotherUsersLeftoversAreLeftAlone();
    void theStatementInASharedFolder_data();
    void theStatementInASharedFolder();
    void aLinkIsNamedAndNotFollowed_data();
    void aLinkIsNamedAndNotFollowed();
    void aLinkPutInPlaceLendsNoPermissions();
    void anotherUsersNoteIsNeitherShownNorRemoved();
};

void PlantedFilesTest::aRecordThatCannotBeReadLeavesAWholeSet_data()
{
    QTest::addColumn<QString>("record");
    QTest::newRow("no permission to read it") << u"mode 000"_s;
    QTest::newRow("a FIFO in its place") << u"fifo"_s;
    QTest::newRow("another user's") << u"theirs"_s;
    QTest::newRow("larger than any record") << u"huge"_s;
}

void PlantedFilesTest::aRecordThatCannotBeReadLeavesAWholeSet()
{
    QFETCH(QString, record);
    TempDataDirectory dir;
    // Mode 000 holds only for an ordinary user: this test is one for all of it.
    std::optional<OrdinaryUser> user;
    if (record == u"mode 000"_s) {
        user.emplace(dir.path());
        if (!user->works())
            QSKIP("no ordinary user to take on");
    }
    const StoredData old = phoneBook({u"Anna"_s, u"Bert"_s, u"Cora"_s}, u"3"_s);
    const StoredData data = phoneBook({u"Bert"_s, u"Cora"_s}, u"4"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());

    // The state file is renamed; the book's two renames fail and wait beside the record.
    FailingFileSystem failing(FailingFileSystem::Call::rename, DataFiles::telbucha);
    failing.fromThenOn = true;
    DataFiles files(dir.path());
    files.load();
    QVERIFY(!files.save(data, failing).isEmpty());
    const QString recordPath = dir.filePath(DataFiles::commitRecord);
    QVERIFY(QFile::exists(recordPath));
    const QStringList waiting = QDir(dir.path()).entryList(QDir::Files | QDir::System);

    if (record == u"mode 000"_s) {
        QCOMPARE(::chmod(encoded(recordPath).constData(), 0), 0);
    } else if (record == u"fifo"_s) {
        QVERIFY(QFile::remove(recordPath));
        QCOMPARE(::mkfifo(encoded(recordPath).constData(), 0600), 0);
    } else if (record == u"theirs"_s) {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QCOMPARE(
            ::chown(encoded(recordPath).constData(), OrdinaryUser::nobody, OrdinaryUser::nobody),
            0);
    } else {
        // A gigabyte, none of it on the disk: reading it whole would take that much memory.
        QCOMPARE(::truncate(encoded(recordPath).constData(), off_t(1) << 30), 0);
    }

    // The next start reads the new set, whole; and saving it again changes nothing.
    DataFiles next(dir.path());
    const StoredData read = next.load();
    QCOMPARE(setOf(read), setOf(data));
    QVERIFY(!next.save(read).isEmpty());
    QCOMPARE(setOf(DataFiles(dir.path()).load()), setOf(data));
    // Nothing is removed that the record may still need, nor the record itself.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), waiting);
}

void PlantedFilesTest::aRecordNamesOnlyTheSet()
{
    TempDataDirectory dir;
    const StoredData old = phoneBook({u"Anna"_s}, u"3"_s);
    QVERIFY(DataFiles(dir.path()).save(old).isEmpty());
    // An earlier version's record that names the notebook, beside a notebook cut off half-way.
    QVERIFY(dir.write(DataFiles::commitRecord, "notizen.txt\r\nteldat.xxl\r\nfertig\r\n"));
    QVERIFY(dir.write(DataFiles::notizen + u".neu"_s, "\"Notizb"));

    const StoredData read = DataFiles(dir.path()).load();
    QCOMPARE(read.notiztext, old.notiztext);
    QCOMPARE(setOf(read), setOf(old));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{DataFiles::notizen, DataFiles::telbucha, DataFiles::telbuchb,
                          DataFiles::teldat}));
}

void PlantedFilesTest::anotherUsersLeftoversAreLeftAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Planted>("kind");
    QTest::newRow("a file at the notebook's temporary of old")
        << u"notizen.txt.neu"_s << Planted::file;
    QTest::newRow("a FIFO at the notebook's temporary of old")
        << u"notizen.txt.neu"_s << Planted::fifo;
    QTest::newRow("a file named as a temporary of the state file")
        << u"teldat.xxl.neu-Ab12Cd"_s << Planted::file;
    QTest::newRow("a FIFO named as a temporary of the names file")
        << u"telbucha.txt.neu-Ab12Cd"_s << Planted::fifo;
}

void PlantedFilesTest::anotherUsersLeftoversAreLeftAlone()
{
    QFETCH(QString, name);
    QFETCH(Planted, kind);
    QTemporaryDir root;
    const QString shared = QDir(root.path()).filePath(u"geteilt"_s);
    QVERIFY(makeShared(shared));
    if (!plantAsAnotherUser(QDir(shared).filePath(name), kind))
        QSKIP("no second user to plant files as");
    const struct stat planted = statusOf(QDir(shared).filePath(name));

    // Saved and read back twice, through a start and a save of every file.
    const StoredData data = phoneBook({u"Anna"_s, u"Bert"_s}, u"3"_s);
    for (const auto &saved : {data, phoneBook({u"Bert"_s}, u"4"_s)}) {
        DataFiles files(shared);
        files.load();
        QVERIFY(files.save(saved).isEmpty());
        QCOMPARE(DataFiles(shared).load(), saved);
    }
    const struct stat after = statusOf(QDir(shared).filePath(name));
    QCOMPARE(after.st_ino, planted.st_ino);
    QCOMPARE(after.st_uid, planted.st_uid);
    if (kind == Planted::file)
        QCOMPARE(fileBytes(QDir(shared).filePath(name)), "theirs"_ba);
}

void PlantedFilesTest::theStatementInASharedFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Planted>("kind");
    QTest::newRow("their file at the temporary of old")
        << u"Gebuehren-1996-03.pdf.neu"_s << Planted::file;
    QTest::newRow("a FIFO at the temporary of old")
        << u"Gebuehren-1996-03.pdf.neu"_s << Planted::fifo;
    QTest::newRow("their file at the statement's name")
        << u"Gebuehren-1996-03.pdf"_s << Planted::file;
}

void PlantedFilesTest::theStatementInASharedFolder()
{
    QFETCH(QString, name);
    QFETCH(Planted, kind);
    QTemporaryDir root;
    const QString shared = QDir(root.path()).filePath(u"geteilt"_s);
    QVERIFY(makeShared(shared));
    if (!plantAsAnotherUser(QDir(shared).filePath(name), kind))
        QSKIP("no second user to plant files as");
    const QString statement = QDir(shared).filePath(u"Gebuehren-1996-03.pdf"_s);
    const bool atTheName = QDir(shared).filePath(name) == statement;

    const QByteArray pdf = "%PDF-1.4 Einzelnachweis"_ba;
    const std::optional<SaveFailure> failure = replaceWhole(statement, pdf);
    QVERIFY2(!failure, failure ? qPrintable(failure->reason) : "");

    // The statement is this user's own file, readable by nobody else's hand in it.
    const struct stat status = statusOf(statement);
    QCOMPARE(status.st_uid, ::geteuid());
    QVERIFY(!(status.st_mode & S_IWOTH));
    QCOMPARE(fileBytes(statement), pdf);
    if (!atTheName) {
        const struct stat planted = statusOf(QDir(shared).filePath(name));
        QCOMPARE(planted.st_uid, OrdinaryUser::nobody);
        if (kind == Planted::file)
            QCOMPARE(fileBytes(QDir(shared).filePath(name)), "theirs"_ba);
    }
    // Nothing else is left behind.
    QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::System).size(), atTheName ? 1 : 2);
}

void PlantedFilesTest::aLinkIsNamedAndNotFollowed_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("dangling"); // the link points to nothing yet
    for (const QString &fileName :
         {CallList::fileName, MonthHistory::fileName, DataFiles::teldat, DataFiles::notizen}) {
        QTest::addRow("%s to a file of the user's", qPrintable(fileName)) << fileName << false;
        QTest::addRow("%s to nothing yet", qPrintable(fileName)) << fileName << true;
    }
}

void PlantedFilesTest::aLinkIsNamedAndNotFollowed()
{
    QFETCH(QString, fileName);
    QFETCH(bool, dangling);
    QTemporaryDir home;
    const QString target = QDir(home.path()).filePath(u".bashrc"_s);
    if (!dangling)
        QVERIFY(writeFileBytes(target, "alias ll='ls -l'\n"));
    const QString data = QDir(home.path()).filePath(u"wendrak"_s);
    QVERIFY(QDir().mkpath(data));
    const QString link = QDir(data).filePath(fileName);
    QCOMPARE(::symlink(encoded(target).constData(), encoded(link).constData()), 0);

    {
        Archive archive(data);
        StoredData stored = archive.load();
        QVERIFY2(archive.unreadable().contains(fileName),
                 qPrintable(archive.unreadable().join(u',')));
        // A call, a month and the data: every file is written that can be.
        CallRecord call;
        call.beginn = QDateTime(QDate(1996, 3, 6), QTime(10, 0));
        call.ende = call.beginn.addSecs(90);
        call.dauerS = 90;
        call.einheiten = 2;
        call.sekundenJeEinheit = 90;
        call.kostenDm = 0.24;
        archive.logCall(call);
        archive.closeMonth({{{1996, 2}, 0.24}});
        stored.notiztext = u"Notizbuch\r\nneu\r\n"_s;
        stored.monat = u"3"_s;
        const QList<SaveFailure> failures = archive.save(stored);
        if (fileName.endsWith(u".csv"_s)) {
            QCOMPARE(failures.size(), 1);
            QCOMPARE(failures.first().fileName, fileName);
        }
    }
    QVERIFY(QFileInfo(link).isSymLink());
    if (dangling)
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(fileBytes(target), "alias ll='ls -l'\n"_ba);
}

void PlantedFilesTest::aLinkPutInPlaceLendsNoPermissions()
{
    // The new notebook replaces a link put there after the start, and takes nothing from what
    // it points to: not the write permission for everyone of a file elsewhere.
    QTemporaryDir home;
    const QString target = QDir(home.path()).filePath(u"offen.txt"_s);
    QVERIFY(writeFileBytes(target, "offen\n"));
    QCOMPARE(::chmod(encoded(target).constData(), 0666), 0);
    const QString data = QDir(home.path()).filePath(u"wendrak"_s);
    QVERIFY(QDir().mkpath(data));
    StoredData stored = phoneBook({u"Anna"_s}, u"3"_s);
    QVERIFY(DataFiles(data).save(stored).isEmpty());

    DataFiles files(data);
    files.load();
    const QString link = QDir(data).filePath(DataFiles::notizen);
    QVERIFY(QFile::remove(link));
    QCOMPARE(::symlink(encoded(target).constData(), encoded(link).constData()), 0);
    stored.notiztext += u"neu\r\n"_s;
    const mode_t mask = ::umask(022);
    const QList<SaveFailure> failures = files.save(stored);
    ::umask(mask);

    QVERIFY(failures.isEmpty());
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(statusOf(link).st_mode & 07777, mode_t(0644));
    QCOMPARE(fileBytes(target), "offen\n"_ba);
}

void PlantedFilesTest::anotherUsersNoteIsNeitherShownNorRemoved()
{
    QTemporaryDir root;
    const QString shared = QDir(root.path()).filePath(u"geteilt"_s);
    QVERIFY(makeShared(shared));
    const QString note = QDir(shared).filePath(unsavedNote);
    if (!plantAsAnotherUser(note, Planted::file))
        QSKIP("no second user to plant files as");
    QCOMPARE(takeNote(shared), QString());
    QCOMPARE(fileBytes(note), "theirs"_ba);

    // This user's own is shown once.
    QVERIFY(QFile::remove(note));
    QVERIFY(!leaveNote(shared, u"notizen.txt: voll"_s));
    QCOMPARE(takeNote(shared), u"notizen.txt: voll"_s);
    QCOMPARE(takeNote(shared), QString());
}

QTEST_GUILESS_MAIN(PlantedFilesTest)
#include "tst_plantedfiles.moc"
