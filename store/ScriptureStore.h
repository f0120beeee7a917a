#pragma once

#include <QString>

#include <memory>

struct sqlite3;
class RecordSet;

// The one connection to the scripture database, held by the main window for its whole life.
// It opens the file that the connection text's Data Source names, read-only, and answers the fixed
// statements of Statement through RecordSet; any number of record sets may be open on it at once.
class ScriptureStore {
public:
    ScriptureStore();
    ~ScriptureStore();
    ScriptureStore(const ScriptureStore&) = delete;
    ScriptureStore& operator=(const ScriptureStore&) = delete;

    // Opens the database the connection text names. Throws Failure, with a description, when the store
    // is already open, the text names another provider or a password, the file is not a readable SQLite
    // database (a Jet file is named as one), or it lacks BibleTable (with BookTitle, Chapter, Verse,
    // TextData) or qryBooktitles. The store stays closed after a failure.
    void Open(const QString& connectionText);

    // 0 while closed, 1 while open.
    int State() const;

    // Closes the connection. Record sets still open on it become closed. Throws Failure when not open.
    void Close();

    struct Connection;

private:
    friend class RecordSet;
    std::shared_ptr<Connection> m_connection;
};

// Shared between the store and its record sets: the SQLite handle lives until the last of them lets
// go of it; `open` turns false when the store is closed.
struct ScriptureStore::Connection {
    sqlite3* db = nullptr;
    bool open = false;
    bool tableHasRowid = true;
    ~Connection();
};
