/*
 * Turns the bytes of a Jet file into an in-memory SQLite database that the store can query. A
 * child process parses the file and answers with a tagged stream; load() creates and fills tables
 * from it, putVersesInOrder() rewrites the verse table sorted, and rebuild() turns the stored
 * query for book titles into a view. The steps share one Connection, which owns the SQLite handle
 * until fromImage() passes it on. The order matters: matching functions are registered before
 * loading, sorting comes before views exist, and writing is switched off last.
 */
#include "store/JetDatabase.h"

#include "common/Failure.h"
#include "store/ChildProcess.h"
#include "store/JetHeader.h"
#include "store/JetQuery.h"
#include "store/JetReader.h"
#include "store/JetStream.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteMatching.h"

#include <QStringList>

#include <iconv.h>
#include <sqlite3.h>

#include <memory>
#include <set>

namespace JetDatabase {

namespace {

// The column count comes from the stream, so it is bounded before any loop or SQL text is built
// from it.
constexpr unsigned maxColumns = 256;

// Makes a name from the file usable as an SQL identifier whatever it holds: a"b becomes "a""b".
QString quoted(const QByteArray& identifier)
{
    return QLatin1Char('"') +
           QString::fromUtf8(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Closes the handle on every exit, including a failed open, which can still leave a handle to
// close. A null handle is ignored, which is how fromImage() keeps a database alive after handing
// it over.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    void exec(const QString& sql)
    {
        char* error = nullptr;
        // SQLite allocates the error text, so it is copied into the message before being freed.
        // The SQL may hold several statements; the first failure stops the rest.
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
            sqlite3_free(error);
            throw Failure(message);
        }
    }
};

// A prepared statement finalized at the end of its scope. When preparing fails the constructor
// throws and the destructor does not run, but SQLite has then left the handle null, so nothing
// leaks.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &handle, nullptr) != SQLITE_OK)
            throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Statement() { sqlite3_finalize(handle); }
};

// Loads the tables of the reader's stream into `db`, each in the order the file holds its rows.
void load(Connection& connection, const QByteArray& stream)
{
    using namespace JetStream;
    // The stream is the mark LQJ1, then one block per table, then 'Z'. A block is 'T', name,
    // column count, a name and kind per column, then rows that each start with 'R', and 'E' at the
    // end.
    Reader in(stream);
    try {
        if (in.u8() != 'L' || in.u8() != 'Q' || in.u8() != 'J' || in.u8() != '1')
            throw Reader::Damaged();
        // One transaction spans all tables, so rows are not committed one by one. A failure leaves
        // it open, and closing the connection then discards it.
        connection.exec(QStringLiteral("BEGIN"));
        std::set<QString> names;
        for (std::uint8_t mark = in.u8(); mark != 'Z'; mark = in.u8()) {
            if (mark != 'T')
                throw Reader::Damaged();
            const QByteArray name = in.text();
            const std::uint32_t columns = in.u32();
            // Names are compared in lower case because SQLite ignores ASCII case in them: "Books"
            // and "books" would clash in CREATE TABLE, so the pair is reported as damage.
            if (columns == 0 || columns > maxColumns ||
                !names.insert(QString::fromUtf8(name).toLower()).second)
                throw Reader::Damaged();
            QStringList definitions;
            std::set<QString> columnNames;
            for (std::uint32_t c = 0; c < columns; ++c) {
                const QByteArray column = in.text();
                const std::uint8_t kind = in.u8();
                if (!columnNames.insert(QString::fromUtf8(column).toLower()).second)
                    throw Reader::Damaged();
                // Indexed by kind, so the check against Skipped must stay ahead of the lookup.
                // UNICODE_NOCASE is not one of SQLite's built-in collations; the connection needs
                // it registered before text is compared.
                static const char* const types[] = {" INTEGER", " REAL", " TEXT COLLATE UNICODE_NOCASE", ""};
                if (kind > Skipped)
                    throw Reader::Damaged();
                definitions << quoted(column) + QLatin1String(types[kind]);
            }
            connection.exec(QStringLiteral("CREATE TABLE %1(%2)").arg(quoted(name), definitions.join(", ")));
            QStringList placeholders;
            for (std::uint32_t c = 1; c <= columns; ++c)
                placeholders << QStringLiteral("?%1").arg(c);
            // Prepared once per table and reused for its rows; for two columns the text ends in
            // VALUES(?1, ?2).
            Statement insert(
                connection.db,
                QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(quoted(name), placeholders.join(", ")));
            for (std::uint8_t row = in.u8(); row != 'E'; row = in.u8()) {
                if (row != 'R')
                    throw Reader::Damaged();
                for (int c = 1; c <= int(columns); ++c) {
                    // Each value carries its own tag, so what is bound follows the value and not
                    // the declared kind of its column.
                    switch (in.u8()) {
                    case NullValue:
                        sqlite3_bind_null(insert.handle, c);
                        break;
                    case IntegerValue:
                        sqlite3_bind_int64(insert.handle, c, in.i64());
                        break;
                    case RealValue:
                        sqlite3_bind_double(insert.handle, c, in.real());
                        break;
                    case TextValue: {
                        const QByteArray text = in.text();
                        // SQLITE_TRANSIENT makes SQLite take a copy, needed because `text` is gone
                        // before the step below runs.
                        sqlite3_bind_text(insert.handle, c, text.constData(), int(text.size()),
                                          SQLITE_TRANSIENT);
                        break;
                    }
                    default:
                        throw Reader::Damaged();
                    }
                }
                if (sqlite3_step(insert.handle) != SQLITE_DONE)
                    throw Failure(QString::fromUtf8(sqlite3_errmsg(connection.db)));
                // Without the reset the next row could not be bound. Old bindings survive it, but
                // each row binds every column again.
                sqlite3_reset(insert.handle);
            }
        }
        // Bytes after 'Z' mean the stream was misread somewhere, so the load is refused before its
        // commit.
        if (!in.atEnd())
            throw Reader::Damaged();
        connection.exec(QStringLiteral("COMMIT"));
    } catch (const Reader::Damaged&) {
        throw Failure(QStringLiteral("the reader's answer is damaged"));
    }
}

struct QueryObject {
    qint64 id = 0;
    int flags = 0;
};

// Finds a stored query by name, ignoring case; an empty result means there is none.
std::optional<QueryObject> storedQuery(Connection& connection, const QString& name)
{
    try {
        Statement find(connection.db, QStringLiteral("SELECT Id, Flags FROM MSysObjects WHERE Type = 5 AND "
                                                     "Name = ?1 COLLATE UNICODE_NOCASE"));
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(find.handle, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(find.handle) != SQLITE_ROW)
            return std::nullopt;
        return QueryObject{sqlite3_column_int64(find.handle, 0), sqlite3_column_int(find.handle, 1)};
    } catch (const Failure&) {
        return std::nullopt; // no MSysObjects: no stored query
    }
}

QString textColumn(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // The column's bytes last only until the next step, hence the copy. SQL null becomes a null
    // QString.
    return text ? QString::fromUtf8(text) : QString();
}

// The type is not filtered, so views count too. That keeps rebuild() from creating a view twice
// when two queries read from the same one.
bool isTable(Connection& connection, const QString& name)
{
    Statement find(connection.db,
                   QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE"));
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(find.handle, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return sqlite3_step(find.handle) == SQLITE_ROW;
}

// Makes the stored query `name` a view, and first the stored queries it reads from.
void rebuild(Connection& connection, const QString& name, const QueryObject& query, int depth)
{
    // The first query has depth 0, so depth 9 fails. This also ends cycles: if A reads B and B
    // reads A, neither is a view yet when the other asks, and the calls would go on without end.
    if (depth > 8)
        throw Failure(QStringLiteral("the query %1 reads from queries nested too deep").arg(name));
    std::vector<JetQuery::Part> parts;
    {
        // load() inserts without naming rowids, so ordering by rowid returns the parts in stream
        // order. The inner block finalizes this statement before the schema changes.
        Statement read(connection.db, QStringLiteral("SELECT Attribute, Expression, Flag, Name1, Name2 FROM "
                                                     "MSysQueries WHERE ObjectId = ?1 ORDER BY rowid"));
        sqlite3_bind_int64(read.handle, 1, query.id);
        while (sqlite3_step(read.handle) == SQLITE_ROW) {
            JetQuery::Part part;
            part.attribute = sqlite3_column_int(read.handle, 0);
            part.expression = textColumn(read.handle, 1);
            // A null flag becomes -1 to stay distinct from a stored 0.
            part.flag =
                sqlite3_column_type(read.handle, 2) == SQLITE_NULL ? -1 : sqlite3_column_int(read.handle, 2);
            part.name1 = textColumn(read.handle, 3);
            part.name2 = textColumn(read.handle, 4);
            parts.push_back(part);
        }
    }
    // Sources must become views first. A name that is neither a table or view nor a stored query
    // is passed over here. Failures of nested queries arise outside the try below, so they keep
    // the inner query's name.
    for (const JetQuery::Part& part : parts) {
        if (part.attribute != 5 || isTable(connection, part.name1))
            continue;
        if (const auto source = storedQuery(connection, part.name1))
            rebuild(connection, part.name1, *source, depth + 1);
    }
    QString sql;
    try {
        sql = JetQuery::toSql(parts, query.flags);
        connection.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoted(name.toUtf8()), sql));
    } catch (const Failure& failure) {
        throw Failure(
            QStringLiteral("the stored query %1 cannot be rebuilt: %2").arg(name, failure.description()));
    }
}

// Stores BibleTable's rows by chapter and verse (the file's order among rows that share them), so
// that the searches read them in order without sorting: true when it did. Only whole-number Chapter
// and Verse columns are put in order so.
bool putVersesInOrder(Connection& connection)
{
    QString sql;
    {
        Statement definition(connection.db,
                             QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND "
                                            "name = 'BibleTable' COLLATE NOCASE"));
        if (sqlite3_step(definition.handle) != SQLITE_ROW)
            return false;
        sql = textColumn(definition.handle, 0);
    }
    // Both columns must be declared INTEGER, as load() does for whole numbers; text would sort
    // "10" before "2".
    int integers = 0;
    {
        Statement columns(connection.db,
                          QStringLiteral("SELECT count(*) FROM pragma_table_info('BibleTable') WHERE "
                                         "name IN ('Chapter', 'Verse') COLLATE NOCASE AND type = "
                                         "'INTEGER'"));
        if (sqlite3_step(columns.handle) == SQLITE_ROW)
            integers = sqlite3_column_int(columns.handle, 0);
    }
    if (integers != 2)
        return false;
    // Everything from the first parenthesis is the column list, so the new table keeps the types
    // and collations of the old one.
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    // Rows get ascending rowids as they are inserted, so a plain scan then yields chapter and
    // verse order; the old rowid settles ties. No view refers to the table yet, so it can be
    // dropped and replaced under its name.
    connection.exec(
        QStringLiteral("CREATE TABLE jet_sorted") + sql.mid(open) +
        QStringLiteral("; INSERT INTO jet_sorted SELECT * FROM BibleTable ORDER BY Chapter, Verse, rowid;"
                       "DROP TABLE BibleTable; ALTER TABLE jet_sorted RENAME TO BibleTable;"));
    return true;
}

// libmdb converts text with iconv; loading its converters here, before the fork, spares the child
// from loading code after it.
void loadTextConverters()
{
    // The static initializer runs once per process, even with several threads. A converter that
    // cannot be opened is passed over.
    static const bool loaded = [] {
        for (const char* from : {"UCS-2LE", "CP1252"}) {
            const iconv_t converter = iconv_open("UTF-8", from);
            if (converter != iconv_t(-1))
                iconv_close(converter);
        }
        return true;
    }();
    (void)loaded;
}

} // namespace

bool available()
{
    return true;
}

std::unique_ptr<StoreDatabase> fromImage(QByteArray image, const QString& path)
{
    // The header is checked first, so a file that fails here costs no child process.
    JetHeader::check(image, path);
    loadTextConverters();
    QByteArray stream;
    try {
        stream = ChildProcess::run([&](const std::function<bool(const char*, qint64)>& write) {
            return JetReader::readTables(image, write);
        });
    } catch (const Failure& failure) {
        throw Failure(
            QStringLiteral("'%1' cannot be read as a Jet database: %2").arg(path, failure.description()));
    }
    // The stream now carries all that is needed; letting go of the image before loading keeps both
    // from sitting in memory beside the new tables.
    image = QByteArray();

    bool presorted = false;
    auto connection = std::make_unique<Connection>();
    if (sqlite3_open_v2(":memory:", &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        SqliteMatching::registerOn(connection->db) != SQLITE_OK)
        throw Failure(QStringLiteral("Cannot open '%1': out of memory").arg(path));
    try {
        load(*connection, stream);
        stream = QByteArray();
        presorted = putVersesInOrder(*connection);
        if (const auto query = storedQuery(*connection, QStringLiteral("qryBooktitles")))
            rebuild(*connection, QStringLiteral("qryBooktitles"), *query, 0);
        // Has to follow the loading, sorting and view creation, since it makes later writes on
        // this connection fail.
        connection->exec(QStringLiteral("PRAGMA query_only = 1"));
    } catch (const Failure& failure) {
        throw Failure(
            QStringLiteral("'%1' cannot be read as a Jet database: %2").arg(path, failure.description()));
    }
    sqlite3* db = connection->db;
    // Cleared so that the destructor does not close the database that fromConnection() receives.
    connection->db = nullptr;
    return SqliteDatabase::fromConnection(db, path, presorted);
}

} // namespace JetDatabase
