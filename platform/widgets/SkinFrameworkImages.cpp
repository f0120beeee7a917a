// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/SkinFrameworkImages.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmapCache>

namespace SkinFrameworkImages {

namespace {

constexpr int megabyte = 1024 * 1024;

// The bytes the decoded image takes, or -1 when its header gives no size.
qint64 decodedBytes(const QString& file)
{
    QImageReader reader(file);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return -1;
    // At least 32 bits a pixel: the depth of the pixmap the image becomes.
    const qint64 bits = qMax<qint64>(32, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel());
    return qint64{size.width()} * size.height() * bits / 8;
}

QString sizeOf(const QString& file)
{
    const QSize size = QImageReader(file).size();
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

} // namespace

std::optional<QString> problemWith(const QStringList& files)
{
    qint64 total = 0;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile())
            return QStringLiteral("the image \"%1\" is not a regular file.").arg(file);
        if (info.size() > largestFile)
            return QStringLiteral("the image \"%1\" is larger than %2 MB.")
                .arg(file)
                .arg(largestFile / megabyte);
        const qint64 bytes = decodedBytes(file);
        if (bytes < 0)
            return QStringLiteral("the image \"%1\" cannot be read as a picture.").arg(file);
        if (bytes > largestImage)
            return QStringLiteral("the image \"%1\" (%2 pixels) takes more than %3 MB once decoded.")
                .arg(file, sizeOf(file))
                .arg(largestImage / megabyte);
        total += bytes;
        if (total > largestTotal)
            return QStringLiteral("its images take more than %1 MB once decoded.")
                .arg(largestTotal / megabyte);
    }
    return std::nullopt;
}

void makeRoomFor(const QStringList& files)
{
    qint64 total = 0;
    for (const QString& file : files)
        total += qMax<qint64>(0, decodedBytes(file));
    // Qt's own limit (10 MB) is what the program's other pixmaps need; the skin's images come on top.
    constexpr int ownKilobytes = 10 * 1024;
    const int wanted = ownKilobytes + static_cast<int>(total / 1024);
    if (QPixmapCache::cacheLimit() < wanted)
        QPixmapCache::setCacheLimit(wanted);
    QImageReader::setAllocationLimit(static_cast<int>(largestImage / megabyte));
}

} // namespace SkinFrameworkImages
