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
// of the shown window, its book list filled. Median over `runs` processes. With an empty `folder`, the
// yardstick: a bare Qt window of the same size in a fresh process (books is then -1).
StartupTiming timeStartup(const QString& benchExecutable, const QString& folder, int runs);

// The child's side: runs the mirrored main() on `folder`, prints "<monotonic ns at first paint> <books>"
// and exits. Returns the process exit code.
int runStartupChild(int argc, char** argv, const QString& folder);
// The yardstick's child: a bare QWidget shown, the same line printed at its first paint.
int runBareStartupChild(int argc, char** argv);
