// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "BibleDatabase.h"

#include <sqlite3.h>

namespace {

// A verse is identified by chapter, verse and book ordinal together, so inserting the same one
// twice fails. WITHOUT ROWID stores the rows in that key order. The view lists titles by ordinal,
// not alphabetically.
constexpr const char* schema = R"(
CREATE TABLE Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT NOT NULL);
CREATE TABLE BibleTable(
    Chapter INTEGER NOT NULL,
    Verse INTEGER NOT NULL,
    BookOrdinal INTEGER NOT NULL REFERENCES Books(Ordinal),
    BookTitle TEXT NOT NULL,
    TextData TEXT NOT NULL,
    PRIMARY KEY(Chapter, Verse, BookOrdinal)
) WITHOUT ROWID;
CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;
CREATE TABLE Metadata(Key TEXT PRIMARY KEY, Value TEXT NOT NULL);
)";

} // namespace

BibleDatabase::~BibleDatabase()
{
    close();
}

// Starts afresh, dropping any database still open. The transaction begun here stays open across
// all inserts until finish() commits it. The application id goes into the file header, where the
// importer's clean-up looks for it.
bool BibleDatabase::open()
{
    close();
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail("cannot open a database in memory");
    const std::string settings = "PRAGMA journal_mode=OFF; PRAGMA user_version=1; PRAGMA application_id=" +
                                 std::to_string(applicationId) + "; BEGIN;";
    return execute(settings.c_str()) && execute(schema) &&
           prepare("INSERT INTO Books(Ordinal, BookTitle) VALUES(?, ?)", &m_insertBook) &&
           prepare("INSERT INTO BibleTable(Chapter, Verse, BookOrdinal, BookTitle, TextData) VALUES(?, ?, ?, "
                   "?, ?)",
                   &m_insertVerse) &&
           prepare("INSERT OR REPLACE INTO Metadata(Key, Value) VALUES(?, ?)", &m_insertMetadata);
}

// Fails on an ordinal already present. Binding to a null statement only returns an error code, so
// calling this before open() is reported by step().
bool BibleDatabase::addBook(int ordinal, const std::string& title)
{
    sqlite3_bind_int(m_insertBook, 1, ordinal);
    sqlite3_bind_text(m_insertBook, 2, title.data(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
    return step(m_insertBook);
}

bool BibleDatabase::addVerse(int bookOrdinal, const std::string& bookTitle, int chapter, int verse,
                             const std::string& text)
{
    // The key columns are bound in table order, chapter, verse, book, which differs from the order
    // of the parameters.
    sqlite3_bind_int(m_insertVerse, 1, chapter);
    sqlite3_bind_int(m_insertVerse, 2, verse);
    sqlite3_bind_int(m_insertVerse, 3, bookOrdinal);
    sqlite3_bind_text(m_insertVerse, 4, bookTitle.data(), static_cast<int>(bookTitle.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(m_insertVerse, 5, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return step(m_insertVerse);
}

// A key set twice keeps the later value, unlike books and verses, where a duplicate is an error.
bool BibleDatabase::setMetadata(const std::string& key, const std::string& value)
{
    sqlite3_bind_text(m_insertMetadata, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(m_insertMetadata, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return step(m_insertMetadata);
}

// Fills image with the bytes the database would have as a file, and leaves it untouched on
// failure. Success closes the database, so adding more needs a new open().
bool BibleDatabase::finish(std::string& image)
{
    if (!execute("COMMIT; ANALYZE;"))
        return false;
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(m_db, "main", &size, 0);
    if (bytes == nullptr)
        return fail("cannot serialize the database");
    image.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    sqlite3_free(bytes);
    close();
    return true;
}

// Statements are finalized first, because sqlite3_close refuses to close a connection that still
// has some. Null pointers are harmless here, so it can be called repeatedly or after an open()
// that failed half-way.
void BibleDatabase::close()
{
    for (sqlite3_stmt** statement : {&m_insertBook, &m_insertVerse, &m_insertMetadata}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (m_db != nullptr) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

bool BibleDatabase::execute(const char* sql)
{
    if (m_db == nullptr)
        return fail("database is not open");
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // Copied before sqlite3_free releases the original.
    const std::string text = message != nullptr ? message : sqlite3_errmsg(m_db);
    sqlite3_free(message);
    return fail(text);
}

bool BibleDatabase::prepare(const char* sql, sqlite3_stmt** statement)
{
    if (sqlite3_prepare_v2(m_db, sql, -1, statement, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(m_db));
    return true;
}

bool BibleDatabase::step(sqlite3_stmt* statement)
{
    if (m_db == nullptr || statement == nullptr)
        return fail("database is not open");
    // The inserts return no rows, so SQLITE_DONE is the only success. The message is fetched
    // before the reset, which could change it, and the bindings are cleared separately because a
    // reset keeps them.
    const int rc = sqlite3_step(statement);
    const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(m_db);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE || fail(message);
}

// Returns false so that callers can record the error and leave in one statement.
bool BibleDatabase::fail(const std::string& what)
{
    m_error = what;
    return false;
}
