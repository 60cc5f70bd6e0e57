#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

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

} // namespace

SingleInstance::SingleInstance(const QString &dataDirectory, QObject *parent)
    : QObject(parent), name_(serverName(dataDirectory))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            answer(socket);
        }
    });
}

QString SingleInstance::serverName(const QString &dataDirectory)
{
    // The same directory under another spelling ("a/../a", a symbolic link) is the same data.
    const QFileInfo info(dataDirectory);
    const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(path).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QStringLiteral("wendrak-%1-%2").arg(userName(), QString::fromLatin1(hash));
}

bool SingleInstance::listen()
{
    // Whoever holds the lock owns the name; a socket file still there is from a copy that died.
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
}

void SingleInstance::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine())
        return;
    const QByteArray line = socket->readLine(request.size() + 1);
    if (line == request) {
        socket->write(acknowledgement);
        socket->flush();
        emit activationRequested();
    }
    socket->disconnectFromServer();
}

ActivationRequest::ActivationRequest(const QString &serverName, QObject *parent)
    : QObject(parent), serverName_(serverName)
{
    connect(&socket_, &QLocalSocket::connected, this, [this] { socket_.write(request); });
    connect(&socket_, &QLocalSocket::readyRead, this, [this] {
        received_ += socket_.readAll();
        if (received_.startsWith(acknowledgement))
            finish(true);
    });
    // No copy listens, or it went before it answered.
    connect(&socket_, &QLocalSocket::errorOccurred, this, [this] { finish(false); });
    connect(&socket_, &QLocalSocket::disconnected, this, [this] { finish(false); });
}

void ActivationRequest::send()
{
    socket_.connectToServer(serverName_);
}

void ActivationRequest::giveUp()
{
    finish(false);
}

void ActivationRequest::finish(bool answered)
{
    if (std::exchange(done_, true))
        return;
    socket_.abort();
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
    // Where no copy listens at all, the answer is there before the loop would run.
    if (!done)
        loop.exec();
    return answered;
}

void bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}
