/*
 * Runs a function in a forked copy of the test process, so that what it changes there stays out of
 * the test. Bytes come back through a pipe, which is read to its end before the child is waited
 * for and its exit status checked. Where only the ending matters, the raw wait status is handed
 * back.
 */
#include "support/childprocess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

QString systemError(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

std::optional<QByteArray> bytesFromChild(const std::function<QByteArray()> &work, QString &failure)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        failure = systemError("pipe");
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        // Comes before the closes, which may change errno.
        failure = systemError("fork");
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        const QByteArray bytes = work();
        qsizetype done = 0;
        // write() may take only a part, so done counts on; a child that cannot finish exits with
        // 1, which the parent reports as failure.
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(1);
            done += n;
        }
        // _exit() leaves out the exit handlers and the stdio buffers copied from the test.
        _exit(0);
    }
    ::close(fds[1]);
    // read() gives 0 only once no write end is open, hence the close above.
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    // Waiting before reading could hang both, with the child blocked on a full pipe.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure = QStringLiteral("the child process failed");
        return std::nullopt;
    }
    return bytes;
}

std::optional<int> waitStatusOfChild(const std::function<void()> &work, QString &failure)
{
    // What the test wrote but did not flush yet would be written once more by the child's exit().
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        failure = systemError("fork");
        return std::nullopt;
    }
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            failure = systemError("waitpid");
            return std::nullopt;
        }
    }
    // Not an exit code yet: WIFEXITED() and WIFSIGNALED() tell the endings apart.
    return status;
}
