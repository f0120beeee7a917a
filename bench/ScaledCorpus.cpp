// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ScaledCorpus.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace {

// Makes program folders for the bench, either a plain copy or one whose database is multiplied
// with SQL. Each statement goes through exec, which ends the bench on an error, so a later step
// can count on the earlier ones.
void exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("building the corpus failed: %s", error);
}

} // namespace

void copyProgramFolder(const QString& sourceFolder, const QString& targetFolder)
{
    QDir().mkpath(targetFolder);
    for (const char* name : {"bible.mdb", "HAND-M.CUR"}) {
        const QString target = targetFolder + QLatin1Char('/') + QLatin1String(name);
        // QFile::copy does not overwrite, so a file from an earlier run has to go first.
        QFile::remove(target);
        if (QFile::exists(sourceFolder + QLatin1Char('/') + QLatin1String(name)) &&
            !QFile::copy(sourceFolder + QLatin1Char('/') + QLatin1String(name), target))
            qFatal("cannot copy %s", name);
    }
}

int buildScaledCorpus(const QString& sourceFolder, const QString& targetFolder, int times)
{
    copyProgramFolder(sourceFolder, targetFolder);
    sqlite3* db = nullptr;
    if (sqlite3_open((targetFolder + QStringLiteral("/bible.mdb")).toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open the corpus");
    exec(db, QStringLiteral("BEGIN"));
    // The copies are taken from this snapshot; reading BibleTable itself would also multiply the
    // rows just added.
    exec(db, QStringLiteral("CREATE TEMP TABLE one AS SELECT * FROM BibleTable"));
    // Starts at 1 because the copied file already holds copy 0. With `times` 3, chapter 5 also
    // appears as 1005 and 2005.
    for (int k = 1; k < times; ++k)
        exec(db, QStringLiteral("INSERT INTO BibleTable (Chapter, Verse, BookOrdinal, BookTitle, TextData) "
                                "SELECT Chapter + %1, Verse, BookOrdinal, BookTitle, TextData FROM one")
                     .arg(1000 * k));
    exec(db, QStringLiteral("DROP TABLE one"));
    // Has to come before VACUUM, which SQLite refuses inside a transaction.
    exec(db, QStringLiteral("COMMIT"));
    exec(db, QStringLiteral("VACUUM"));
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM BibleTable", -1, &count, nullptr);
    sqlite3_step(count);
    const int verses = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return verses;
}
