// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "InterruptGuard.h"

#include <csignal>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace {

// Removes the registered files and folders when a signal has to end the process by force. The
// first signal sets the flag that interrupted() reads and starts an alarm; a second signal, or the
// alarm, runs cleanUpAndExit() over the slots. The slots are fixed arrays because a signal handler
// must not allocate memory or take a lock.
volatile std::sig_atomic_t signalCount = 0;
volatile std::sig_atomic_t cleanupValid[InterruptGuard::cleanupSlots] = {};
volatile std::sig_atomic_t cleanupIsFolder[InterruptGuard::cleanupSlots] = {};
char cleanupPath[InterruptGuard::cleanupSlots][PATH_MAX + 1];

[[noreturn]] void cleanUpAndExit()
{
    for (int slot = 0; slot < InterruptGuard::cleanupSlots; ++slot) {
        if (cleanupValid[slot] && !cleanupIsFolder[slot])
            ::unlink(cleanupPath[slot]);
    }
    // rmdir() fails on a folder that still holds something, so the files go first, and a subfolder
    // in a higher slot goes before its parent in a lower one.
    for (int slot = InterruptGuard::cleanupSlots - 1; slot >= 0; --slot) {
        if (cleanupValid[slot] && cleanupIsFolder[slot])
            ::rmdir(cleanupPath[slot]);
    }
    ::_exit(InterruptGuard::exitCode);
}

// SIGALRM is in the set so that a Hold delays the deadline as well as the signals themselves.
sigset_t guardedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGALRM})
        sigaddset(&set, signal);
    return set;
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
    // Each handler runs with all four signals blocked, so that one cannot break into another.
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

namespace {

int addCleanup(const std::string& path, bool folder)
{
    // The buffer has one byte more than PATH_MAX, for the terminating zero.
    if (path.empty() || path.size() > PATH_MAX)
        return -1;
    for (int slot = 0; slot < InterruptGuard::cleanupSlots; ++slot) {
        if (!cleanupValid[slot]) {
            std::memcpy(cleanupPath[slot], path.c_str(), path.size() + 1);
            cleanupIsFolder[slot] = folder ? 1 : 0;
            // Must stay last: with the flag set earlier, a handler could remove a half-copied
            // path.
            cleanupValid[slot] = 1;
            return slot;
        }
    }
    return -1;
}

} // namespace

int InterruptGuard::addCleanupPath(const std::string& path)
{
    return addCleanup(path, false);
}

int InterruptGuard::addCleanupFolder(const std::string& path)
{
    return addCleanup(path, true);
}

void InterruptGuard::removeCleanupPath(int slot)
{
    if (slot >= 0 && slot < cleanupSlots)
        cleanupValid[slot] = 0;
}

InterruptGuard::Hold::Hold()
{
    const sigset_t set = guardedSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

InterruptGuard::Hold::~Hold()
{
    const sigset_t set = guardedSignals();
    // A signal that arrived during the Hold is delivered now.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}
