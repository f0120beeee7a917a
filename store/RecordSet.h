#pragma once

#include "store/FieldValue.h"
#include "store/ScriptureStore.h"
#include "store/Statement.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct sqlite3_stmt;
class RecordSet;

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

    RecordSet();
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // Throws Failure when already open, when the store is not open, for any cursor or lock type but
    // static (3) and read-only (1), and when SQLite rejects or fails the statement.
    void Open(const Statement& statement, ScriptureStore& store, int cursorType, int lockType);

    // True when there is no current row. (The name EOF itself is a macro of the C library.)
    bool Eof() const;
    // Throws Failure at the end of the result; when SQLite fails the step, throws with the result left
    // at its end.
    void MoveNext();

    // A column by its name (without regard to case) or by its position from 0. Throws Failure for a
    // column the result does not have.
    Field Fields(const char* name) const;
    Field Fields(int position) const;

    int State() const;
    void Close();

    // The column count of the open result.
    int columnCount() const { return static_cast<int>(m_columnNames.size()); }

private:
    friend class Field;
    void requireOpen() const;
    void step();
    FieldValue valueAt(int column) const;

    std::shared_ptr<ScriptureStore::Connection> m_connection;
    sqlite3_stmt* m_statement = nullptr;
    std::vector<QByteArray> m_columnNames;
    bool m_eof = true;
};
