// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// InterruptGuard on Windows: Ctrl+C, Ctrl+Break and the console closing. The first asks the run to stop
// (it is given a second); a second one, or the second passing, removes the registered files, then the
// registered folders while empty, and ends the process. While a Hold lives the ending waits.
#include "InterruptGuard.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include <windows.h>

namespace {

struct Slot {
    std::wstring path;
    bool folder = false;
};

std::atomic<int> signalCount{0};
std::atomic<int> holds{0};
std::mutex cleanupMutex;
std::array<Slot, InterruptGuard::cleanupSlots> slots;
int lastUsed = -1; // the highest slot ever taken, for the folders' order

std::wstring wide(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), n);
    return text;
}

int add(const std::string& path, bool folder)
{
    const std::lock_guard<std::mutex> lock(cleanupMutex);
    for (int i = 0; i < InterruptGuard::cleanupSlots; ++i) {
        Slot& slot = slots[std::size_t(i)];
        if (slot.path.empty()) {
            slot.path = wide(path);
            slot.folder = folder;
            lastUsed = std::max(lastUsed, i);
            return i;
        }
    }
    return -1;
}

[[noreturn]] void cleanUpAndExit()
{
    for (int waited = 0; holds > 0 && waited < 5000; waited += 10)
        Sleep(10);
    {
        const std::lock_guard<std::mutex> lock(cleanupMutex);
        for (const Slot& slot : slots)
            if (!slot.path.empty() && !slot.folder)
                DeleteFileW(slot.path.c_str());
        for (int i = lastUsed; i >= 0; --i)
            if (!slots[std::size_t(i)].path.empty() && slots[std::size_t(i)].folder)
                RemoveDirectoryW(slots[std::size_t(i)].path.c_str()); // fails unless empty
    }
    ExitProcess(UINT(InterruptGuard::exitCode));
}

BOOL WINAPI onControl(DWORD)
{
    // Called on a thread of its own: the run polls interrupted() meanwhile.
    if (signalCount.fetch_add(1) > 0)
        cleanUpAndExit();
    Sleep(1000);
    cleanUpAndExit();
}

} // namespace

void InterruptGuard::install()
{
    SetConsoleCtrlHandler(onControl, TRUE);
}

bool InterruptGuard::interrupted()
{
    return signalCount > 0;
}

int InterruptGuard::addCleanupPath(const std::string& path)
{
    return add(path, false);
}

int InterruptGuard::addCleanupFolder(const std::string& path)
{
    return add(path, true);
}

void InterruptGuard::removeCleanupPath(int slot)
{
    if (slot < 0 || slot >= cleanupSlots)
        return;
    const std::lock_guard<std::mutex> lock(cleanupMutex);
    slots[std::size_t(slot)].path.clear();
}

InterruptGuard::Hold::Hold()
{
    ++holds;
}

InterruptGuard::Hold::~Hold()
{
    --holds;
}
