// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/FieldValue.h"
#include "store/ScriptureStore.h"
#include "store/Statement.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class RecordSet;
class StoreCursor;

// One column of the current row; Value() reads it.
class Field {
public:
    FieldValue Value() const;

private:
    friend class RecordSet;
    Field(const RecordSet& owner, int column) : m_owner(owner), m_column(column) {}
    const RecordSet& m_owner;
    int m_column;
};

// A read-only, forward walk over one fixed statement on a ScriptureStore.
// Created closed; Open() positions it on the first row, or at its end when no row qualifies.
// Every operation on a closed record set (or one whose store has been closed) throws Failure.
class RecordSet {
public:
    static constexpr int adOpenStatic = 3;
    static constexpr int adLockReadOnly = 1;

    // The most the book-title list gives: more rows, or a longer title, fail the walk.
    static constexpr int maxBookTitles = 1000;
    static constexpr int maxBookTitleLength = 1000;

    RecordSet();
    virtual ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // Throws Failure when already open, when the store is not open, for any cursor or lock type but
    // static (3) and read-only (1), and when the database rejects or fails the statement (a missing
    // table or column among them).
    void Open(const Statement& statement, ScriptureStore& store, int cursorType, int lockType);

    // True when there is no current row. (The name EOF itself is a macro of the C library.) Throws
    // Failure when the database fails the test.
    bool Eof() const;
    // Throws Failure at the end of the result; when the database fails the step, throws with the result
    // left at its end. On the book-title list, a row past the first maxBookTitles fails the step.
    void MoveNext();

    // A column by its name (without regard to case) or by its position from 0. Throws Failure for a
    // column the result does not have. Value() throws when the database fails the read and, on the
    // book-title list, for a title longer than maxBookTitleLength characters.
    Field Fields(const char* name) const;
    Field Fields(int position) const;

    // 1 while open (on a store that is open), else 0. Virtual so that a test can make the query fail.
    virtual int State() const;
    // Closes the result. Throws Failure when it is not open, or when the database fails the close (the
    // result is closed all the same).
    void Close();

    // The column count of the open result.
    int columnCount() const { return static_cast<int>(m_columnNames.size()); }

private:
    friend class Field;
    bool isOpen() const;
    void requireOpen() const;
    FieldValue valueAt(int column) const;

    std::shared_ptr<ScriptureStore::Session> m_session;
    std::unique_ptr<StoreCursor> m_cursor;
    std::vector<QByteArray> m_columnNames;
    // The current row as the cursor hands it over (StoreCursor::currentRow), asked for at its first
    // value; null when the cursor gives its values one at a time.
    mutable const FieldValue* m_row = nullptr;
    mutable bool m_rowAsked = false;
};

inline FieldValue Field::Value() const
{
    return m_owner.valueAt(m_column);
}
