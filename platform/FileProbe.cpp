/*
 * Answers questions about a path from its file information; a path that does not exist gives
 * false.
 */
#include "platform/FileProbe.h"

#include <QDateTime>
#include <QFileInfo>

namespace FileProbe {

bool isOrdinaryFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

bool hasModificationTime(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

} // namespace FileProbe
