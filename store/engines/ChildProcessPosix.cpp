// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/ChildProcess.h"
#include "store/engines/ChildProcessCommon.h"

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
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ChildProcess {

namespace {

// Owns one descriptor. After close() it holds -1, which makes a second close harmless, makes
// poll() skip its entry and tells the loop in run() that the stream has ended.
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

// Takes the error as a number because posix_spawn() returns its error, while socketpair() and
// pipe2() set errno.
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
bool drain(int fd, QByteArray& into, qsizetype keep, std::vector<char>& buffer)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN;
        if (n == 0)
            return false;
        if (Common::keep(into, buffer.data(), n, keep))
            return true;
    }
}

pid_t spawn(const QString& executable, const QStringList& arguments, int in, int out, int err)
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
    std::vector<QByteArray> strings{QFile::encodeName(executable)};
    strings.reserve(std::size_t(arguments.size()) + 1);
    for (const QString& argument : arguments)
        strings.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (QByteArray& string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);
    const QByteArray& path = strings.front();
    pid_t pid = -1;
    const int error = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        cannotStart(error);
    return pid;
}

} // namespace

namespace {

// `input`, or with none the `size` bytes of the open file `file`.
Answer runWith(const QString& executable, const QByteArray* input, int file, qint64 size,
               const Limits& limits)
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

    // Room for the whole input at once on the way, so that it goes in a few large writes.
    const int socketBuffer = 4 << 20;
    setsockopt(inParent.fd, SOL_SOCKET, SO_SNDBUF, &socketBuffer, sizeof socketBuffer);
    setsockopt(inChild.fd, SOL_SOCKET, SO_RCVBUF, &socketBuffer, sizeof socketBuffer);
#ifdef F_SETPIPE_SZ
    fcntl(outParent.fd, F_SETPIPE_SZ, 1 << 20);
#endif
    if (!input)
        inParent.close(); // the child reads the file itself
    const pid_t pid = spawn(executable, Common::arguments(limits, size), input ? inChild.fd : file,
                            outChild.fd, errChild.fd);
    inChild.close();
    outChild.close();
    errChild.close();
    for (const int fd : {inParent.fd, outParent.fd, errParent.fd})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    Answer answer;
    // An answer is about as large as its input at the most (a file's text without its pages); room
    // that is not written costs no memory.
    answer.output.reserve(qsizetype(std::min(limits.maxAnswerBytes + 1, size)));
    std::vector<char> buffer(std::size_t(1) << 20);
    qint64 sent = 0;
    QElapsedTimer clock;
    clock.start();
    Common::Ending ending;
    while (outParent.fd >= 0 || errParent.fd >= 0) {
        const qint64 left = limits.timeoutMs - clock.elapsed();
        if (left <= 0) {
            ending.kind = Common::Ending::TimedOut;
            break;
        }
        pollfd p[3] = {{inParent.fd, POLLOUT, 0}, {outParent.fd, POLLIN, 0}, {errParent.fd, POLLIN, 0}};
        const int ready = poll(p, 3, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            ending.kind = Common::Ending::Broken;
            break;
        }
        if (p[0].revents != 0) {
            const ssize_t n = send(inParent.fd, input->constData() + sent,
                                   std::size_t(std::min<qint64>(size - sent, 4 << 20)), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            if (sent == size || (n < 0 && errno != EAGAIN && errno != EINTR))
                inParent.close();
        }
        // At most one byte past the limit: enough to tell that the answer is too large.
        if (p[1].revents != 0 && !drain(outParent.fd, answer.output, limits.maxAnswerBytes + 1, buffer))
            outParent.close();
        if (answer.output.size() > limits.maxAnswerBytes) {
            ending.kind = Common::Ending::TooLarge;
            break;
        }
        if (p[2].revents != 0 && !drain(errParent.fd, answer.errors, Common::maxErrorBytes, buffer))
            errParent.close();
    }
    if (ending.kind != Common::Ending::Exited)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ending.kind == Common::Ending::Exited && WIFSIGNALED(status)) {
        ending.kind = Common::Ending::Crashed;
        ending.crash = signalName(WTERMSIG(status));
    }
    ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return Common::conclude(std::move(answer), ending, limits);
}

} // namespace

Answer run(const QString& executable, const QByteArray& input, const Limits& limits)
{
    return runWith(executable, &input, -1, input.size(), limits);
}

Answer runOnFile(const QString& executable, int file, qint64 size, const Limits& limits)
{
    if (lseek(file, 0, SEEK_SET) != 0)
        cannotStart(errno);
    return runWith(executable, nullptr, file, size, limits);
}

} // namespace ChildProcess
