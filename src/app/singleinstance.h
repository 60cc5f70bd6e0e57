#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

class QWidget;

// The copy of the program that holds the data directory answers later starts on the same
// directory: they ask it to come forward instead of running beside it. The two meet at a local
// socket named after the directory, in the user's private $XDG_RUNTIME_DIR. Without one it lies
// in the temporary directory, where anyone can make a file under that name first: there only a
// socket of this user's own is talked to or replaced.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataDirectory, QObject *parent = nullptr);

    // The socket's full path.
    static QString serverName(const QString &dataDirectory);
    // $XDG_RUNTIME_DIR when it is a directory of this user's that no one else may write to;
    // empty otherwise.
    static QString privateRuntimeDirectory();
    // Whether path is a socket of this user's.
    static bool isOwnSocket(const QString &path);

    // Only for the copy that holds the lock: a socket left behind by a copy that died is removed
    // first, but not another user's file. False when the socket cannot be made; the program runs
    // all the same.
    bool listen();
    QString fullServerName() const { return server_.fullServerName(); }

signals:
    // Another start on the same directory wants this copy's window in front.
    void activationRequested();

private:
    void answer(QLocalSocket *socket);

    QString name_;
    QLocalServer server_;
};

// The question a later start puts to the running copy. A copy that holds the lock may not listen
// yet, when both start at once: while no socket of this user's answers, the request tries again
// every retryInterval. finished(true) when the running copy has answered; finished(false) when it
// went before it answered or giveUp() came first.
class ActivationRequest : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultRetryInterval{50};

    explicit ActivationRequest(const QString &serverName,
                               std::chrono::milliseconds retryInterval = defaultRetryInterval,
                               QObject *parent = nullptr);

    void send() { attempt(); }
    // How often the socket was tried; each try but the last found no copy of this user's.
    int attempts() const { return attempts_; }

public slots:
    // The next try now, without waiting for the interval.
    void retry();
    void giveUp();

signals:
    void finished(bool answered);

private:
    void attempt();
    void notReached();
    bool peerIsThisUser();
    void finish(bool answered);

    QString serverName_;
    QLocalSocket socket_;
    QTimer retryTimer_;
    QByteArray received_;
    int attempts_ = 0;
    bool dropping_ = false;
    bool done_ = false;
};

// Asks the copy that runs on dataDirectory to come forward and waits for its answer, trying to
// reach it for at most timeoutMs. True when it answered.
bool askRunningCopy(const QString &dataDirectory, int timeoutMs);

// Restores the window if it is minimised or hidden, raises and activates it.
void bringForward(QWidget *window);
