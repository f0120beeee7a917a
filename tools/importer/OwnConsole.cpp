// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "OwnConsole.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>

namespace OwnConsole {

bool isOwn()
{
#ifdef _WIN32
    DWORD processes[2] = {};
    DWORD mode = 0;
    // A count of 1 is this process alone; a shell sharing the console makes it 2 or more, and 0 is
    // failure. GetConsoleMode fails for a file or pipe, which rules out redirection.
    return GetConsoleProcessList(processes, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
    return false;
#endif
}

void waitForKey(const char* prompt)
{
    std::fputs(prompt, stdout);
    std::fflush(stdout);
#ifdef _WIN32
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // Drops keys typed before the prompt, which would otherwise end the wait at once.
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0)
            return;
        // Key releases, mouse and focus events are read and passed over.
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
#endif
}

} // namespace OwnConsole
