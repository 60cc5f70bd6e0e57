#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

class QWidget;

// The copy of the program that holds the data directory answers later starts on the same
// directory: they ask it to come forward instead of running beside it. The two meet at a local
// socket named after the user and the directory.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataDirectory, QObject *parent = nullptr);

    static QString serverName(const QString &dataDirectory);

    // Only for the copy that holds the lock: a socket left behind by a copy that died is removed
    // first. False when the socket cannot be made; the program runs all the same.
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

// The question a later start puts to the running copy. finished(true) when the running copy has
// answered; finished(false) when there is no copy to answer or giveUp() came first.
class ActivationRequest : public QObject
{
    Q_OBJECT
public:
    explicit ActivationRequest(const QString &serverName, QObject *parent = nullptr);

    void send();

public slots:
    void giveUp();

signals:
    void finished(bool answered);

private:
    void finish(bool answered);

    QString serverName_;
    QLocalSocket socket_;
    QByteArray received_;
    bool done_ = false;
};

// Asks the copy that runs on dataDirectory to come forward and waits for its answer, at most
// timeoutMs. True when it answered.
bool askRunningCopy(const QString &dataDirectory, int timeoutMs);

// Restores the window if it is minimised or hidden, raises and activates it.
void bringForward(QWidget *window);
