// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

struct StartupTiming {
    double medianMs = 0;
    int books = 0;
};

// Start-up of a fresh process that mirrors the program's main() (the same window and order, the
// services of BenchWindow): from just before the process is started to the first paint
// of the shown window, its book list filled. Median over `runs` processes.
StartupTiming timeStartup(const QString& benchExecutable, const QString& folder, int runs);

// The child's side: runs the mirrored main() on `folder`, prints "<monotonic ns at first paint> <books>"
// and exits. Returns the process exit code.
int runStartupChild(int argc, char** argv, const QString& folder);
