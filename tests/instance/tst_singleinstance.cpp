#include "app/singleinstance.h"

#include "support/filebytes.h"
#include "support/ordinaryuser.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// No retry comes by itself within a test: the test calls retry() when it wants one.
constexpr auto byHand = 24h;

constexpr uid_t nobody = OrdinaryUser::nobody;

// Another user's process that listens on a socket at path and answers nothing; what reached it is
// counted when it is asked, so nothing waits for it.
class OtherUsersListener
{
public:
    // With fileOfThisUser, the socket file is made as this user and listened on as the other
    // one, as if the file had changed hands.
    OtherUsersListener(const QString &path, bool fileOfThisUser)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(ask_) != 0 || ::pipe(answer_) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            const char ok = listenAs(path, fileOfThisUser) ? 'y' : 'n';
            [[maybe_unused]] auto written = ::write(ready[1], &ok, 1);
            char byte = 0;
            [[maybe_unused]] auto read = ::read(ask_[0], &byte, 1);
            // Every connection made so far waits in the backlog; so do the bytes sent on it.
            int connections = 0;
            QByteArray received;
            for (int client; (client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
                ++connections;
                char buffer[64];
                for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;)
                    received.append(buffer, n);
            }
            const QByteArray report = QByteArray::number(connections) + ' ' + received;
            written = ::write(answer_[1], report.constData(), size_t(report.size()));
            _exit(0);
        }
        ::close(ready[1]);
        ::close(ask_[0]);
        ::close(answer_[1]);
        char ok = 0;
        listening_ = child_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~OtherUsersListener()
    {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        for (int fd : {ask_[1], answer_[0]})
            ::close(fd);
    }

    bool listening() const { return listening_; }

    // "connections received-bytes".
    QByteArray reached()
    {
        [[maybe_unused]] auto written = ::write(ask_[1], "?", 1);
        QByteArray report;
        char buffer[256];
        for (ssize_t n; (n = ::read(answer_[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, n);
        return report;
    }

private:
    bool listenAs(const QString &path, bool fileOfThisUser)
    {
        ::close(ask_[1]);
        ::close(answer_[0]);
        const auto becomeNobody = [] { return ::setgid(nobody) == 0 && ::setuid(nobody) == 0; };
        if (!fileOfThisUser && !becomeNobody())
            return false;
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (fd_ < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::copy(name.begin(), name.end(), address.sun_path);
        if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return false;
        // Anyone may connect, as a trap would allow.
        ::chmod(name.constData(), 0777);
        // The peer's identity a client sees is the one that called listen().
        if (fileOfThisUser && !becomeNobody())
            return false;
        return ::listen(fd_, 8) == 0;
    }

    pid_t child_ = -1;
    int fd_ = -1;
    int ask_[2] = {-1, -1};
    int answer_[2] = {-1, -1};
    bool listening_ = false;
};

} // namespace

// The running copy and a later start meet at a real local socket; the test waits only for what
// goes over it.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void socketLiesInTheRuntimeDirectory();
    void runtimeDirectoryThatIsNotPrivateIsNotUsed_data();
    void runtimeDirectoryThatIsNotPrivateIsNotUsed();
    void nameIsTheDirectorys();
    void requestBringsTheRunningWindowForward();
    void requestWithNoCopyListeningTriesAgain();
    void copyThatListensLateIsReached();
    void requestThatIsNotAnsweredGivesUp();
    void socketOfADeadCopyIsTakenOver();
    void socketOfAnotherUserIsNotTalkedTo_data();
    void socketOfAnotherUserIsNotTalkedTo();

private:
    QTemporaryDir data_;
    QTemporaryDir runtime_;
};

void SingleInstanceTest::initTestCase()
{
    QVERIFY(QFile::setPermissions(runtime_.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void SingleInstanceTest::init()
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

void SingleInstanceTest::socketLiesInTheRuntimeDirectory()
{
    QCOMPARE(SingleInstance::privateRuntimeDirectory(), runtime_.path());
    const QString name = SingleInstance::serverName(data_.path());
    QCOMPARE(QFileInfo(name).path(), runtime_.path());
    QVERIFY(QFileInfo(name).fileName().startsWith(u"wendrak-"_s));

    SingleInstance instance(data_.path());
    QVERIFY(instance.listen());
    QCOMPARE(instance.fullServerName(), name);
    QVERIFY(SingleInstance::isOwnSocket(name));
    ActivationRequest ask(name, byHand);
    QSignalSpy finished(&ask, &ActivationRequest::finished);
    ask.send();
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), true);
}

void SingleInstanceTest::runtimeDirectoryThatIsNotPrivateIsNotUsed_data()
{
    QTest::addColumn<QString>("runtime"); // "-" for none set
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ofAnotherUser");

    QTest::newRow("none set") << u"-"_s << 0 << false;
    QTest::newRow("empty") << QString() << 0 << false;
    QTest::newRow("relative") << u"run"_s << 0 << false;
    QTest::newRow("missing") << u"%1/missing"_s << 0 << false;
    QTest::newRow("writable by everyone") << u"%1/shared"_s << 01777 << false;
    QTest::newRow("writable by the group") << u"%1/group"_s << 0770 << false;
    QTest::newRow("another user's") << u"%1/other"_s << 0700 << true;
}

void SingleInstanceTest::runtimeDirectoryThatIsNotPrivateIsNotUsed()
{
    QFETCH(QString, runtime);
    QFETCH(int, mode);
    QFETCH(bool, ofAnotherUser);

    QTemporaryDir base;
    runtime.replace(u"%1"_s, base.path());
    if (mode != 0) {
        QVERIFY(QDir().mkdir(runtime));
        QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), mode_t(mode)), 0);
    }
    if (ofAnotherUser) {
        if (::geteuid() != 0)
            QSKIP("Only root can hand a directory to another user");
        QCOMPARE(::chown(QFile::encodeName(runtime).constData(), nobody, nobody), 0);
    }
    if (runtime == u"-"_s)
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    QCOMPARE(SingleInstance::privateRuntimeDirectory(), QString());
    const QString name = SingleInstance::serverName(data_.path());
    QCOMPARE(QFileInfo(name).path(), QDir::tempPath());
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty())
        QVERIFY(QFileInfo(name).fileName().startsWith(u"wendrak-%1-"_s.arg(user)));
}

void SingleInstanceTest::nameIsTheDirectorys()
{
    QTemporaryDir other;
    const QString name = SingleInstance::serverName(data_.path());
    QCOMPARE(SingleInstance::serverName(data_.path() + QStringLiteral("/../") +
                                        QDir(data_.path()).dirName()),
             name);
    QVERIFY(SingleInstance::serverName(other.path()) != name);
    // Within what a socket's path may hold.
    QVERIFY(QFile::encodeName(name).size() < 108);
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
    QCOMPARE(ask.attempts(), 1);

    QVERIFY(!running.isMinimized());
    QVERIFY(running.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&running));
}

void SingleInstanceTest::requestWithNoCopyListeningTriesAgain()
{
    QTemporaryDir nobodyHere;
    ActivationRequest ask(SingleInstance::serverName(nobodyHere.path()), byHand);
    QSignalSpy finished(&ask, &ActivationRequest::finished);
    ask.send();
    QCoreApplication::processEvents();
    QCOMPARE(ask.attempts(), 1);
    QCOMPARE(finished.count(), 0);
    ask.retry();
    QCOMPARE(ask.attempts(), 2);
    QCOMPARE(finished.count(), 0);

    // The time is up.
    ask.giveUp();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    ask.retry();
    QCOMPARE(ask.attempts(), 2);
    QCOMPARE(finished.count(), 1);

    // With no time to try at all, the answer comes from the first look.
    QVERIFY(!askRunningCopy(nobodyHere.path(), 0));
}

void SingleInstanceTest::copyThatListensLateIsReached()
{
    // Two starts at once: the later one asks before the first listens.
    QTemporaryDir data;
    const QString name = SingleInstance::serverName(data.path());
    // A socket left by a copy that died: there, but no one listens.
    {
        QLocalServer dead;
        QVERIFY(dead.listen(name));
        dead.setSocketOptions(QLocalServer::UserAccessOption);
    }
    ActivationRequest ask(name, byHand);
    QSignalSpy finished(&ask, &ActivationRequest::finished);
    ask.send();
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);

    SingleInstance first(data.path());
    QVERIFY(first.listen());
    QSignalSpy requested(&first, &SingleInstance::activationRequested);
    ask.retry();
    QVERIFY(finished.count() == 1 || finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(ask.attempts(), 2);
}

void SingleInstanceTest::requestThatIsNotAnsweredGivesUp()
{
    // A copy that holds the socket but does not answer, as one that hangs.
    QLocalServer silent;
    const QString name = SingleInstance::serverName(data_.path());
    QLocalServer::removeServer(name);
    QVERIFY(silent.listen(name));
    QSignalSpy connected(&silent, &QLocalServer::newConnection);

    ActivationRequest ask(name, byHand);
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
    for (const bool runtime : {true, false}) {
        if (!runtime)
            qunsetenv("XDG_RUNTIME_DIR");
        SingleInstance instance(data.path());
        const QString leftOver = SingleInstance::serverName(data.path());
        QVERIFY(writeFileBytes(leftOver, {}));

        QVERIFY(instance.listen());
        QCOMPARE(instance.fullServerName(), leftOver);
        ActivationRequest ask(leftOver, byHand);
        QSignalSpy finished(&ask, &ActivationRequest::finished);
        ask.send();
        QVERIFY(finished.wait());
        QCOMPARE(finished.at(0).at(0).toBool(), true);
    }
}

void SingleInstanceTest::socketOfAnotherUserIsNotTalkedTo_data()
{
    QTest::addColumn<bool>("fileOfThisUser");
    // The connections it had, then what was sent on them: each attempt connects only where the
    // file is this user's, and drops the connection when the listener is not.
    QTest::addColumn<QByteArray>("reached");

    QTest::newRow("another user's socket under the name") << false << QByteArray("0 ");
    QTest::newRow("a socket file of this user's, listened on by another")
        << true << QByteArray("2 ");
}

void SingleInstanceTest::socketOfAnotherUserIsNotTalkedTo()
{
    QFETCH(bool, fileOfThisUser);
    QFETCH(QByteArray, reached);
    if (::geteuid() != 0)
        QSKIP("Only root can act as a second user here");

    // Without a runtime directory the name lies in the temporary directory, which every user
    // may write to: another one took it first.
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir data;
    const QString name = SingleInstance::serverName(data.path());
    QCOMPARE(QFileInfo(name).path(), QDir::tempPath());
    QFile::remove(name);
    OtherUsersListener other(name, fileOfThisUser);
    QVERIFY(other.listening());
    const auto owner = [&name] { return QFileInfo(name).ownerId(); };
    QCOMPARE(owner(), fileOfThisUser ? ::geteuid() : nobody);

    ActivationRequest ask(name, byHand);
    QSignalSpy finished(&ask, &ActivationRequest::finished);
    ask.send();
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    ask.retry();
    QCOMPARE(finished.count(), 0);
    ask.giveUp();
    QCOMPARE(finished.at(0).at(0).toBool(), false);

    if (!fileOfThisUser) {
        // Nor is it removed to listen in its place; the program runs without the socket.
        SingleInstance instance(data.path());
        QVERIFY(!instance.listen());
        QCOMPARE(owner(), nobody);
    }
    QCOMPARE(other.reached(), reached);
    QFile::remove(name);
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
