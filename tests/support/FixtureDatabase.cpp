// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/FixtureDatabase.h"

#include <QtTest>

#include <sqlite3.h>

namespace FixtureDatabase {

namespace {

// Builds small SQLite files for tests. write() opens a Db, makes the tables and the view in one
// script, then fills both tables through prepared inserts whose values go through bind(). Both
// insert loops run inside one transaction, opened by that script and committed at the end. A
// failed open, script or verse insert ends the test program through qFatal.
struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &handle) != SQLITE_OK)
            qFatal("cannot create fixture %s", qPrintable(path));
    }
    ~Db() { sqlite3_close(handle); }
    void exec(const QString& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("fixture SQL failed: %s", error);
    }
};

// A null variant can still carry a type, so null is tested before the type. An int has no branch
// of its own and is bound as a 64-bit integer.
void bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
    } else if (value.typeId() == QMetaType::QString) {
        // The UTF-8 buffer is a temporary that dies with this statement, so SQLITE_TRANSIENT makes
        // SQLite take its own copy.
        sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    } else if (value.typeId() == QMetaType::Double) {
        sqlite3_bind_double(statement, index, value.toDouble());
    } else {
        sqlite3_bind_int64(statement, index, value.toLongLong());
    }
}

} // namespace

void write(const QString& path, const QStringList& books, const QList<Verse>& verses)
{
    Db db(path);
    // Without IF NOT EXISTS, a path that already holds these tables ends in qFatal.
    db.exec(QStringLiteral(
        "CREATE TABLE Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT);"
        "CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;"
        "CREATE TABLE BibleTable(BookTitle TEXT, Chapter INTEGER, Verse INTEGER, TextData TEXT);"
        "BEGIN;"));
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.handle, "INSERT INTO Books(Ordinal, BookTitle) VALUES(?, ?)", -1, &statement,
                       nullptr);
    for (int i = 0; i < books.size(); ++i) {
        sqlite3_bind_int(statement, 1, i + 1);
        // A null QString becomes an untyped null variant and is bound as NULL; an empty but
        // non-null title stays empty text.
        bind(statement, 2, books[i].isNull() ? QVariant() : QVariant(books[i]));
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db.handle, "INSERT INTO BibleTable VALUES(?, ?, ?, ?)", -1, &statement, nullptr);
    for (const Verse& verse : verses) {
        // value() gives an invalid variant past the end, so a verse of two items stores NULL for
        // Verse and TextData. Each row rebinds all four parameters, since a reset keeps old
        // bindings.
        for (int c = 0; c < 4; ++c)
            bind(statement, c + 1, verse.value(c));
        if (sqlite3_step(statement) != SQLITE_DONE)
            qFatal("fixture insert failed");
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    db.exec(QStringLiteral("COMMIT;"));
}

void execute(const QString& path, const QString& sql)
{
    Db db(path);
    db.exec(sql);
}

void writeSample(const QString& path)
{
    write(path, {QStringLiteral("Genesis"), QStringLiteral("Exodus"), QStringLiteral("John")},
          {
              {QStringLiteral("Genesis"), 1, 1,
               QStringLiteral("In the beginning God created the heaven and the earth.")},
              {QStringLiteral("Genesis"), 1, 2, QStringLiteral("And the earth was without form, and void.")},
              {QStringLiteral("Genesis"), 2, 1,
               QStringLiteral("Thus the heavens and the earth were finished.")},
              {QStringLiteral("Exodus"), 1, 1,
               QStringLiteral("Now these are the names of the children of Israel.")},
              {QStringLiteral("Exodus"), 1, 2, QStringLiteral("Reuben, Simeon, Levi, and Judah,")},
              {QStringLiteral("John"), 1, 1, QStringLiteral("In the beginning was the Word.")},
              {QStringLiteral("John"), 3, 16, QStringLiteral("For God so loved the world.")},
              {QStringLiteral("John"), 11, 35, QStringLiteral("Jesus wept.")},
          });
}

} // namespace FixtureDatabase
