// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// lumenquill-test-reader: the tests' own Jet reader host, the executable the tests' store starts to
// read a Jet file (UseTestReader.cpp). It serves as the program does, through the same child side;
// an input that starts with one of the words below does what the word says instead, so that the
// tests can see what the parent makes of a child that misbehaves:
//   crash:  writes through a null pointer        hang:    never answers
//   flood:  writes until the parent stops it     reason:  reports a failure with a description
//   eat:    allocates up to 1 GB, in 64 MB steps    echo:    answers with the bytes after the colon
//   warn:   answers "tables" and warns on stderr  all:     reads every table of the file after the colon
// Whatever the input, the environment variable LUMENQUILL_TEST_READER_DOES, when set, makes it
//   hang          never answer (the input is a Jet file, so the store's own bound is the one that holds)
//   nulls:BYTES   answer a well-formed stream of about BYTES bytes: one table of 64 columns, every value null
#include "store/engines/ChildProcess.h"
#include "store/engines/JetReader.h"
#include "store/engines/JetStream.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <thread>
#include <vector>

namespace {

QByteArray nulls(qint64 bytes)
{
    constexpr std::uint32_t columns = 64;
    QByteArray stream(JetStream::magic, 4);
    stream.append('T');
    JetStream::putText(stream, "Flood", 5);
    JetStream::putU32(stream, columns);
    for (std::uint32_t c = 0; c < columns; ++c) {
        const QByteArray name = "c" + QByteArray::number(c);
        JetStream::putText(stream, name.constData(), std::size_t(name.size()));
        stream.append(char(JetStream::Text));
    }
    QByteArray row(1 + columns, char(JetStream::NullValue));
    row[0] = 'R';
    stream.reserve(bytes + row.size() + 2);
    while (stream.size() < bytes)
        stream.append(row);
    stream.append("EZ");
    return stream;
}

int serve(const QByteArray& input, const ChildProcess::Write& write)
{
    const char* does = std::getenv("LUMENQUILL_TEST_READER_DOES");
    if (does && std::strcmp(does, "hang") == 0)
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    if (does && std::strncmp(does, "nulls:", 6) == 0) {
        const QByteArray stream = nulls(std::strtoll(does + 6, nullptr, 10));
        return write(stream.constData(), stream.size()) ? 0 : 1;
    }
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
    if (input.startsWith("all:"))
        return JetReader::readTables(input.mid(4), write, JetReader::Tables::All);
    return JetReader::readTables(input, write);
}

} // namespace

int main(int argc, char** argv)
{
    ChildProcess::serveIfAsked(argc, argv, serve);
    std::fprintf(stderr, "lumenquill-test-reader: started without the reader's argument\n");
    return 2;
}
