// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/TestWindowOptions.h"

#include <QtTest>

// Turns a test's options into the files of its program folder and into a platform built from the
// fake's services, with another event pump in place when one is given.
void TestWindowOptions::writeFiles(const TestFolder& folder) const
{
    // On failure QVERIFY2 returns at once, before a file is written.
    QVERIFY2(!folder.path().isEmpty(), "the program's folder could not be made");
    if (database)
        database(folder.filePath(QStringLiteral("bible.mdb")));
    if (cursor)
        folder.write(QStringLiteral("HAND-M.CUR"), *cursor);
    if (skin)
        folder.write(QStringLiteral("x/o.cjs"), *skin);
}

Platform TestWindowOptions::platformOn(FakePlatform& fake) const
{
    const Platform& own = fake.platform;
    return {own.messages,   events ? *events : own.events,
            own.program,    own.random,
            own.browser,    own.clipboard,
            own.fileDialog, own.files};
}
