#pragma once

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
// Use: open() a new, empty file; addBook() before the verses of that book;
// addVerse(); setMetadata(); finish(). Everything is written in one transaction, so a
// database that was not finished holds no tables. Every call returns false on failure
// and error() then tells why.
class BibleDatabase {
public:
    BibleDatabase() = default;
    ~BibleDatabase();
    BibleDatabase(const BibleDatabase&) = delete;
    BibleDatabase& operator=(const BibleDatabase&) = delete;

    bool open(const std::string& path);
    bool addBook(int ordinal, const std::string& title);
    bool addVerse(int bookOrdinal, const std::string& bookTitle, int chapter, int verse,
                  const std::string& text);
    bool setMetadata(const std::string& key, const std::string& value);
    bool finish();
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
