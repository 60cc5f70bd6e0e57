#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs of the calling process's own, in a private user and mount namespace: for a
// forked child (see childprocess.h), where the namespace goes with the process. Empty when it is
// mounted on mountPoint, else why not.
inline QString mountPrivateTmpfs(const QString &mountPoint, const QByteArray &options)
{
    const auto failed = [](const char *what) {
        return QString::fromLatin1(what) + QStringLiteral(": ") +
               QString::fromLocal8Bit(std::strerror(errno));
    };
    const auto writeProcFile = [](const char *path, const QByteArray &text) {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
        ::close(fd);
        return written;
    };
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
        return failed("writing the user namespace's maps");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("making the mounts private");
    if (::mount("wendrak-test", QFile::encodeName(mountPoint).constData(), "tmpfs", 0,
                options.constData()) != 0)
        return failed("mount -t tmpfs");
    return {};
}
