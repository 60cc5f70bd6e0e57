/*
 * Gives a test's child process a file system small enough to fill. The mount helper enters new
 * namespaces, writes the id maps and only then mounts, since the right to mount comes from being
 * root inside; each step that fails ends it with a message. The fill helper knows nothing of the
 * mount and works on whatever file system holds its file.
 */
#include "support/privatetmpfs.h"

#include "support/childprocess.h"

#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

} // namespace

QString mountPrivateTmpfs(const QString &directory, const QByteArray &options)
{
    // Both ids are read before unshare: until the maps are written, the new namespace reports the
    // overflow ids instead.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return systemError("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    // The outer user becomes root inside, which may mount, and stays the owner outside.
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
        return systemError("writing the user namespace's maps");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("making the mounts private");
    if (::mount("wendrak-test", QFile::encodeName(directory).constData(), "tmpfs", 0,
                options.constData()) != 0)
        return systemError("mount -t tmpfs");
    return {};
}

bool fillFileSystem(const QString &file, qint64 freePages)
{
    constexpr qint64 page = 4096;
    QFile filler(file);
    // Unbuffered, so that a full file system shows in the write that meets it, not in a later
    // flush.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray chunk(page, '\0');
    while (filler.write(chunk) == chunk.size()) {
    }
    // The last write may have been partial, so the size is first rounded down to whole pages: 10
    // pages written and 3 to free leave 28672 bytes.
    return freePages == 0 || filler.resize(filler.size() / page * page - freePages * page);
}
