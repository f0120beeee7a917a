#pragma once

#include "store/engines/EngineAccess.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Running untrusted parsing in a child process (an internal header, POSIX only). The child is a fork
// of this process: it sees the caller's memory as it was, writes its answer to a pipe and exits; a
// crash, a hang or runaway memory there cannot harm the program.
namespace ChildProcess {

struct Limits {
    int timeoutMs = 30000;                     // the longest the child may take
    qint64 maxAnswerBytes = qint64(512) << 20; // the most it may write
    qint64 maxMemoryBytes = qint64(4) << 30;   // its address space (not set under AddressSanitizer)
};

// Runs `work` in a child. `work` writes its answer with the function it is given and returns 0 when
// it succeeded, or another value when the answer is a description of why it failed. On success,
// returns the answer. On failure, throws Failure: with the answer as description when `work` returned
// non-zero, and with a description of what became of the child when it died of a signal, took longer
// than the limit (it is killed), wrote more than the limit, or could not be started.
QByteArray run(const std::function<int(const std::function<bool(const char*, qint64)>& write)>& work,
               const Limits& limits = Limits());

} // namespace ChildProcess
