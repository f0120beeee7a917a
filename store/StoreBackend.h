// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/FieldValue.h"
#include "store/Statement.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The seam between ScriptureStore/RecordSet and the engine that reads a file. A backend opens a
// database; a database opens cursors, one per record set. Every operation reports failure by throwing
// Failure with a description. Tests put a backend of their own behind a store (FailingBackend in
// tests/support fails any chosen call) to reach every failure path of the procedures that read.

// The rows of one open statement, walked forward once.
class StoreCursor {
public:
    virtual ~StoreCursor() = default;

    // On success, returns true when there is no current row. On failure, throws.
    virtual bool atEnd() = 0;
    // On success, the next row is current (or the cursor is at its end after the last row). On
    // failure, throws, and the cursor is at its end. At the end, throws.
    virtual void moveNext() = 0;
    // The result's columns, fixed for the cursor's life; these never fail.
    virtual int columnCount() const = 0;
    virtual QByteArray columnName(int column) const = 0;
    // On success, returns the value of `column` (0 <= column < columnCount()) in the current row,
    // copied out. On failure, and at the end, throws.
    virtual FieldValue value(int column) = 0;
    // The whole current row at once, one value per column, valid until the next moveNext() or close():
    // what value() would give for each column, handed over in one call. Null when the cursor hands out
    // its values one at a time only (the default), and value() is asked then. At the end, throws as
    // value() does.
    virtual const FieldValue* currentRow() { return nullptr; }
    // Releases the statement. On failure, throws; the cursor is released all the same and no other
    // call follows.
    virtual void close() = 0;
};

// One open database file.
class StoreDatabase {
public:
    virtual ~StoreDatabase() = default;

    // On success, returns a cursor on the first row of `statement` (at its end when no row
    // qualifies). Several cursors may be open at once. On failure (a missing table or column, an
    // engine error), throws.
    virtual std::unique_ptr<StoreCursor> openCursor(const Statement& statement) = 0;
    // True when the file says its quotes and apostrophes were made ASCII (Metadata KeepQuotes = 0).
    virtual bool quotesMadeAscii() const = 0;
    // Closes the database; cursors still open stay usable until they are released. On failure,
    // throws; the database is closed all the same.
    virtual void close() = 0;
};

// Opens database files.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;

    // On success, returns the database in the file at `path`, opened read-only: the file is read
    // once, so a later change to it does not reach the database, and nothing is written anywhere.
    // On failure (a missing or unreadable file, one that is not a database this build reads), throws
    // with a description that names the file.
    virtual std::unique_ptr<StoreDatabase> open(const QString& path) = 0;

    // The backend every store uses unless told otherwise: SQLite 3 files and, when the build has
    // libmdb, Jet (Access 97–2003) files, chosen from the file's header.
    static std::shared_ptr<StoreBackend> standard();
};
