#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Runs work in a forked child, where changes of namespace, mounts and limits stay, and hands back
// the bytes it gives. Without them, why is in failure.
std::optional<QByteArray> bytesFromChild(const std::function<QByteArray()> &work, QString &failure);

// Runs work in a forked child and hands back how the child ended, as waitpid() tells it: by the
// exit() or the signal that work ends it with, or with status 0 when work returns.
std::optional<int> waitStatusOfChild(const std::function<void()> &work, QString &failure);

// What failed, with the system's reason for errno: "fork: Cannot allocate memory".
QString systemError(const char *what);
