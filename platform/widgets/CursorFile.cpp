// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/CursorFile.h"

#include "common/Failure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace CursorFile {

namespace {

// Reads a cursor file whole, checks its header, takes the hotspot from the first directory entry
// and has Qt decode the picture from the same bytes. Every check that fails throws, so a returned
// cursor has a picture with the hotspot inside it.
quint16 littleEndian16(const QByteArray& bytes, int offset)
{
    // Going through unsigned char keeps bytes from 0x80 up from turning negative: 0x90 0x01 gives
    // 0x0190, or 400.
    return quint16(static_cast<unsigned char>(bytes[offset]) |
                   (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

[[noreturn]] void invalidPicture()
{
    throw Failure(QStringLiteral("Invalid picture"));
}

} // namespace

QCursor load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open '%1': %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // ICONDIR: reserved 0, type 2 (cursor), at least one entry.
    if (bytes.size() < 22 || littleEndian16(bytes, 0) != 0 || littleEndian16(bytes, 2) != 2 ||
        littleEndian16(bytes, 4) == 0)
        invalidPicture();
    // The 22 bytes required above are the 6-byte header and one 16-byte entry, so these offsets
    // are in range.
    const int hotX = littleEndian16(bytes, 10);
    const int hotY = littleEndian16(bytes, 12);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "cur");
    const QImage image = reader.read();
    if (image.isNull())
        invalidPicture();
    // The values are unsigned, so only the upper bound needs a check: a picture 32 pixels wide
    // allows 0 to 31.
    if (hotX >= image.width() || hotY >= image.height())
        invalidPicture();
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace CursorFile
