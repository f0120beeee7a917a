#include "InterruptGuard.h"

#include <csignal>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t signalCount = 0;
volatile std::sig_atomic_t cleanupValid = 0;
char cleanupPath[PATH_MAX + 1];

[[noreturn]] void cleanUpAndExit()
{
    if (cleanupValid)
        ::unlink(cleanupPath);
    ::_exit(InterruptGuard::exitCode);
}

extern "C" void onSignal(int)
{
    const bool first = signalCount == 0;
    signalCount = 1;
    if (!first)
        cleanUpAndExit();
    // The run is given a second to stop by itself.
    ::alarm(1);
}

extern "C" void onDeadline(int)
{
    cleanUpAndExit();
}

} // namespace

void InterruptGuard::install()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    sigaddset(&action.sa_mask, SIGALRM);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    action.sa_handler = onDeadline;
    sigaction(SIGALRM, &action, nullptr);
}

bool InterruptGuard::interrupted()
{
    return signalCount > 0;
}

void InterruptGuard::setCleanupPath(const std::string& path)
{
    cleanupValid = 0;
    if (path.empty() || path.size() > PATH_MAX)
        return;
    std::memcpy(cleanupPath, path.c_str(), path.size() + 1);
    cleanupValid = 1;
}
