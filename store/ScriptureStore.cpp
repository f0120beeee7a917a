#include "store/ScriptureStore.h"

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/DatabaseFile.h"
#include "store/SqliteMatching.h"

#include <sqlite3.h>

namespace {

QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool prepares(sqlite3* db, const char* sql, QString* error)
{
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK && error)
        *error = lastError(db);
    sqlite3_finalize(statement);
    return rc == SQLITE_OK;
}

} // namespace

ScriptureStore::Connection::~Connection()
{
    sqlite3_close_v2(db);
}

ScriptureStore::ScriptureStore() = default;
ScriptureStore::~ScriptureStore() = default;

void ScriptureStore::Open(const QString& connectionText)
{
    if (State() != 0)
        throw Failure(QStringLiteral("Operation is not allowed when the object is open."));

    const ConnectionText::Parts parts = ConnectionText::parse(connectionText);
    if (parts.provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) != 0)
        throw Failure(QStringLiteral("Provider cannot be found: '%1'.").arg(parts.provider));
    if (!parts.password.isEmpty())
        throw Failure(QStringLiteral("The database carries no password; a password was given."));

    DatabaseFile::checkReadable(parts.dataSource);

    auto connection = std::make_shared<Connection>();
    const QByteArray path = parts.dataSource.toUtf8();
    if (sqlite3_open_v2(path.constData(), &connection->db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString error = connection->db ? lastError(connection->db) : QStringLiteral("out of memory");
        throw Failure(QStringLiteral("Cannot open '%1': %2").arg(parts.dataSource, error));
    }
    sqlite3_extended_result_codes(connection->db, 1);
    // Read the file through a memory map: a whole-table scan then copies no pages.
    sqlite3_exec(connection->db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    if (SqliteMatching::registerOn(connection->db) != SQLITE_OK)
        throw Failure(lastError(connection->db));

    QString error;
    if (!prepares(connection->db, "SELECT BookTitle, Chapter, Verse, TextData FROM BibleTable LIMIT 0",
                  &error) ||
        !prepares(connection->db, "SELECT * FROM qryBooktitles LIMIT 0", &error))
        throw Failure(QStringLiteral("%1 (in '%2')").arg(error, parts.dataSource));
    connection->tableHasRowid = prepares(connection->db, "SELECT rowid FROM BibleTable LIMIT 0", nullptr);

    connection->open = true;
    m_connection = std::move(connection);
}

int ScriptureStore::State() const
{
    return (m_connection && m_connection->open) ? 1 : 0;
}

void ScriptureStore::Close()
{
    if (State() == 0)
        throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
    m_connection->open = false;
    m_connection.reset();
}
