// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/ChildProcess.h"
#include "store/engines/ChildSide.h"

#include "common/Failure.h"

#include <QDir>
#include <QElapsedTimer>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <thread>

namespace ChildSide {

namespace {

// A crash ends the child at once, with the exception's code as its exit status: no error report, no
// debugger (Wine starts its own), no window the user would have to close.
LONG WINAPI endAtOnce(EXCEPTION_POINTERS* exception)
{
    TerminateProcess(GetCurrentProcess(), UINT(exception->ExceptionRecord->ExceptionCode));
    return EXCEPTION_EXECUTE_HANDLER;
}

void endOnAbort(int)
{
    TerminateProcess(GetCurrentProcess(), 3);
}

} // namespace

void bound(qint64)
{
    // The memory bound is the parent's Job Object; the rest is set here, before any reading. No box
    // for a drive that is not ready; a crash goes to endAtOnce.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(endAtOnce);
    std::signal(SIGABRT, endOnAbort);
    // Text mode would make every \n of the answer \r\n and end the input at its first control-Z.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

} // namespace ChildSide

namespace ChildProcess {

namespace {

constexpr qsizetype maxErrorBytes = 64 << 10;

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
        const qsizetype room = keep - into.size();
        into.append(chunk, std::min<qsizetype>(n, std::max<qsizetype>(room, 0)));
        if (into.size() >= keep && whenFull)
            return whenFull();
    }
}

} // namespace

Answer run(const QString& executable, const QByteArray& input, const Limits& limits)
{
    Handle inRead, inWrite, outRead, outWrite, errRead, errWrite;
    makePipe(inRead, inWrite, false);
    makePipe(outRead, outWrite, true);
    makePipe(errRead, errWrite, true);

    // The job bounds the child's memory and ends it when the job's handle closes, whatever happens here.
    Handle job{CreateJobObjectW(nullptr, nullptr)};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION bounds{};
    bounds.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    bounds.ProcessMemoryLimit = SIZE_T(limits.maxMemoryBytes);
    if (!job.h || !SetInformationJobObject(job.h, JobObjectExtendedLimitInformation, &bounds, sizeof bounds))
        cannotStart(QStringLiteral("no job object"));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead.h;
    startup.hStdOutput = outWrite.h;
    startup.hStdError = errWrite.h;
    std::wstring commandLine =
        L"\"" + QString(executable).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString() + L"\" " +
        QString::fromLatin1(argument).toStdWString() + L" " + std::to_wstring(limits.maxMemoryBytes);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        cannotStart(QDir::toNativeSeparators(executable));
    Handle child{process.hProcess}, thread{process.hThread};
    if (!AssignProcessToJobObject(job.h, child.h)) {
        TerminateProcess(child.h, 1);
        cannotStart(QStringLiteral("its memory cannot be bounded"));
    }
    ResumeThread(thread.h);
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
    std::thread errors([&] { collect(errRead.h, answer.errors, maxErrorBytes, nullptr); });
    // At most one byte past the limit: enough to tell that the answer is too large.
    std::thread output([&] {
        collect(outRead.h, answer.output, limits.maxAnswerBytes + 1, [&] {
            tooLarge = true;
            TerminateJobObject(job.h, 1);
        });
    });

    // The time bound, and a second memory bound in case the system does not keep the job's.
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    bool tooBig = false;
    while (WaitForSingleObject(child.h, 50) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS_EX memory{};
        if (GetProcessMemoryInfo(child.h, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                                 sizeof memory) &&
            qint64(std::max({memory.PrivateUsage, memory.PagefileUsage, memory.WorkingSetSize})) >
                limits.maxMemoryBytes) {
            tooBig = true;
            TerminateJobObject(job.h, 1);
        } else if (clock.elapsed() > limits.timeoutMs) {
            timedOut = true;
            TerminateJobObject(job.h, 1);
        }
    }
    // Whatever the child started (a debugger, say) holds the pipes open: the job ends it too.
    TerminateJobObject(job.h, 1);
    writer.join();
    output.join();
    errors.join();
    DWORD code = 0;
    GetExitCodeProcess(child.h, &code);

    if (timedOut)
        throw Failure(QStringLiteral("the reader took longer than %1 seconds and was stopped")
                          .arg(limits.timeoutMs / 1000.0));
    if (tooLarge)
        throw Failure(QStringLiteral("the reader gave more than %1 MB and was stopped")
                          .arg(limits.maxAnswerBytes >> 20));
    if (tooBig || code == ChildSide::outOfMemory)
        throw Failure(QStringLiteral("the reader ran out of memory (it may use %1 MB)")
                          .arg(limits.maxMemoryBytes >> 20));
    if (code >= 0xC0000000u)
        throw Failure(QStringLiteral("the reader failed on this file (it stopped with exception 0x%1)")
                          .arg(code, 8, 16, QLatin1Char('0')));
    if (code == 3 && !answer.output.isEmpty())
        throw Failure(QString::fromUtf8(answer.output));
    if (code != 0)
        throw Failure(QStringLiteral("the reader failed on this file (exit status %1)").arg(code));
    return answer;
}

} // namespace ChildProcess
