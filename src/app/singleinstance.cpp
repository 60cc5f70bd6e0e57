/*
 * Lets a second copy find the running one through a local socket and ask it to come forward. Both
 * sides derive the socket's name from the data directory. The running copy listens and answers the
 * request line with an acknowledgement; ActivationRequest connects, asks, and tries again while
 * nobody can be reached. askRunningCopy() wraps this in an event loop with a time limit and
 * returns whether an answer came.
 */
#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray request = QByteArrayLiteral("activate\n");
const QByteArray acknowledgement = QByteArrayLiteral("ok\n");

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = QDir::home().dirName();
    // The name becomes part of a file name.
    return name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
}

// What stands at path, when something does.
std::optional<struct stat> statusOf(const QString &path)
{
    struct stat status
    {
    };
    // lstat() looks at a symbolic link itself, not its target, so isOwnSocket() refuses a link to
    // a socket.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

} // namespace

SingleInstance::SingleInstance(const QString &dataDirectory, QObject *parent)
    : QObject(parent), name_(serverName(dataDirectory))
{
    // Has to be set before listen(), which creates the socket with these access rights.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections.
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            // The request may have arrived before readyRead was connected; without this look it
            // could go unanswered.
            answer(socket);
        }
    });
}

QString SingleInstance::serverName(const QString &dataDirectory)
{
    // The same directory under another spelling ("a/../a", a symbolic link) is the same data.
    const QFileInfo info(dataDirectory);
    // canonicalFilePath() is empty for a directory that does not exist yet.
    const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    // Sixteen hex digits keep the name short however long the directory's path is; the length of a
    // Unix socket path is limited.
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(path).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString runtime = privateRuntimeDirectory();
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("wendrak-") + QString::fromLatin1(hash));
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("wendrak-%1-%2").arg(userName(), QString::fromLatin1(hash)));
}

QString SingleInstance::privateRuntimeDirectory()
{
    const QString directory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(directory))
        return {};
    struct stat status
    {
    };
    // The directory must belong to this user, and nobody else may write to it: modes 0700 and 0755
    // pass, 0775 does not. Otherwise serverName() falls back to the temporary directory.
    if (::stat(QFile::encodeName(directory).constData(), &status) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    return directory;
}

bool SingleInstance::isOwnSocket(const QString &path)
{
    const auto status = statusOf(path);
    return status && S_ISSOCK(status->st_mode) && status->st_uid == ::geteuid();
}

bool SingleInstance::listen()
{
    // Whoever holds the lock owns the name; a socket file still there is from a copy that died,
    // unless it is another user's, which is not for this program to remove.
    if (const auto status = statusOf(name_); status && status->st_uid != ::geteuid())
        return false;
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
}

void SingleInstance::answer(QLocalSocket *socket)
{
    // An incomplete line stays in the buffer until the next readyRead.
    if (!socket->canReadLine())
        return;
    // The request has 9 bytes, so at most 10 are read; a longer line is cut there and cannot
    // match.
    const QByteArray line = socket->readLine(request.size() + 1);
    if (line == request) {
        socket->write(acknowledgement);
        // Sends the answer before the receivers of activationRequested() run, so the asking copy
        // need not wait for them.
        socket->flush();
        emit activationRequested();
    }
    socket->disconnectFromServer();
}

ActivationRequest::ActivationRequest(const QString &serverName,
                                     std::chrono::milliseconds retryInterval, QObject *parent)
    : QObject(parent), serverName_(serverName)
{
    retryTimer_.setSingleShot(true);
    retryTimer_.setInterval(retryInterval);
    connect(&retryTimer_, &QTimer::timeout, this, &ActivationRequest::attempt);
    connect(&socket_, &QLocalSocket::connected, this, [this] {
        if (!peerIsThisUser()) {
            notReached();
            return;
        }
        socket_.write(request);
    });
    connect(&socket_, &QLocalSocket::readyRead, this, [this] {
        // The answer may come in pieces, so they are collected until it is complete.
        received_ += socket_.readAll();
        if (received_.startsWith(acknowledgement))
            finish(true);
    });
    connect(&socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError e) {
        if (done_ || dropping_)
            return;
        // No socket yet, or one no copy listens on yet: the copy that holds the lock may be
        // just starting.
        if (e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError ||
            e == QLocalSocket::SocketAccessError)
            notReached();
        else
            finish(false);
    });
    // It went before it answered.
    connect(&socket_, &QLocalSocket::disconnected, this, [this] {
        if (!dropping_)
            finish(false);
    });
}

void ActivationRequest::attempt()
{
    if (done_)
        return;
    ++attempts_;
    received_.clear();
    // In the temporary directory another user may have taken the name.
    if (QFileInfo::exists(serverName_) && !SingleInstance::isOwnSocket(serverName_)) {
        notReached();
        return;
    }
    socket_.connectToServer(serverName_);
}

void ActivationRequest::notReached()
{
    // abort() can itself set off the socket's signals; the flag keeps their handlers from taking
    // this for the other side's end and finishing the request.
    dropping_ = true;
    socket_.abort();
    dropping_ = false;
    // The timer leads back to attempt(). The number of tries has no limit here; giveUp() ends
    // them.
    if (!done_)
        retryTimer_.start();
}

bool ActivationRequest::peerIsThisUser()
{
    // The socket file may have changed hands between the look at it and the connection.
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket_.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == ::geteuid();
}

void ActivationRequest::retry()
{
    // A pending timer would otherwise start a second attempt on top of this one.
    retryTimer_.stop();
    attempt();
}

void ActivationRequest::giveUp()
{
    finish(false);
}

void ActivationRequest::finish(bool answered)
{
    // Answer, error, disconnection and time limit can all lead here; the first one sets done_ and
    // decides, so finished() is emitted at most once.
    if (std::exchange(done_, true))
        return;
    retryTimer_.stop();
    dropping_ = true;
    socket_.abort();
    dropping_ = false;
    emit finished(answered);
}

bool askRunningCopy(const QString &dataDirectory, int timeoutMs)
{
    ActivationRequest ask(SingleInstance::serverName(dataDirectory));
    QEventLoop loop;
    bool done = false;
    bool answered = false;
    QObject::connect(&ask, &ActivationRequest::finished, &loop, [&](bool ok) {
        done = true;
        answered = ok;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &ask, &ActivationRequest::giveUp);
    ask.send();
    // If finished() came during send(), quit() had no running loop to end, and exec() would then
    // wait with nothing left to stop it.
    if (!done)
        loop.exec();
    return answered;
}

void bringForward(QWidget *window)
{
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}
