// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/engines/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What ChildProcess::run does alike on every system (an internal header): the child's arguments,
// how much of its output is kept, and what its ending means. Only the calls that start, feed, watch
// and stop the child differ (ChildProcessPosix.cpp, ChildProcessWindows.cpp).
namespace ChildProcess::Common {

// The most of the child's standard error that is kept.
inline constexpr qsizetype maxErrorBytes = 64 << 10;

// The arguments after the executable: the hidden one, the memory bound, the input's size.
QStringList arguments(const Limits& limits, qint64 inputSize);

// Appends to `into` what of the `n` bytes at `chunk` fits in `keep` bytes; true when `into` is full.
bool keep(QByteArray& into, const char* chunk, qsizetype n, qsizetype keep);

// How the child ended.
struct Ending {
    enum Kind {
        Exited,      // with `status`
        Crashed,     // `crash` says how ("SIGSEGV", "exception 0xc0000005")
        TimedOut,    // stopped at the time bound
        TooLarge,    // stopped when its answer passed the bound
        OutOfMemory, // stopped at the memory bound
        Broken,      // its answer could not be read
    } kind = Exited;
    int status = 0;
    QString crash;
};

// On success (the child exited with status 0), returns `answer`. Otherwise throws Failure: with the
// child's output as description when it reported a failure (status 3), and otherwise with a
// description of its ending.
Answer conclude(Answer answer, const Ending& ending, const Limits& limits);

} // namespace ChildProcess::Common
