#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event loop, so the program can end
// the ordinary way and save.
class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

signals:
    void terminationRequested();

private:
    QSocketNotifier *notifier_ = nullptr;
};

// A write beyond the file size limit (ulimit -f) would end the program with SIGXFSZ, losing
// everything not yet saved. Ignored, the write fails with EFBIG and is reported like a full disk.
void ignoreFileSizeSignal();
