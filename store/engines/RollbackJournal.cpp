// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/RollbackJournal.h"

#include "common/Failure.h"
#include "store/engines/DatabaseFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The journal's layout: one or more headers, each at a sector boundary and a sector long (the magic
// number, then big-endian: the count of page records that follow it, 0xFFFFFFFF meaning "as many as
// the journal holds"; the checksum's start value; the file's size in pages before the transaction;
// and in the first header only, the sector size and the page size), each followed by its page records
// (the page number, the page's earlier contents, a checksum of a sample of its bytes). A journal of a
// transaction over several files ends with the name of their super-journal.
namespace RollbackJournal {

namespace {

constexpr unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// The sector size SQLite itself gives a file that overwrites safely (every file it opens on Linux and
// Windows), used until the journal's first header gives its own.
constexpr std::uint32_t ownSectorSize = 512;
constexpr std::uint32_t defaultPageSize = 4096;
constexpr std::uint32_t pendingByte = 0x40000000;
// The longest super-journal name SQLite reads back, less its terminating zero.
constexpr std::uint32_t superJournalNameLimit = 512;

std::uint32_t bigEndian(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

bool isPowerOfTwoIn(std::uint32_t value, std::uint32_t low, std::uint32_t high)
{
    return value >= low && value <= high && (value & (value - 1)) == 0;
}

// The checksum of a page record: the start value plus every 200th byte of the page, from the end.
std::uint32_t pageChecksum(const char* page, std::uint32_t pageSize, std::uint32_t start)
{
    std::uint32_t sum = start;
    for (qint64 i = qint64(pageSize) - 200; i > 0; i -= 200)
        sum += static_cast<unsigned char>(page[i]);
    return sum;
}

// The super-journal the journal names at its end, or an empty text (none, or a name whose checksum does
// not match, which SQLite takes as none).
QString superJournalName(const QByteArray& journal)
{
    const qsizetype size = journal.size();
    if (size < 16)
        return {};
    const char* end = journal.constData() + size;
    const std::uint32_t length = bigEndian(end - 16);
    if (length == 0 || length > superJournalNameLimit || qint64(length) > size - 16 ||
        std::memcmp(end - 8, magic, sizeof magic) != 0)
        return {};
    const char* name = end - 16 - length;
    // SQLite subtracts the name's bytes as the C compiler's char, signed on the machines it runs on here.
    std::uint32_t sum = bigEndian(end - 12);
    for (std::uint32_t i = 0; i < length; ++i)
        sum -= std::uint32_t(static_cast<signed char>(name[i]));
    if (sum != 0)
        return {};
    return QString::fromUtf8(name, qsizetype(qstrnlen(name, length)));
}

struct Header {
    std::uint32_t records = 0;
    std::uint32_t checksumStart = 0;
    std::uint32_t originalPages = 0;
};

} // namespace

int apply(QByteArray& image, const QByteArray& journal)
{
    // A journal whose header was zeroed (what a committed transaction leaves in persist mode) or never
    // synced has no magic number: it is not hot.
    if (image.isEmpty())
        return 0;
    if (const QString super = superJournalName(journal); !super.isEmpty() && !QFileInfo::exists(super))
        return 0;

    const qsizetype size = journal.size();
    std::uint32_t sectorSize = ownSectorSize;
    std::uint32_t pageSize = 0;
    std::uint32_t originalPages = 0;
    std::vector<qsizetype> records; // where the page records to put back begin, in the journal's order
    qsizetype at = 0;
    bool firstRead = false;
    for (bool more = true; more;) {
        if (at != 0)
            at = ((at - 1) / sectorSize + 1) * qsizetype(sectorSize);
        if (at + qsizetype(sectorSize) > size ||
            std::memcmp(journal.constData() + at, magic, sizeof magic) != 0)
            break;
        const char* header = journal.constData() + at;
        Header segment{bigEndian(header + 8), bigEndian(header + 12), bigEndian(header + 16)};
        if (!firstRead) {
            const std::uint32_t sector = bigEndian(header + 20);
            std::uint32_t page = bigEndian(header + 24);
            if (page == 0) { // written before SQLite kept the page size here: the file's own
                page = DatabaseFile::pageSizeOf(image);
                if (!isPowerOfTwoIn(page, 512, 65536))
                    page = defaultPageSize;
            }
            if (!isPowerOfTwoIn(page, 512, 65536) || !isPowerOfTwoIn(sector, 32, 65536))
                break;
            pageSize = page;
            sectorSize = sector;
            originalPages = segment.originalPages;
            firstRead = true;
        }
        at += sectorSize;
        const qsizetype recordBytes = qsizetype(pageSize) + 8;
        if (segment.records == 0xFFFFFFFF)
            segment.records = std::uint32_t((size - qsizetype(sectorSize)) / recordBytes);
        const std::uint32_t pendingBytePage = pendingByte / pageSize + 1;
        for (std::uint32_t i = 0; i < segment.records; ++i) {
            if (at + recordBytes > size) {
                more = false;
                break;
            }
            const char* record = journal.constData() + at;
            at += recordBytes;
            const std::uint32_t page = bigEndian(record);
            if (page == 0 || page == pendingBytePage ||
                (page <= originalPages && pageChecksum(record + 4, pageSize, segment.checksumStart) !=
                                              bigEndian(record + 4 + pageSize))) {
                more = false;
                break;
            }
            if (page <= originalPages)
                records.push_back(at - recordBytes);
        }
    }
    if (!firstRead)
        return 0;

    std::uint32_t highestWritten = 0;
    for (const qsizetype record : records)
        highestWritten = std::max(highestWritten, bigEndian(journal.constData() + record));
    const std::uint32_t pages = DatabaseFile::sizeToPages(image, originalPages, highestWritten, pageSize,
                                                          QStringLiteral("the database its journal makes"));
    int restored = 0;
    for (const qsizetype record : records) {
        const std::uint32_t page = bigEndian(journal.constData() + record);
        if (page > pages)
            continue;
        std::memcpy(image.data() + qsizetype(page - 1) * pageSize, journal.constData() + record + 4,
                    pageSize);
        ++restored;
    }
    return restored;
}

void applyBeside(QByteArray& image, const QString& path)
{
    const QString journalPath = path + QStringLiteral("-journal");
    if (!QFileInfo(journalPath).isFile())
        return;
    try {
        apply(image, DatabaseFile::read(journalPath));
    } catch (const Failure& failure) {
        throw Failure(QStringLiteral("Cannot open '%1': its journal '%2': %3")
                          .arg(path, journalPath, failure.description()));
    }
}

} // namespace RollbackJournal
