// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// File names below the program's folder are appended with the platform's separator: "\bible.mdb" on
// Windows is "/bible.mdb" here. The folder carries no trailing separator.
namespace AppPaths {

inline QChar separator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

inline QString below(const QString& folder, const QStringList& parts)
{
    QString path = folder;
    for (const QString& part : parts)
        path += separator() + part;
    return path;
}

inline QString databaseFile(const QString& folder)
{
    return below(folder, {QStringLiteral("bible.mdb")});
}
inline QString skinFile(const QString& folder)
{
    return below(folder, {QStringLiteral("x"), QStringLiteral("o.cjs")});
}
inline QString handCursorFile(const QString& folder)
{
    return below(folder, {QStringLiteral("HAND-M.CUR")});
}

} // namespace AppPaths
