#pragma once

#include <QByteArray>
#include <QString>

// For a child process (see childprocess.h): makes it root of a user and mount namespace of its
// own and mounts a small tmpfs on directory, seen by no other process. Empty when done, else
// what failed and why ("unshare(CLONE_NEWUSER | CLONE_NEWNS): Operation not permitted").
QString mountPrivateTmpfs(const QString &directory,
                          const QByteArray &options = "size=1m,mode=0700");

// Writes file until the file system that holds it is full, then gives freePages pages of 4 KiB
// back; false when the file cannot be made or shrunk.
bool fillFileSystem(const QString &file, qint64 freePages = 0);
