// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/FileProbe.h"

#include <QDateTime>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace FileProbe {

namespace {

#ifdef Q_OS_WIN
// The "system" attribute, which QFileInfo does not report: such a file is not an ordinary file either.
bool isSystemFile(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_SYSTEM);
}
#endif

} // namespace

bool isOrdinaryFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.isHidden())
        return false;
#ifdef Q_OS_WIN
    if (isSystemFile(path))
        return false;
#endif
    return true;
}

bool hasModificationTime(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

} // namespace FileProbe
