#pragma once

#include <string>

// SIGINT, SIGTERM and SIGHUP handling for a run that must not leave files behind.
//
// After install(), the first signal sets a flag that the import polls with
// interrupted() (once per verse); the run then stops and cleans up by itself. Should the
// run not have ended a second later (stuck in a read, say), the registered cleanup path
// (the temporary output file) is removed and the process ends with exit code 130. A
// second signal does the same at once. Interrupted system calls are restarted, so a
// signal never turns into a failed read.
class InterruptGuard {
public:
    static constexpr int exitCode = 130;

    static void install();
    static bool interrupted();
    static void setCleanupPath(const std::string& path);
};
