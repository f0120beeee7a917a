// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/ChildProcess.h"
#include "store/engines/ChildSide.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ChildProcess {

namespace {

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const int chunk = int(std::min<qint64>(size, 1 << 20));
        const auto n = ::write(fd, data, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A write may take less than it was offered, so the rest is offered again.
        data += n;
        size -= n;
    }
    return true;
}

// Reads to the end straight into `into`, made `expected` bytes long first (the size the parent
// announced; a longer input still reads whole).
bool readAll(int fd, QByteArray& into, qint64 expected)
{
    into = QByteArray(qsizetype(std::max<qint64>(expected, 0)) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == into.size())
            into.resize(into.size() * 2);
        const auto n =
            ::read(fd, into.data() + size, unsigned(std::min<qsizetype>(into.size() - size, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            into.resize(size);
            return true;
        }
        size += n;
    }
}

} // namespace

void serveIfAsked(int argc, char** argv, const Work& work)
{
    if (argc < 3 || std::strcmp(argv[1], argument) != 0)
        return;
    ChildSide::bound(std::strtoll(argv[2], nullptr, 10));
    int status = 3;
    try {
        QByteArray input;
        if (readAll(0, input, argc > 3 ? std::strtoll(argv[3], nullptr, 10) : 0)) {
            const int rc = work(input, [](const char* data, qint64 size) { return writeAll(1, data, size); });
            status = rc == 0 ? 0 : 3;
        }
    } catch (const std::bad_alloc&) {
        status = ChildSide::outOfMemory;
    } catch (...) {
        status = 3;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // No exit handlers, no leak reports: the parent reads only the answer.
    std::_Exit(status);
}

} // namespace ChildProcess
