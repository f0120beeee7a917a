// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/ChildSide.h"

#include <windows.h>

#include <csignal>
#include <fcntl.h>
#include <io.h>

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
