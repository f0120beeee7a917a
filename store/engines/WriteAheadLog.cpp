// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/WriteAheadLog.h"

#include "common/Failure.h"
#include "store/engines/DatabaseFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The log's layout: a 32-byte header (magic number, format version, page size, checkpoint sequence,
// two salts, a checksum of the first 24 bytes), then frames of a 24-byte header (page number, the
// database's size in pages after a commit or 0, the two salts, a running checksum of the frame
// header's first 8 bytes and the page) and one page. Every number is big-endian; the checksum reads
// 32-bit words big- or little-endian as the magic number's last bit says.
namespace WriteAheadLog {

namespace {

constexpr std::uint32_t magic = 0x377f0682;
constexpr std::uint32_t version = 3007000;
constexpr qsizetype headerBytes = 32;
constexpr qsizetype frameHeaderBytes = 24;

std::uint32_t bigEndian(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

void putBigEndian(char* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
}

struct Checksum {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    bool bigEndianWords = true;

    // Adds `count` bytes (a multiple of 8) to the running sum.
    void add(const char* bytes, qsizetype count)
    {
        for (qsizetype i = 0; i < count; i += 8) {
            first += word(bytes + i) + second;
            second += word(bytes + i + 4) + first;
        }
    }
    bool matches(const char* stored) const
    {
        return bigEndian(stored) == first && bigEndian(stored + 4) == second;
    }

private:
    std::uint32_t word(const char* bytes) const
    {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes);
        return bigEndianWords ? bigEndian(bytes)
                              : (std::uint32_t(b[3]) << 24) | (std::uint32_t(b[2]) << 16) |
                                    (std::uint32_t(b[1]) << 8) | b[0];
    }
};

} // namespace

int apply(QByteArray& image, const QByteArray& log)
{
    if (log.size() < headerBytes)
        return 0;
    const char* header = log.constData();
    const std::uint32_t pageSize = bigEndian(header + 8);
    if ((bigEndian(header) & ~1U) != magic || bigEndian(header + 4) != version || pageSize < 512 ||
        pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || pageSize != DatabaseFile::pageSizeOf(image))
        return 0;
    Checksum sum;
    sum.bigEndianWords = (bigEndian(header) & 1) != 0;
    sum.add(header, 24);
    if (!sum.matches(header + 24))
        return 0;

    // The frames of the transactions committed, in the log's order, and the size the last one gives.
    std::vector<qsizetype> committed;
    std::vector<qsizetype> pending;
    std::uint32_t pages = 0;
    int transactions = 0;
    const qsizetype frameBytes = frameHeaderBytes + qsizetype(pageSize);
    for (qsizetype at = headerBytes; at + frameBytes <= log.size(); at += frameBytes) {
        const char* frame = log.constData() + at;
        if (bigEndian(frame) == 0 || std::memcmp(frame + 8, header + 16, 8) != 0)
            break;
        sum.add(frame, 8);
        sum.add(frame + frameHeaderBytes, pageSize);
        if (!sum.matches(frame + 16))
            break;
        pending.push_back(at);
        if (const std::uint32_t size = bigEndian(frame + 4); size != 0) {
            committed.insert(committed.end(), pending.begin(), pending.end());
            pending.clear();
            pages = size;
            ++transactions;
        }
    }
    if (transactions == 0)
        return 0;

    std::uint32_t highestWritten = 0;
    for (const qsizetype at : committed) {
        const std::uint32_t page = bigEndian(log.constData() + at);
        if (page <= pages)
            highestWritten = std::max(highestWritten, page);
    }
    pages = DatabaseFile::sizeToPages(image, pages, highestWritten, pageSize,
                                      QStringLiteral("the database its log makes"));
    for (const qsizetype at : committed) {
        const std::uint32_t page = bigEndian(log.constData() + at);
        if (page <= pages)
            std::memcpy(image.data() + qsizetype(page - 1) * pageSize,
                        log.constData() + at + frameHeaderBytes, pageSize);
    }
    // The header's own count of pages, which SQLite trusts when the file's change counter says so.
    putBigEndian(image.data() + 28, pages);
    return transactions;
}

void applyBeside(QByteArray& image, const QString& path)
{
    const QString logPath = path + QStringLiteral("-wal");
    if (!QFileInfo(logPath).isFile())
        return;
    try {
        apply(image, DatabaseFile::read(logPath));
    } catch (const Failure& failure) {
        throw Failure(
            QStringLiteral("Cannot open '%1': its log '%2': %3").arg(path, logPath, failure.description()));
    }
}

} // namespace WriteAheadLog
