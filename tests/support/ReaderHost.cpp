// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// lumenquill-test-reader: the tests' own Jet reader host, the executable the tests' store starts to
// read a Jet file (UseTestReader.cpp). It serves as the program does, through the same child side;
// an input that starts with one of the words below does what the word says instead, so that the
// tests can see what the parent makes of a child that misbehaves:
//   crash:  writes through a null pointer        hang:    never answers
//   flood:  writes until the parent stops it     reason:  reports a failure with a description
//   eat:    allocates up to 1 GB, in 64 MB steps    echo:    answers with the bytes after the colon
//   warn:   answers "tables" and warns on stderr
#include "store/engines/ChildProcess.h"
#include "store/engines/JetReader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <thread>
#include <vector>

namespace {

int serve(const QByteArray& input, const ChildProcess::Write& write)
{
    if (input.startsWith("crash:")) {
        volatile int* nowhere = nullptr;
        *nowhere = 1; // NOLINT(clang-analyzer-core.NullDereference): the crash is the point
    }
    if (input.startsWith("hang:"))
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    if (input.startsWith("flood:")) {
        const QByteArray block(1 << 16, 'x');
        while (write(block.constData(), block.size())) {
        }
        return 1;
    }
    if (input.startsWith("reason:")) {
        write("its catalog cannot be read", 26);
        return 1;
    }
    if (input.startsWith("eat:")) {
        // At most 1 GB: a bound that does not hold shows as a failure to report, not a machine out of
        // memory.
        std::list<std::vector<char>> eaten;
        while (eaten.size() < 16) {
            eaten.emplace_back(std::size_t(64) << 20, 'x');
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        write("1 GB taken: the memory is not bounded", 37);
        return 1;
    }
    if (input.startsWith("echo:"))
        return write(input.constData() + 5, input.size() - 5) ? 0 : 1;
    if (input.startsWith("warn:")) {
        std::fputs("page 7 is not a data page\nand more\n", stderr);
        return write("tables", 6) ? 0 : 1;
    }
    return JetReader::readTables(input, write);
}

} // namespace

int main(int argc, char** argv)
{
    ChildProcess::serveIfAsked(argc, argv, serve);
    std::fprintf(stderr, "lumenquill-test-reader: started without the reader's argument\n");
    return 2;
}
