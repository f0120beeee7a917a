/*
 * Rejects a file that SQLite could not use, going from the cheapest test to the most detailed:
 * existence, opening, signature, then the length its header promises. Nothing is kept open or
 * returned; the absence of a Failure is the answer.
 */
#include "store/DatabaseFile.h"

#include "common/Failure.h"

#include <QFile>
#include <QFileInfo>

namespace DatabaseFile {

namespace {

quint32 bigEndian(const QByteArray& bytes, int offset, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

} // namespace

void checkReadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Failure(QStringLiteral("Could not find file '%1'.").arg(path));
    if (info.isDir())
        throw Failure(QStringLiteral("'%1' is a folder, not a database file.").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open '%1': %2").arg(path, file.errorString()));
    const QByteArray header = file.read(100);
    const qint64 size = file.size();

    // The signature ends at byte 4 + 15 = 19. This test precedes the size tests so that even a
    // short Jet file is named as one.
    if (header.size() >= 19 &&
        (header.mid(4, 15) == "Standard Jet DB" || header.mid(4, 15) == "Standard ACE DB"))
#ifdef Q_OS_WIN
        // The Jet reader (libmdb) has no Windows build.
        throw Failure(QStringLiteral("'%1' is a Jet (Microsoft Access) database. The Windows build of this "
                                     "program has no Jet reader and reads SQLite 3 databases only, such as "
                                     "the bible.mdb that lumenquill-import makes.")
                          .arg(path));
#else
        throw Failure(QStringLiteral("'%1' is a Jet (Microsoft Access) database. This program reads SQLite 3 "
                                     "databases: build one with lumenquill-import.")
                          .arg(path));
#endif
    if (size == 0)
        throw Failure(QStringLiteral("file is not a database ('%1' is empty)").arg(path));
    // The explicit length 16 makes the closing zero byte part of the comparison.
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw Failure(QStringLiteral("file is not a database ('%1' is not an SQLite 3 file)").arg(path));

    // The two-byte field cannot hold 65536, so the format stores 1 for it; bytes 0x10 0x00 give
    // 4096.
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pageCount = bigEndian(header, 28, 4);
    // The page count counts only when the change counter at 24 equals the copy at 92; otherwise it
    // may be stale and the length goes unchecked.
    const bool countValid = pageCount != 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    // Widened before multiplying, since the product can pass 32 bits. 100 pages of 4096 need
    // 409600 bytes; a longer file passes.
    if (countValid && qint64(pageCount) * pageSize > size)
        throw Failure(QStringLiteral("database disk image is malformed ('%1' is truncated)").arg(path));
}

} // namespace DatabaseFile
