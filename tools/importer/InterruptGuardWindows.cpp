// InterruptGuard on Windows: Ctrl+C, Ctrl+Break and the console closing. The first asks the run to stop
// (it is given a second); a second one, or the second passing, removes the temporary file and ends the
// process.
#include "InterruptGuard.h"

#include <atomic>
#include <mutex>
#include <string>

#include <windows.h>

namespace {

std::atomic<int> signalCount{0};
std::mutex cleanupMutex;
std::wstring cleanupPath;

[[noreturn]] void cleanUpAndExit()
{
    {
        const std::lock_guard<std::mutex> lock(cleanupMutex);
        if (!cleanupPath.empty())
            DeleteFileW(cleanupPath.c_str());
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

void InterruptGuard::setCleanupPath(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(cleanupMutex);
    const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0);
    cleanupPath.assign(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), cleanupPath.data(), n);
}
