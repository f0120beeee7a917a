// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/TestFolder.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

// Makes a temporary folder for a test, fixes its native path in m_path at construction, and has
// filePath() and write() build on that path.
TestFolder::TestFolder(const QString& name)
{
    const QString folder = name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    // mkpath also succeeds for a folder that exists, so an empty name passes.
    if (m_dir.isValid() && QDir().mkpath(folder))
        m_path = QDir::toNativeSeparators(folder);
}

QString TestFolder::filePath(const QString& name) const
{
    return QDir::toNativeSeparators(m_path + QLatin1Char('/') + name);
}

void TestFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = filePath(name);
    // For "x/o.cjs" this makes folder x first. On failure QVERIFY2 returns from write() only, and
    // the caller runs on.
    QVERIFY2(QDir().mkpath(QFileInfo(path).path()), qPrintable(path));
    writeFile(path, bytes);
}

QByteArray TestFolder::shippedCursor()
{
    QFile shipped(QFINDTESTDATA("../../resources/HAND-M.CUR"));
    if (!shipped.open(QIODevice::ReadOnly))
        qFatal("the shipped hand pointer resources/HAND-M.CUR cannot be read");
    return shipped.readAll();
}
