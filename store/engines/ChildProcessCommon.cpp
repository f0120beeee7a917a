// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/ChildProcessCommon.h"

#include "store/engines/ChildSide.h"

#include "common/Failure.h"

#include <algorithm>

namespace ChildProcess::Common {

// Holds the steps of a child run that do not depend on the system: building the command line,
// capping the collected output and judging the result. The caller records in an Ending how the
// child stopped, and conclude turns that into the answer or a Failure. An exit status is looked at
// only when the kind is Exited.
QStringList arguments(const Limits& limits, qint64 inputSize)
{
    return {QString::fromLatin1(argument), QString::number(limits.maxMemoryBytes),
            QString::number(inputSize)};
}

bool keep(QByteArray& into, const char* chunk, qsizetype n, qsizetype keep)
{
    // With keep 10, 8 bytes held and n 5, two bytes are appended and the result is true; the other
    // three are dropped.
    into.append(chunk, std::clamp<qsizetype>(keep - into.size(), 0, n));
    return into.size() >= keep;
}

Answer conclude(Answer answer, const Ending& ending, const Limits& limits)
{
    switch (ending.kind) {
    case Ending::TimedOut:
        throw Failure(QStringLiteral("the reader took longer than %1 seconds and was stopped")
                          .arg(limits.timeoutMs / 1000.0));
    case Ending::TooLarge:
        throw Failure(QStringLiteral("the reader gave more than %1 MB and was stopped")
                          .arg(limits.maxAnswerBytes >> 20));
    case Ending::OutOfMemory:
        throw Failure(QStringLiteral("the reader ran out of memory (it may use %1 MB)")
                          .arg(limits.maxMemoryBytes >> 20));
    case Ending::Broken:
        throw Failure(QStringLiteral("the reader's answer could not be read"));
    case Ending::Crashed:
        throw Failure(
            QStringLiteral("the reader failed on this file (it stopped with %1)").arg(ending.crash));
    case Ending::Exited:
        break;
    }
    // The child can report exhausted memory by its exit status too; the second call throws the
    // same message as the OutOfMemory kind.
    if (ending.status == ChildSide::outOfMemory)
        return conclude(std::move(answer), Ending{Ending::OutOfMemory, 0, {}}, limits);
    // Status 3 without any output has no description to pass on, so it falls to the general
    // message below.
    if (ending.status == 3 && !answer.output.isEmpty())
        throw Failure(QString::fromUtf8(answer.output));
    if (ending.status != 0)
        throw Failure(QStringLiteral("the reader failed on this file (exit status %1)").arg(ending.status));
    return answer;
}

} // namespace ChildProcess::Common
