/*
 * Runs a piece of work in a forked child under resource limits, so that a crash or a runaway read
 * there does not take the caller down. The child writes its answer into a pipe, and the parent
 * collects it until the pipe ends, time runs out or the answer grows too large. The parent then
 * reaps the child, killing it first if it was cut short, and only after that returns the answer or
 * throws.
 */
#include "store/engines/ChildProcess.h"

#include "common/Failure.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define LUMENQUILL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMENQUILL_UNDER_ASAN 1
#endif
#endif

namespace ChildProcess {

namespace {

bool writeAll(int fd, const char* data, qint64 size)
{
    // A pipe may take only part of the data at a time, so the loop goes on from where the last
    // write stopped.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

[[noreturn]] void childMain(int fd,
                            const std::function<int(const std::function<bool(const char*, qint64)>&)>& work,
                            const Limits& limits)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifndef LUMENQUILL_UNDER_ASAN
    // Past this limit allocations fail in the child alone. AddressSanitizer reserves a huge
    // address range for itself, so its builds go without the limit.
    const rlimit memory{rlim_t(limits.maxMemoryBytes), rlim_t(limits.maxMemoryBytes)};
    setrlimit(RLIMIT_AS, &memory);
#else
    (void)limits;
#endif
    // The parent's crash handlers (a test framework's, a sanitizer's) are not the child's business: a
    // crash here ends the child, and the parent reports it.
    for (const int s : {SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
        signal(s, SIG_DFL);
    int rc = 1;
    try {
        rc = work([fd](const char* data, qint64 size) { return writeAll(fd, data, size); });
    } catch (...) {
        // An exception must not travel further up: the child would run on in its copy of the
        // parent's callers.
        rc = 1;
    }
    ::close(fd);
    // _exit skips exit handlers and the flushing of stdio buffers inherited from the parent, which
    // could otherwise be written twice. Every nonzero result becomes 3, the status that tells the
    // parent the work itself reported failure.
    _exit(rc == 0 ? 0 : 3);
}

QString signalName(int signal)
{
#ifdef __GLIBC__
    if (const char* name = sigabbrev_np(signal))
        return QStringLiteral("SIG") + QString::fromLatin1(name);
#endif
    return QStringLiteral("signal %1").arg(signal);
}

} // namespace

QByteArray run(const std::function<int(const std::function<bool(const char*, qint64)>& write)>& work,
               const Limits& limits)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw Failure(
            QStringLiteral("cannot start the reader: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const pid_t pid = fork();
    if (pid < 0) {
        // Saved because the close calls may change errno.
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw Failure(
            QStringLiteral("cannot start the reader: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    if (pid == 0) {
        ::close(fds[0]);
        childMain(fds[1], work, limits);
    }
    ::close(fds[1]);

    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    enum { Finished, TimedOut, TooLarge, Broken } outcome = Finished;
    char chunk[1 << 16];
    for (;;) {
        // Worked out anew on each pass, so neither interrupted calls nor a child that trickles out
        // bytes can stretch the deadline.
        const qint64 left = limits.timeoutMs - clock.elapsed();
        if (left <= 0) {
            outcome = TimedOut;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            outcome = Broken;
            break;
        }
        if (ready == 0)
            continue;
        // At most one byte past the limit: enough to tell that the answer is too large.
        const std::size_t wanted =
            std::size_t(std::min<qint64>(qint64(sizeof chunk), limits.maxAnswerBytes - answer.size() + 1));
        const ssize_t n = ::read(fds[0], chunk, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        // read gives 0 once no write end is left open, which is why the parent closed its own copy
        // after the fork.
        if (n <= 0)
            break;
        if (answer.size() + n > limits.maxAnswerBytes) {
            outcome = TooLarge;
            break;
        }
        answer.append(chunk, n);
    }
    ::close(fds[0]);
    // A child cut short may still be running, and the waitpid below has no time limit of its own.
    if (outcome != Finished)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The outcome comes before the exit status; otherwise a child killed here for its time or size
    // would be reported as stopped by SIGKILL.
    switch (outcome) {
    case TimedOut:
        throw Failure(QStringLiteral("the reader took longer than %1 seconds and was stopped")
                          .arg(limits.timeoutMs / 1000.0));
    case TooLarge:
        throw Failure(QStringLiteral("the reader gave more than %1 MB and was stopped")
                          .arg(limits.maxAnswerBytes >> 20));
    case Broken:
        throw Failure(QStringLiteral("the reader's answer could not be read"));
    case Finished:
        break;
    }
    if (WIFSIGNALED(status))
        throw Failure(QStringLiteral("the reader failed on this file (it stopped with %1)")
                          .arg(signalName(WTERMSIG(status))));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // With status 3, what the child wrote is its error message, not an answer; if it wrote
        // nothing, the general message below is used.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3 && !answer.isEmpty())
            throw Failure(QString::fromUtf8(answer));
        throw Failure(
            QStringLiteral("the reader failed on this file (exit status %1)").arg(WEXITSTATUS(status)));
    }
    return answer;
}

} // namespace ChildProcess
