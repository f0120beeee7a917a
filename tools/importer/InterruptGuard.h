#pragma once

#include <string>

// SIGINT and SIGTERM handling for a run that must not leave files behind.
//
// After install(), the first signal only sets a flag that the import loop polls with
// interrupted(); the run then stops and cleans up by itself. A second signal removes
// the registered cleanup path (the temporary output file) at once and ends the
// process with the signal's default action.
class InterruptGuard {
public:
    static void install();
    static bool interrupted();
    static void setCleanupPath(const std::string& path);
};
