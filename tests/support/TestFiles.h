// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

// A path the build wrote into a test (a build folder's file) as the test sees it where it runs: a
// cross-built test runs under Wine, whose drive Z: is the Unix root.
inline QString hostPath(QString path)
{
#ifdef _WIN32
    if (path.startsWith(QLatin1Char('/')))
        path.prepend(QStringLiteral("Z:"));
#endif
    return path;
}

// Writes `bytes` as the whole file at `path` (made, or emptied first). A file that cannot be opened or
// written whole fails the running test.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The whole file at `path`; empty when it cannot be read.
inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes `to` anew and copies every file of `from` into it.
inline void copyFolderFiles(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        writeFile(to + QLatin1Char('/') + name, contents(from + QLatin1Char('/') + name));
}
