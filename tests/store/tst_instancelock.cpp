#include "store/instancelock.h"
#include "store/ordinaryuser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace store;
using namespace Qt::StringLiterals;

class InstanceLockTest : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyIsRefusedWhileTheFirstRuns();
    void lockIsFreeAgainAfterTheFirstEnds();
    void missingDirectoryIsCreated();
    void lockOfADeadCopyIsTakenOver();
    void unusableDirectoryIsNotAnotherCopy();
    void lockFileNamingNoProcess_data();
    void lockFileNamingNoProcess();
};

void InstanceLockTest::secondCopyIsRefusedWhileTheFirstRuns()
{
    QTemporaryDir dir;
    InstanceLock first(dir.path());
    QVERIFY(first.acquire());
    QVERIFY(QFileInfo::exists(dir.filePath(u"wendrak.lock"_s)));

    InstanceLock second(dir.path());
    QVERIFY(!second.acquire());
    QVERIFY(second.heldByAnother());
    QVERIFY(first.isHeld());
}

void InstanceLockTest::lockIsFreeAgainAfterTheFirstEnds()
{
    QTemporaryDir dir;
    {
        InstanceLock first(dir.path());
        QVERIFY(first.acquire());
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(u"wendrak.lock"_s)));
    InstanceLock second(dir.path());
    QVERIFY(second.acquire());
}

void InstanceLockTest::missingDirectoryIsCreated()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(u"share/wendrak"_s);
    InstanceLock lock(data);
    QVERIFY(lock.acquire());
    QVERIFY(QFileInfo(data).isDir());
}

void InstanceLockTest::unusableDirectoryIsNotAnotherCopy()
{
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    InstanceLock lock(plain.fileName());
    QVERIFY(!lock.acquire());
    QVERIFY(!lock.heldByAnother());
}

void InstanceLockTest::lockOfADeadCopyIsTakenOver()
{
    QTemporaryDir dir;
    // A child takes the lock and dies without giving it up, as a crashed copy would.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        InstanceLock crashed(dir.path());
        _exit(crashed.acquire() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(QFileInfo::exists(dir.filePath(u"wendrak.lock"_s)));

    InstanceLock next(dir.path());
    QVERIFY(next.acquire());
}

void InstanceLockTest::lockFileNamingNoProcess_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("ageMs"); // how long before now the lock file was last written
    QTest::addColumn<bool>("takenOver");

    constexpr qint64 second = 1000;
    QTest::newRow("an empty lock file, 48 hours old")
        << QByteArray() << true << 48 * 3600 * second << true;
    QTest::newRow("an empty lock file, ten seconds old")
        << QByteArray() << true << 10 * second << true;
    QTest::newRow("an empty lock file, just written: another copy may be writing it")
        << QByteArray() << true << 2 * second << false;
    QTest::newRow("an empty lock file from a clock that ran ahead")
        << QByteArray() << true << -3600 * second << true;
    QTest::newRow("a lock file without a process number, an hour old")
        << QByteArray("kaputt\n") << true << 3600 * second << true;
    QTest::newRow("an unreadable lock file, an hour old")
        << QByteArray("12345\nwendrak\nhost\n") << false << 3600 * second << true;
}

void InstanceLockTest::lockFileNamingNoProcess()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    QFETCH(qint64, ageMs);
    QFETCH(bool, takenOver);

    QTemporaryDir dir;
    const OrdinaryUser user(dir.path());
    if (!readable && !user.works())
        QSKIP("Root cannot take on an ordinary user's identity here, so permissions do not hold");
    const QString path = dir.filePath(InstanceLock::lockFileName);
    const QDateTime written(QDate(2026, 3, 6), QTime(10, 15), Qt::UTC);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    if (!readable)
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));

    InstanceLock lock(dir.path());
    QCOMPARE(lock.acquire(written.addMSecs(ageMs)), takenOver);
    QCOMPARE(lock.heldByAnother(), !takenOver);
    if (takenOver) {
        // The lock is a real one now: it names this process, and a second copy is refused.
        qint64 pid = 0;
        QString host;
        QString app;
        QLockFile probe(path);
        QVERIFY(probe.getLockInfo(&pid, &host, &app));
        QCOMPARE(pid, qint64(QCoreApplication::applicationPid()));
        InstanceLock second(dir.path());
        QVERIFY(!second.acquire(written.addMSecs(ageMs)));
        QVERIFY(second.heldByAnother());
    }
}

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "tst_instancelock.moc"
