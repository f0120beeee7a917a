// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/ChildProcess.h"
#include "store/engines/ChildSide.h"

#include "common/Failure.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define LUMENQUILL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMENQUILL_UNDER_ASAN 1
#endif
#endif

extern char** environ;

namespace ChildSide {

void bound(qint64 memoryBytes)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifndef LUMENQUILL_UNDER_ASAN
    if (memoryBytes > 0) {
        const rlimit memory{rlim_t(memoryBytes), rlim_t(memoryBytes)};
        setrlimit(RLIMIT_AS, &memory);
    }
#else
    (void)memoryBytes;
#endif
}

} // namespace ChildSide

namespace ChildProcess {

namespace {

constexpr qsizetype maxErrorBytes = 64 << 10;

struct Fd {
    int fd = -1;
    ~Fd() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

[[noreturn]] void cannotStart(int error)
{
    throw Failure(
        QStringLiteral("cannot start the reader: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

QString signalName(int signal)
{
#ifdef __GLIBC__
    if (const char* name = sigabbrev_np(signal))
        return QStringLiteral("SIG") + QString::fromLatin1(name);
#endif
    return QStringLiteral("signal %1").arg(signal);
}

// Reads what is there, keeping at most `keep` bytes in `into` (a read when it is full is dropped);
// false at the end or on an error.
bool drain(int fd, QByteArray& into, qsizetype keep)
{
    char chunk[1 << 16];
    for (;;) {
        const qsizetype room = keep - into.size();
        const std::size_t wanted = room > 0 ? std::min(sizeof chunk, std::size_t(room)) : sizeof chunk;
        const ssize_t n = ::read(fd, chunk, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN;
        if (n == 0)
            return false;
        if (room > 0)
            into.append(chunk, n);
        if (into.size() >= keep)
            return true;
    }
}

pid_t spawn(const QString& executable, const QByteArray& memory, int in, int out, int err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // The parent's ignored signals and its mask are not the child's: a crash or a closed pipe ends it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGTERM, SIGINT})
        sigaddset(&defaults, s);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const QByteArray path = QFile::encodeName(executable);
    char* const argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(argument),
                          const_cast<char*>(memory.constData()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        cannotStart(error);
    return pid;
}

} // namespace

Answer run(const QString& executable, const QByteArray& input, const Limits& limits)
{
    // The input goes through a socket: a child that stops reading gives EPIPE there, never SIGPIPE.
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        cannotStart(errno);
    Fd inParent{sockets[0]}, inChild{sockets[1]};
    int pipes[4];
    if (pipe2(pipes, O_CLOEXEC) != 0)
        cannotStart(errno);
    Fd outParent{pipes[0]}, outChild{pipes[1]};
    if (pipe2(pipes + 2, O_CLOEXEC) != 0)
        cannotStart(errno);
    Fd errParent{pipes[2]}, errChild{pipes[3]};

    const pid_t pid =
        spawn(executable, QByteArray::number(limits.maxMemoryBytes), inChild.fd, outChild.fd, errChild.fd);
    inChild.close();
    outChild.close();
    errChild.close();
    for (const int fd : {inParent.fd, outParent.fd, errParent.fd})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    Answer answer;
    qint64 sent = 0;
    QElapsedTimer clock;
    clock.start();
    enum { Finished, TimedOut, TooLarge, Broken } outcome = Finished;
    while (outParent.fd >= 0 || errParent.fd >= 0) {
        const qint64 left = limits.timeoutMs - clock.elapsed();
        if (left <= 0) {
            outcome = TimedOut;
            break;
        }
        pollfd p[3] = {{inParent.fd, POLLOUT, 0}, {outParent.fd, POLLIN, 0}, {errParent.fd, POLLIN, 0}};
        const int ready = poll(p, 3, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            outcome = Broken;
            break;
        }
        if (p[0].revents != 0) {
            const ssize_t n = send(inParent.fd, input.constData() + sent,
                                   std::size_t(std::min<qint64>(input.size() - sent, 1 << 20)), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            if (sent == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR))
                inParent.close();
        }
        // At most one byte past the limit: enough to tell that the answer is too large.
        if (p[1].revents != 0 && !drain(outParent.fd, answer.output, limits.maxAnswerBytes + 1))
            outParent.close();
        if (answer.output.size() > limits.maxAnswerBytes) {
            outcome = TooLarge;
            break;
        }
        if (p[2].revents != 0 && !drain(errParent.fd, answer.errors, maxErrorBytes))
            errParent.close();
    }
    if (outcome != Finished)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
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
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 3 && !answer.output.isEmpty())
        throw Failure(QString::fromUtf8(answer.output));
    if (code == ChildSide::outOfMemory)
        throw Failure(QStringLiteral("the reader ran out of memory (it may use %1 MB)")
                          .arg(limits.maxMemoryBytes >> 20));
    if (code != 0)
        throw Failure(QStringLiteral("the reader failed on this file (exit status %1)").arg(code));
    return answer;
}

} // namespace ChildProcess
