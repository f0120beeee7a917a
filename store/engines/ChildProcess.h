// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Running untrusted parsing in a second process (an internal header). The parent starts an
// executable with a hidden argument and hands it its input through a pipe; the child, in that
// executable's main(), does the work and writes its answer to its standard output, its warnings to
// its standard error. A crash, a hang or runaway memory there cannot harm the program. Both ends are
// in binary mode on every system.
namespace ChildProcess {

// The hidden first argument that makes an executable the child; the second is its memory bound, the
// third the size of its input.
inline constexpr char argument[] = "--lumenquill-jet-reader";

struct Limits {
    int timeoutMs = 30000;                     // the longest the child may take
    qint64 maxAnswerBytes = qint64(512) << 20; // the most it may write
    qint64 maxMemoryBytes = qint64(4) << 30;   // its memory (not bounded under AddressSanitizer)
};

struct Answer {
    QByteArray output; // what the child wrote to its standard output
    QByteArray errors; // what it wrote to its standard error (the first 64 kB)
};

// Parent side: starts `executable` as the child, writes `input` to it and collects its answer. On
// success (the child exits with status 0), returns it. On failure, throws Failure: with the child's
// output as description when it reported a failure (status 3), and otherwise with a description of
// what became of it (it crashed, ran out of memory, took longer than the limit or wrote more than the
// limit, and was stopped; or could not be started).
Answer run(const QString& executable, const QByteArray& input, const Limits& limits = Limits());

#ifndef _WIN32
// As run, with the input the `size` bytes of the open file `file` from its start, which the child
// reads itself as its standard input (the file is never copied here).
Answer runOnFile(const QString& executable, int file, qint64 size, const Limits& limits = Limits());
#endif

// Child side. `work` gets the input and a function that writes to the parent; it returns 0 when it
// succeeded, or another value when what it wrote is a description of why it failed.
using Write = std::function<bool(const char*, qint64)>;
using Work = std::function<int(const QByteArray& input, const Write& write)>;

// When argv is the child's call, bounds this process (memory, no core file, a crash ends it at once),
// reads the input to its end, runs `work` and ends the process: it never returns then. Otherwise
// returns at once.
void serveIfAsked(int argc, char** argv, const Work& work);

} // namespace ChildProcess
