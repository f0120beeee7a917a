// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Writes a bible.mdb: a plain SQLite 3 file that any sqlite tool can read.
//
// Schema:
//   Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT)            one row per book
//   BibleTable(Chapter, Verse, BookOrdinal, BookTitle, TextData)  one row per verse,
//       clustered on (Chapter, Verse, BookOrdinal) so that "ORDER BY Chapter, Verse"
//       needs no sort and books sharing a chapter and verse come in canonical order
//   qryBooktitles = SELECT BookTitle FROM Books ORDER BY Ordinal
//   Metadata(Key TEXT PRIMARY KEY, Value TEXT)                     where the text came from
//
// Use: open() a new database (in memory); addBook() before the verses of that book;
// addVerse(); setMetadata(); finish(), which gives the database file's bytes, to be written
// by whoever owns the output file. Every call returns false on failure and error() then
// tells why. The file's header carries applicationId (PRAGMA application_id), by which a
// file the importer left can be told from any other.
class BibleDatabase {
public:
    BibleDatabase() = default;
    ~BibleDatabase();
    BibleDatabase(const BibleDatabase&) = delete;
    BibleDatabase& operator=(const BibleDatabase&) = delete;

    static constexpr uint32_t applicationId = 0x4C514D42; // "LQMB"

    bool open();
    bool addBook(int ordinal, const std::string& title);
    bool addVerse(int bookOrdinal, const std::string& bookTitle, int chapter, int verse,
                  const std::string& text);
    bool setMetadata(const std::string& key, const std::string& value);
    bool finish(std::string& image);
    void close();

    const std::string& error() const { return m_error; }

private:
    bool execute(const char* sql);
    bool prepare(const char* sql, sqlite3_stmt** statement);
    bool step(sqlite3_stmt* statement);
    bool fail(const std::string& what);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insertBook = nullptr;
    sqlite3_stmt* m_insertVerse = nullptr;
    sqlite3_stmt* m_insertMetadata = nullptr;
    std::string m_error;
};
