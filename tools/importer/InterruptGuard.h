// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>

// SIGINT, SIGTERM and SIGHUP handling for a run that must not leave files behind.
//
// After install(), the first signal sets a flag that the import polls with
// interrupted() (once per verse); the run then stops and cleans up by itself. Should the
// run not have ended a second later (stuck in a read, say), the registered cleanup paths
// (the temporary output files, then the folders the run made) are removed and the process ends
// with exit code 130. A
// second signal does the same at once. Interrupted system calls are restarted, so a
// signal never turns into a failed read. While a Hold lives, the signals wait: files being
// put in place together are never left half done.
class InterruptGuard {
public:
    static constexpr int exitCode = 130;
    static constexpr int cleanupSlots = 16;

    static void install();
    static bool interrupted();
    // Registers a file to remove on a forced end; the slot to remove it again with, or -1 when
    // every slot is taken (or the path is too long).
    static int addCleanupPath(const std::string& path);
    // The same for a folder the run made: removed after the files, the last registered first, and
    // only while it is empty.
    static int addCleanupFolder(const std::string& path);
    static void removeCleanupPath(int slot); // -1: nothing

    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
};
