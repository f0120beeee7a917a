// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

#include <memory>

class RecordSet;
class StoreBackend;
class StoreDatabase;

// The one connection to the scripture database, held by the main window for its whole life.
// It opens the file that the connection text's Data Source names, read-only, and answers the fixed
// statements of Statement through RecordSet; any number of record sets may be open on it at once.
// The file is an SQLite 3 database or a Jet (Access) one; the backend reads it whole at Open, so the
// store never sees a later change to the file and never writes beside it. An SQLite file is handed to
// SQLite as an in-memory image; a Jet file's tables are loaded into an in-memory SQLite database and
// its qryBooktitles rebuilt there as a view (store/engines/JetDatabase.h), so both answer the same statements
// under the same matching rules.
class ScriptureStore {
public:
    // A store that opens its file through `backend` (the standard one when null).
    explicit ScriptureStore(std::shared_ptr<StoreBackend> backend = nullptr);
    ~ScriptureStore();
    ScriptureStore(const ScriptureStore&) = delete;
    ScriptureStore& operator=(const ScriptureStore&) = delete;

    // Opens the database the connection text names. Throws Failure, with a description, when the store
    // is already open, the text names another provider or a password, or the file is not a readable
    // database. A readable file that lacks qryBooktitles, BibleTable or one of its columns opens: the
    // statement that needs the missing object fails when it is opened. The store stays closed after a
    // failure.
    void Open(const QString& connectionText);

    // 0 while closed, 1 while open.
    int State() const;

    // Closes the connection. Record sets still open on it become closed. Throws Failure when not open,
    // or when the backend fails the close (the store is closed all the same).
    void Close();

    // True when the open database says its typographic quotes and apostrophes were made ASCII (its
    // Metadata table holds KeepQuotes = 0); false otherwise and while closed.
    bool quotesMadeAscii() const;

    // What the store and its record sets share: the database lives until the last of them lets go of
    // it; `open` turns false when the store is closed.
    struct Session;

private:
    friend class RecordSet;
    std::shared_ptr<StoreBackend> m_backend;
    std::shared_ptr<Session> m_session;
};
