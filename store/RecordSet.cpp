#include "store/RecordSet.h"

#include "common/Failure.h"

#include <sqlite3.h>

#include <cstring>

namespace {

[[noreturn]] void closedObject()
{
    throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
}

} // namespace

FieldValue Field::Value() const
{
    return m_owner.valueAt(m_column);
}

RecordSet::RecordSet() = default;

RecordSet::~RecordSet()
{
    sqlite3_finalize(m_statement);
}

void RecordSet::Open(const Statement& statement, ScriptureStore& store, int cursorType, int lockType)
{
    if (m_statement)
        throw Failure(QStringLiteral("Operation is not allowed when the object is open."));
    if (store.State() == 0)
        closedObject();
    if (cursorType != adOpenStatic || lockType != adLockReadOnly)
        throw Failure(QStringLiteral("Only a static, read-only result can be opened on this database."));

    auto connection = store.m_connection;
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connection->db, statement.sql(connection->tableHasRowid), -1, &prepared,
                           nullptr) != SQLITE_OK)
        throw Failure(QString::fromUtf8(sqlite3_errmsg(connection->db)));

    int index = 1;
    for (const QString& parameter : statement.parameters()) {
        const QByteArray utf8 = parameter.toUtf8();
        sqlite3_bind_text(prepared, index++, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
    }

    m_connection = std::move(connection);
    m_statement = prepared;
    m_columnNames.clear();
    for (int i = 0, n = sqlite3_column_count(prepared); i < n; ++i)
        m_columnNames.emplace_back(sqlite3_column_name(prepared, i));
    try {
        step();
    } catch (...) {
        Close();
        throw;
    }
}

void RecordSet::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        m_eof = false;
    } else if (rc == SQLITE_DONE) {
        m_eof = true;
    } else {
        m_eof = true;
        throw Failure(QString::fromUtf8(sqlite3_errmsg(m_connection->db)));
    }
}

void RecordSet::requireOpen() const
{
    if (State() == 0)
        closedObject();
}

bool RecordSet::Eof() const
{
    requireOpen();
    return m_eof;
}

void RecordSet::MoveNext()
{
    requireOpen();
    if (m_eof)
        throw Failure(QStringLiteral("There is no current row: the result is at its end."));
    step();
}

Field RecordSet::Fields(const char* name) const
{
    requireOpen();
    // Callers mostly spell the names as the schema does: try that before comparing without case.
    for (std::size_t i = 0; i < m_columnNames.size(); ++i) {
        if (std::strcmp(m_columnNames[i].constData(), name) == 0)
            return Field(*this, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < m_columnNames.size(); ++i) {
        if (qstricmp(m_columnNames[i].constData(), name) == 0)
            return Field(*this, static_cast<int>(i));
    }
    throw Failure(QStringLiteral("The result has no column named '%1'.").arg(QString::fromUtf8(name)));
}

Field RecordSet::Fields(int position) const
{
    requireOpen();
    if (position < 0 || position >= columnCount())
        throw Failure(QStringLiteral("The result has no column at position %1.").arg(position));
    return Field(*this, position);
}

FieldValue RecordSet::valueAt(int column) const
{
    requireOpen();
    if (m_eof)
        throw Failure(QStringLiteral("There is no current row: the result is at its end."));
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return FieldValue::null();
    case SQLITE_INTEGER:
        return FieldValue::integer(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return FieldValue::real(sqlite3_column_double(m_statement, column));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(m_statement, column);
        return FieldValue::blob(
            QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_statement, column)));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return FieldValue::text(QByteArray(text, sqlite3_column_bytes(m_statement, column)));
    }
    }
}

int RecordSet::State() const
{
    return (m_statement && m_connection && m_connection->open) ? 1 : 0;
}

void RecordSet::Close()
{
    if (!m_statement)
        closedObject();
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_connection.reset();
    m_eof = true;
}
