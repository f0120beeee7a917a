// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/StoreBackend.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;
class VerseArray;

// The store's SQLite engine (an internal header: no public store header names SQLite). Both backends
// end here: an SQLite file is handed over as the bytes read at open, a Jet file as the in-memory
// database its tables were loaded into. The three statements, the LIKE and title rules and the
// numeric order of Chapter and Verse are SQLite's work for both.
namespace SqliteDatabase {

// How both backends open their in-memory connection: read-write (a Jet file's tables are loaded into
// it), and without SQLite's connection lock, which every column read would otherwise take: a store
// and its record sets are used from one thread only.
int connectionFlags();

// Sets up a connection as the store uses every one: extended result codes, double-quoted names
// always names (never texts), the store's LIKE and title collation (SqliteMatching) and the functions
// of rebuilt Jet queries (JetFunctions). Returns SQLITE_OK, or the SQLite error code (the connection's
// error message says why).
int setUpConnection(sqlite3* db);

// The verse searches of a database from here are walked over the verse table, read once at open
// (VerseArray, VerseCursor), wherever it could be read so; this makes `database` (one of this engine's) run
// them as SQL statements instead, as it does when the table could not be read so. For the tests that compare
// the two; does nothing to another engine's database.
void searchBySqlite(StoreDatabase& database);

// The verse array the verse searches of `database` (one of this engine's) are walked over, waited for
// when it is still being read; null when SQLite runs them, or for another engine's database. For the
// tests that look at what the array holds.
std::shared_ptr<const VerseArray> versesInPlace(StoreDatabase& database);

// On success, returns a read-only database over `image`, the bytes of an SQLite 3 file, held in
// memory and read in place, never copied (a WAL-mode image is read as it is: the frames of its log
// are the caller's to apply first, WriteAheadLog). On failure, throws
// Failure with the engine's words and `path`.
std::unique_ptr<StoreDatabase> fromImage(QByteArray image, const QString& path);

// On success, takes `db` (an open connection, closed by the database from now on, also when this
// throws) and returns a database over it. `versesInOrder`: BibleTable's rowids already follow its
// rows' chapter and verse, so the searches need not sort. On failure, throws Failure naming `path`.
std::unique_ptr<StoreDatabase> fromConnection(sqlite3* db, const QString& path, bool versesInOrder = false);

// What fills a verse table that is still empty when its connection is handed over: run on a thread of
// its own, it puts the rows into the table over a connection of its own to the same database, then
// returns the verse array the searches walk, read by `select` (empty when the table cannot be read
// so: then null). Throws Failure when the rows cannot be put in.
using FillVerses = std::function<std::shared_ptr<const VerseArray>(const QByteArray& select)>;

// As above, for a `db` whose BibleTable `fill` fills while the program goes on starting. Every
// statement that reads the verse table waits for it: the searches, and the book list when
// `bookListReadsVerses`. `fill` runs here, before this returns, when no thread can be started.
std::unique_ptr<StoreDatabase> fromConnection(sqlite3* db, const QString& path, bool versesInOrder,
                                              FillVerses fill, bool bookListReadsVerses);

} // namespace SqliteDatabase
