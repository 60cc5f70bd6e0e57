#include "store/instancelock.h"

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

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "tst_instancelock.moc"
