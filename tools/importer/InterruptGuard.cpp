#include "InterruptGuard.h"

#include <csignal>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t signalCount = 0;
volatile std::sig_atomic_t cleanupValid = 0;
char cleanupPath[PATH_MAX + 1];

extern "C" void onSignal(int signal)
{
    const bool first = signalCount == 0;
    signalCount = 1;
    if (first)
        return;
    if (cleanupValid)
        ::unlink(cleanupPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void InterruptGuard::install()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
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
