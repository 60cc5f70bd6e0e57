#include "app/singleinstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// The running copy and a later start meet at a real local socket; the test waits only for what
// goes over it.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void nameIsTheUsersAndTheDirectorys();
    void requestBringsTheRunningWindowForward();
    void requestWithNoCopyListeningFailsAtOnce();
    void requestThatIsNotAnsweredGivesUp();
    void socketOfADeadCopyIsTakenOver();

private:
    QTemporaryDir data_;
};

void SingleInstanceTest::nameIsTheUsersAndTheDirectorys()
{
    QTemporaryDir other;
    const QString name = SingleInstance::serverName(data_.path());
    QVERIFY(name.startsWith(QStringLiteral("wendrak-")));
    QVERIFY(!name.contains(u'/'));
    QCOMPARE(SingleInstance::serverName(data_.path() + QStringLiteral("/../") +
                                        QDir(data_.path()).dirName()),
             name);
    QVERIFY(SingleInstance::serverName(other.path()) != name);
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty())
        QVERIFY(name.contains(user));
}

void SingleInstanceTest::requestBringsTheRunningWindowForward()
{
    QWidget running;
    QWidget other;
    running.show();
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    running.showMinimized();
    QVERIFY(running.isMinimized());

    SingleInstance instance(data_.path());
    QVERIFY(instance.listen());
    connect(&instance, &SingleInstance::activationRequested, &running,
            [&running] { bringForward(&running); });
    QSignalSpy requested(&instance, &SingleInstance::activationRequested);

    ActivationRequest ask(SingleInstance::serverName(data_.path()));
    QSignalSpy finished(&ask, &ActivationRequest::finished);
    ask.send();
    QVERIFY(finished.wait());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(requested.count(), 1);

    QVERIFY(!running.isMinimized());
    QVERIFY(running.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&running));
}

void SingleInstanceTest::requestWithNoCopyListeningFailsAtOnce()
{
    QTemporaryDir nobody;
    ActivationRequest ask(SingleInstance::serverName(nobody.path()));
    QSignalSpy finished(&ask, &ActivationRequest::finished);
    ask.send();
    QVERIFY(finished.count() == 1 || finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!askRunningCopy(nobody.path(), 2000));
}

void SingleInstanceTest::requestThatIsNotAnsweredGivesUp()
{
    // A copy that holds the socket but does not answer, as one that hangs.
    QLocalServer silent;
    const QString name = SingleInstance::serverName(data_.path());
    QLocalServer::removeServer(name);
    QVERIFY(silent.listen(name));
    QSignalSpy connected(&silent, &QLocalServer::newConnection);

    ActivationRequest ask(name);
    QSignalSpy finished(&ask, &ActivationRequest::finished);
    ask.send();
    QVERIFY(connected.wait());
    QLocalSocket *socket = silent.nextPendingConnection();
    QVERIFY(socket);
    QSignalSpy arrived(socket, &QLocalSocket::readyRead);
    if (socket->bytesAvailable() == 0)
        QVERIFY(arrived.wait());
    QCOMPARE(socket->readAll(), QByteArrayLiteral("activate\n"));
    QCOMPARE(finished.count(), 0);

    // The time is up.
    ask.giveUp();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    ask.giveUp();
    QCOMPARE(finished.count(), 1);
}

void SingleInstanceTest::socketOfADeadCopyIsTakenOver()
{
    QTemporaryDir data;
    SingleInstance instance(data.path());
    const QString leftOver =
        QDir(QDir::tempPath()).filePath(SingleInstance::serverName(data.path()));
    QFile file(leftOver);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QVERIFY(instance.listen());
    QCOMPARE(instance.fullServerName(), leftOver);
    ActivationRequest ask(SingleInstance::serverName(data.path()));
    QSignalSpy finished(&ask, &ActivationRequest::finished);
    ask.send();
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), true);
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
