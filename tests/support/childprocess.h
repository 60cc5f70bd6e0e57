#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Runs work in a forked child, where changes of namespace, mounts and limits stay, and hands back
// the bytes it gives. Without them, why is in failure.
std::optional<QByteArray> bytesFromChild(const std::function<QByteArray()> &work, QString &failure);

// What failed, with the system's reason for errno: "fork: Cannot allocate memory".
QString systemError(const char *what);
