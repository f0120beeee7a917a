// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/ChildProcess.h"
#include "store/engines/ChildProcessCommon.h"

#include "common/Failure.h"

#include <QDir>
#include <QElapsedTimer>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace ChildProcess {

namespace {

struct Handle {
    HANDLE h = nullptr;
    ~Handle() { close(); }
    void close()
    {
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        h = nullptr;
    }
};

QString systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString message =
        text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    return message;
}

[[noreturn]] void cannotStart(const QString& what)
{
    throw Failure(QStringLiteral("cannot start the reader: %1: %2").arg(what, systemMessage(GetLastError())));
}

// A pipe whose parent end is not inherited.
void makePipe(Handle& read, Handle& write, bool parentReads)
{
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&read.h, &write.h, &inherited, 1 << 16))
        cannotStart(QStringLiteral("no pipe"));
    SetHandleInformation(parentReads ? read.h : write.h, HANDLE_FLAG_INHERIT, 0);
}

void collect(HANDLE from, QByteArray& into, qsizetype keep, const std::function<void()>& whenFull)
{
    char chunk[1 << 16];
    DWORD n = 0;
    while (ReadFile(from, chunk, sizeof chunk, &n, nullptr) && n > 0) {
        if (Common::keep(into, chunk, n, keep) && whenFull)
            return whenFull();
    }
}

// A job that bounds its processes' memory and ends them when its handle closes, whatever happens here.
void makeJob(Handle& job, const Limits& limits)
{
    job.h = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION bounds{};
    bounds.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    bounds.ProcessMemoryLimit = SIZE_T(limits.maxMemoryBytes);
    if (!job.h || !SetInformationJobObject(job.h, JobObjectExtendedLimitInformation, &bounds, sizeof bounds))
        cannotStart(QStringLiteral("no job object"));
}

// Starts `executable` with `arguments` and the three pipe ends as its standard streams, in `job`
// before it runs a single instruction.
void start(const QString& executable, const QStringList& arguments, HANDLE in, HANDLE out, HANDLE err,
           HANDLE job, Handle& child)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring commandLine = L"\"" + QDir::toNativeSeparators(executable).toStdWString() + L"\"";
    for (const QString& argument : arguments)
        commandLine += L" " + argument.toStdWString();
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        cannotStart(QDir::toNativeSeparators(executable));
    child.h = process.hProcess;
    Handle thread{process.hThread};
    if (!AssignProcessToJobObject(job, child.h)) {
        TerminateProcess(child.h, 1);
        cannotStart(QStringLiteral("its memory cannot be bounded"));
    }
    ResumeThread(thread.h);
}

// Waits for the child to end, stopping it (the whole job) at the time bound, or at the memory bound
// in case the system does not keep the job's. Returns how it ended, unless the answer was too large.
Common::Ending::Kind watch(HANDLE child, HANDLE job, const Limits& limits)
{
    QElapsedTimer clock;
    clock.start();
    Common::Ending::Kind kind = Common::Ending::Exited;
    while (WaitForSingleObject(child, 50) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS_EX memory{};
        if (GetProcessMemoryInfo(child, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory) &&
            qint64(std::max({memory.PrivateUsage, memory.PagefileUsage, memory.WorkingSetSize})) >
                limits.maxMemoryBytes) {
            kind = Common::Ending::OutOfMemory;
            TerminateJobObject(job, 1);
        } else if (clock.elapsed() > limits.timeoutMs) {
            kind = Common::Ending::TimedOut;
            TerminateJobObject(job, 1);
        }
    }
    return kind;
}

} // namespace

Answer run(const QString& executable, const QByteArray& input, const Limits& limits)
{
    Handle inRead, inWrite, outRead, outWrite, errRead, errWrite;
    makePipe(inRead, inWrite, false);
    makePipe(outRead, outWrite, true);
    makePipe(errRead, errWrite, true);
    Handle job, child;
    makeJob(job, limits);
    start(executable, Common::arguments(limits, input.size()), inRead.h, outWrite.h, errWrite.h, job.h,
          child);
    inRead.close();
    outWrite.close();
    errWrite.close();

    Answer answer;
    std::atomic<bool> tooLarge{false};
    std::thread writer([&] {
        qint64 sent = 0;
        DWORD n = 0;
        while (sent < input.size() &&
               WriteFile(inWrite.h, input.constData() + sent,
                         DWORD(std::min<qint64>(input.size() - sent, 1 << 20)), &n, nullptr))
            sent += n;
        inWrite.close();
    });
    std::thread errors([&] { collect(errRead.h, answer.errors, Common::maxErrorBytes, nullptr); });
    // At most one byte past the limit: enough to tell that the answer is too large.
    std::thread output([&] {
        collect(outRead.h, answer.output, limits.maxAnswerBytes + 1, [&] {
            tooLarge = true;
            TerminateJobObject(job.h, 1);
        });
    });
    Common::Ending ending;
    ending.kind = watch(child.h, job.h, limits);
    // Whatever the child started (a debugger, say) holds the pipes open: the job ends it too.
    TerminateJobObject(job.h, 1);
    writer.join();
    output.join();
    errors.join();
    DWORD code = 0;
    GetExitCodeProcess(child.h, &code);
    if (tooLarge && ending.kind == Common::Ending::Exited)
        ending.kind = Common::Ending::TooLarge;
    if (ending.kind == Common::Ending::Exited && code >= 0xC0000000u) {
        ending.kind = Common::Ending::Crashed;
        ending.crash = QStringLiteral("exception 0x%1").arg(code, 8, 16, QLatin1Char('0'));
    }
    ending.status = int(code);
    return Common::conclude(std::move(answer), ending, limits);
}

} // namespace ChildProcess
