// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/DatabaseFile.h"

#include "common/Failure.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace DatabaseFile {

namespace {

// Puts together `count` bytes, most significant first, so 0x10 0x00 gives 4096. Nothing is checked
// here: the caller makes sure that `offset + count` lies within `bytes`, and more than 4 bytes
// would not fit the result.
quint32 bigEndian(const QByteArray& bytes, int offset, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

} // namespace

QByteArray read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Failure(QStringLiteral("Could not find file '%1'.").arg(path));
    if (info.isDir())
        throw Failure(QStringLiteral("'%1' is a folder, not a database file.").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open '%1': %2").arg(path, file.errorString()));
    // The bytes are read into one block of the file's size, never a growing one: the block is the
    // database from now on, and a growing block is held twice while it moves (up to 2 GB for 1 GB).
    // Read to the end all the same, rather than trust the size: the file may be changing under us.
    const qint64 size = file.size();
    // Checked before the block is allocated, so that an oversized file costs no memory.
    if (size > maxBytes)
        throw Failure(QStringLiteral("'%1' is larger than a database this program reads (1 GB).").arg(path));
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < bytes.size()) {
        const qint64 n = file.read(bytes.data() + filled, bytes.size() - filled);
        if (n < 0)
            throw Failure(QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString()));
        // The file became shorter since its size was taken; what was read so far is kept.
        if (n == 0)
            break;
        filled += n;
    }
    // Cuts off the tail that was never filled, whose bytes are uninitialized.
    bytes.truncate(qsizetype(filled));
    // What a file that grew while it was read has beyond its first size.
    char chunk[1 << 16];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            throw Failure(QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString()));
        if (n == 0)
            break;
        // The first check saw only the size at the start, so the bound is kept again for each
        // chunk that is added.
        if (bytes.size() + n > maxBytes)
            throw Failure(
                QStringLiteral("'%1' is larger than a database this program reads (1 GB).").arg(path));
        bytes.append(chunk, n);
    }
    return bytes;
}

bool isJetOrAce(const QByteArray& bytes)
{
    // 19 is the 4 bytes skipped plus the 15 of the name.
    return bytes.size() >= 19 &&
           (bytes.mid(4, 15) == "Standard Jet DB" || bytes.mid(4, 15) == "Standard ACE DB");
}

quint32 pageSizeOf(const QByteArray& bytes)
{
    if (bytes.size() < 100)
        return 0;
    const quint32 size = bigEndian(bytes, 16, 2);
    return size == 1 ? 65536 : size;
}

quint32 sizeToPages(QByteArray& image, quint32 pages, quint32 highestWritten, quint32 pageSize,
                    const QString& what)
{
    // Rounded up, so a partial last page counts: 10000 bytes in pages of 4096 are 3 pages.
    // `pageSize` must not be 0.
    const qint64 own = (qint64(image.size()) + pageSize - 1) / pageSize;
    const qint64 held = std::max<qint64>(own, highestWritten);
    // With 3 pages of its own and 5 as the highest written, an image asked to have 1000 pages gets
    // 5.
    const bool shortened = pages > held;
    if (shortened)
        pages = quint32(held);
    // Multiplied in 64 bits, since a 32-bit product could wrap round and pass the check below.
    const qint64 bytes = qint64(pages) * pageSize;
    if (bytes > maxBytes)
        throw Failure(what + QStringLiteral(" is larger than a database this program reads (1 GB)"));
    const qsizetype before = image.size();
    image.resize(qsizetype(bytes));
    if (image.size() > before)
        std::memset(image.data() + before, 0, std::size_t(image.size() - before));
    // Without this, kindOf would take the shortened image for a truncated file. The count is
    // written back most significant byte first, as bigEndian reads it: 5 becomes 0, 0, 0, 5.
    if (shortened && image.size() >= 100 && bigEndian(image, 28, 4) > pages)
        for (int i = 0; i < 4; ++i)
            image[28 + i] = char((pages >> (24 - 8 * i)) & 0xFF);
    return pages;
}

Kind kindOf(const QByteArray& bytes, const QString& path)
{
    if (bytes.size() >= 19 && bytes.mid(4, 15) == "Standard Jet DB")
        return Kind::Jet;
    if (bytes.size() >= 19 && bytes.mid(4, 15) == "Standard ACE DB")
        return Kind::Ace;
    if (bytes.isEmpty())
        throw Failure(QStringLiteral("file is not a database ('%1' is empty)").arg(path));
    // The 16 bytes compared include the zero that ends the text.
    if (bytes.size() < 100 || !bytes.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw Failure(
            QStringLiteral("file is not a database ('%1' is neither an SQLite 3 nor a Jet file)").arg(path));

    const quint32 pageSize = pageSizeOf(bytes);
    const quint32 pageCount = bigEndian(bytes, 28, 4);
    // The header's page count holds only if the change counter (byte 24) equals the one noted when
    // the count was written (byte 92); otherwise the file's length is not judged by it.
    const bool countValid = pageCount != 0 && bigEndian(bytes, 24, 4) == bigEndian(bytes, 92, 4);
    // Only a file that is too short fails: 10 pages of 4096 need 40960 bytes, and bytes beyond
    // them are accepted.
    if (countValid && qint64(pageCount) * pageSize > bytes.size())
        throw Failure(QStringLiteral("database disk image is malformed ('%1' is truncated)").arg(path));
    return Kind::Sqlite;
}

} // namespace DatabaseFile
