/*
 * Checks that only one InstanceLock at a time can hold a data directory, and that the lock ends
 * with its holder, even when that process crashes or is killed. Some tests put two locks into one
 * process; others use child processes, because only the end of a real process shows that nothing
 * stale is left. Throughout, a refusal by another holder, where heldByAnother() is true, is kept
 * apart from a directory that cannot be locked at all. Leftovers at the old lock path and a full
 * disk must not get in the way.
 */
#include "store/instancelock.h"

#include "support/childprocess.h"
#include "support/filebytes.h"
#include "support/ordinaryuser.h"
#include "support/privatetmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

// Where earlier versions kept a lock file; whatever is found there now is no lock.
const QString oldLockName = u"wendrak.lock"_s;

// What stands at a path, enough to tell that it was left alone.
QString describe(const QString &path)
{
    struct stat st
    {
    };
    // lstat() describes a symbolic link itself. With stat(), the link to nowhere would look like
    // nothing at all.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return u"nothing"_s;
    // Only regular files are read: opening a FIFO that has no writer would block the test.
    const QByteArray bytes = S_ISREG(st.st_mode) ? fileBytes(path) : QByteArray();
    // The mode is printed in octal with the file type in it, so a FIFO of mode 0600 begins with
    // "10600 0". The bytes go in last, so that a percent sign in them is not taken for a
    // placeholder.
    return u"%1 %2 %3"_s.arg(st.st_mode, 0, 8).arg(st.st_size).arg(QString::fromLatin1(bytes));
}

} // namespace

class InstanceLockTest : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyIsRefusedWhileTheFirstRuns();
    void lockIsFreeAgainAfterTheFirstEnds();
    void missingDirectoryIsCreated();
    void lockOfADeadCopyIsTakenOver();
    void lockOfALiveChildIsFreedWhenItIsKilled();
    void unusableDirectoryIsNotAnotherCopy();
    void leftOverAtTheOldLockPath_data();
    void leftOverAtTheOldLockPath();
    void lockOnAFullDisk();
};

void InstanceLockTest::secondCopyIsRefusedWhileTheFirstRuns()
{
    TempDataDirectory dir;
    InstanceLock first(dir.path());
    QVERIFY(first.acquire());
    QVERIFY(first.isHeld());
    // Nothing is written for the lock.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());

    InstanceLock second(dir.path());
    QVERIFY(!second.acquire());
    QVERIFY(second.heldByAnother());
    QVERIFY(!second.isHeld());
    QVERIFY(first.isHeld());
    // Asking again while holding the lock succeeds and changes nothing; the refused attempt of the
    // second lock has not disturbed the first.
    QVERIFY(first.acquire());

    // The same directory under another spelling is the same lock.
    InstanceLock third(dir.path() + u"/../"_s + QDir(dir.path()).dirName());
    QVERIFY(!third.acquire());
    QVERIFY(third.heldByAnother());
}

void InstanceLockTest::lockIsFreeAgainAfterTheFirstEnds()
{
    TempDataDirectory dir;
    {
        // The inner scope destroys the first lock before the second one asks.
        InstanceLock first(dir.path());
        QVERIFY(first.acquire());
    }
    InstanceLock second(dir.path());
    QVERIFY(second.acquire());
}

void InstanceLockTest::missingDirectoryIsCreated()
{
    TempDataDirectory dir;
    // Neither share nor wendrak exists yet, so the parent directory has to be created too.
    const QString data = dir.filePath(u"share/wendrak"_s);
    InstanceLock lock(data);
    QVERIFY(lock.acquire());
    QVERIFY(QFileInfo(data).isDir());
}

void InstanceLockTest::unusableDirectoryIsNotAnotherCopy()
{
    TempDataDirectory dir;
    const QString plain = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFileBytes(plain, {}));
    InstanceLock lock(plain);
    // Both answers are false here. A caller that looked at acquire() alone would report a running
    // copy that does not exist.
    QVERIFY(!lock.acquire());
    QVERIFY(!lock.heldByAnother());
}

void InstanceLockTest::lockOfADeadCopyIsTakenOver()
{
    TempDataDirectory dir;
    // A child takes the lock and ends without giving it up, as a crashed copy would.
    QString failure;
    const auto held = bytesFromChild(
        [&]() -> QByteArray {
            // A local object would release the lock in its destructor on return. With the object
            // leaked, only the end of the process can free it.
            auto *crashed = new InstanceLock(dir.path()); // never given up
            return crashed->acquire() ? "held" : "not held";
        },
        failure);
    QVERIFY2(held, qPrintable(failure));
    // Had the child not held the lock, the takeover below would prove nothing.
    QCOMPARE(*held, "held");

    InstanceLock next(dir.path());
    QVERIFY(next.acquire());
}

void InstanceLockTest::lockOfALiveChildIsFreedWhenItIsKilled()
{
    TempDataDirectory dir;
    // The child reports through this pipe once its attempt is over, so the parent does not ask for
    // the lock too early.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        InstanceLock running(dir.path());
        const char held = running.acquire() ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &held, 1);
        // The child must never return into the test framework; it waits here, holding the lock,
        // until the signal comes.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    // With the parent's copy of the write end closed, read() returns 0 if the child dies without a
    // word, instead of waiting forever.
    char held = 0;
    const auto got = ::read(ready[0], &held, 1);
    ::close(ready[0]);
    // Waiting for the child matters as much as killing it: once waitpid() has returned, the
    // process is gone and its descriptors are closed. True means that it ended by a signal and did
    // not exit by itself.
    const auto killChild = [child] {
        ::kill(child, SIGKILL);
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
    };
    if (got != 1 || held != 'y') {
        killChild();
        QFAIL("the child could not take the lock");
    }

    InstanceLock second(dir.path());
    // Kept in a variable and checked only after the kill, because a failing QVERIFY leaves the
    // function at once and the child would stay behind.
    const bool refused = !second.acquire() && second.heldByAnother();
    QVERIFY(killChild());
    QVERIFY(refused);
    // The object that was refused before can simply ask again.
    QVERIFY(second.acquire());
    QVERIFY(second.isHeld());
}

void InstanceLockTest::leftOverAtTheOldLockPath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");

    // The lock file of Qt's QLockFile: process number, program, host.
    QTest::newRow("a lock file naming another host")
        << u"file"_s << QByteArray("4242\nwendrak\nalter-rechner\n");
    QTest::newRow("a lock file naming a live process of this host")
        << u"file"_s << QByteArray("1\nwendrak\n") + QSysInfo::machineHostName().toUtf8() + "\n";
    QTest::newRow("an empty lock file, just written") << u"file"_s << QByteArray();
    QTest::newRow("a lock file with mode 000") << u"mode 000"_s << QByteArray("4242\nwendrak\nx\n");
    QTest::newRow("a directory") << u"directory"_s << QByteArray();
    QTest::newRow("a FIFO") << u"fifo"_s << QByteArray();
    QTest::newRow("a symbolic link to nowhere") << u"symlink"_s << QByteArray();
}

void InstanceLockTest::leftOverAtTheOldLockPath()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);

    TempDataDirectory dir;
    const QString path = dir.filePath(oldLockName);
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"directory"_s) {
        QVERIFY(QDir(dir.path()).mkdir(oldLockName));
        // The inner directory has to be made before the mode is taken away, and it keeps the outer
        // one from being removed by a plain rmdir().
        QVERIFY(QDir(path).mkdir(u"inside"_s));
        QCOMPARE(::chmod(name.constData(), 0), 0);
    } else if (kind == u"fifo"_s) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"symlink"_s) {
        QVERIFY(QFile::link(dir.filePath(u"gone/wendrak.lock"_s), path));
    } else {
        QVERIFY(writeFileBytes(path, content));
        if (kind == u"mode 000"_s)
            QCOMPARE(::chmod(name.constData(), 0), 0);
    }

    {
        // As an ordinary user, for whom a file of mode 000 cannot be read.
        const OrdinaryUser user(dir.path());
        QVERIFY(user.works());
        // Taken under the same user as the second description, so that an unreadable file looks
        // the same both times unless it was touched.
        const QString before = describe(path);
        InstanceLock lock(dir.path());
        QVERIFY(lock.acquire());
        InstanceLock second(dir.path());
        QVERIFY(!second.acquire());
        QVERIFY(second.heldByAnother());
        QCOMPARE(describe(path), before);
    }
    ::chmod(name.constData(), 0700);
}

void InstanceLockTest::lockOnAFullDisk()
{
    TempDataDirectory dir;
    QString failure;
    // A tmpfs with no byte and no inode left: not even an empty file can be made.
    const auto answer = bytesFromChild(
        [&]() -> QByteArray {
            // The child cannot use the test macros, so it answers in words: "skip" with a reason
            // where no tmpfs can be mounted, "fail" where the setup went wrong, otherwise the
            // outcome of the two locks.
            const QString problem = mountPrivateTmpfs(dir.path(), "size=64k,nr_inodes=8,mode=0700");
            if (!problem.isEmpty())
                return "skip " + problem.toUtf8();
            if (!fillFileSystem(dir.filePath(u"filler"_s)))
                return "fail the filler cannot be made";
            // An empty file needs an inode but no data, so these use up the inodes that the filler
            // left. With nr_inodes=8 the loop ends long before 100.
            for (int i = 0; i < 100; ++i) {
                QFile empty(dir.filePath(u"empty%1"_s.arg(i)));
                if (!empty.open(QIODevice::WriteOnly))
                    break;
            }
            QFile more(dir.filePath(u"one more"_s));
            if (more.open(QIODevice::WriteOnly))
                return "fail the tmpfs is not full";
            QByteArray result;
            InstanceLock first(dir.path());
            result += first.acquire() ? "held" : "not held";
            // The first lock is still alive here, so the second must be refused. The three endings
            // keep a lock granted twice and a plain error apart from that.
            InstanceLock second(dir.path());
            result += second.acquire()         ? ", held twice"
                      : second.heldByAnother() ? ", refused"
                                               : ", failed";
            return result;
        },
        failure);
    QVERIFY2(answer, qPrintable(failure));
    if (answer->startsWith("skip "))
        QSKIP(answer->constData());
    QCOMPARE(*answer, QByteArray("held, refused"));
}

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "tst_instancelock.moc"
