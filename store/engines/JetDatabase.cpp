// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetDatabase.h"

#include "common/Failure.h"
#include "store/JetReaderHost.h"
#include "store/engines/ChildProcess.h"
#include "store/engines/JetHeader.h"
#include "store/engines/JetQuery.h"
#include "store/engines/JetStream.h"
#include "store/engines/SqliteDatabase.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace JetDatabase {

namespace {

constexpr unsigned maxColumns = 256;

QString quoted(const QByteArray& identifier)
{
    return QLatin1Char('"') +
           QString::fromUtf8(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    void exec(const QString& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
            sqlite3_free(error);
            throw Failure(message);
        }
    }
};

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

struct Value {
    std::uint8_t tag = JetStream::NullValue;
    std::int64_t integer = 0;
    double real = 0;
    QByteArray text;
};
using Row = std::vector<Value>;

// The order to load BibleTable's rows in: by chapter and verse (nulls first, the file's order among
// equals), as the searches read them, when both are whole-number columns, so that the searches need no
// sort; otherwise the file's order. Sets `sorted` when it put them in that order.
std::vector<std::uint32_t> loadOrder(const QByteArray& table, const QList<QByteArray>& columns,
                                     const std::vector<JetStream::Kind>& kinds, const std::vector<Row>& rows,
                                     bool& sorted)
{
    std::vector<std::uint32_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = std::uint32_t(i);
    if (table.compare("BibleTable", Qt::CaseInsensitive) != 0)
        return order;
    int chapter = -1;
    int verse = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].compare("Chapter", Qt::CaseInsensitive) == 0 && kinds[c] == JetStream::Integer)
            chapter = c;
        if (columns[c].compare("Verse", Qt::CaseInsensitive) == 0 && kinds[c] == JetStream::Integer)
            verse = c;
    }
    if (chapter < 0 || verse < 0)
        return order;
    const auto key = [&](std::uint32_t i) {
        const Value& ch = rows[i][std::size_t(chapter)];
        const Value& vs = rows[i][std::size_t(verse)];
        return std::tuple(ch.tag != JetStream::NullValue, ch.integer, vs.tag != JetStream::NullValue,
                          vs.integer);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    sorted = true;
    return order;
}

// Loads the tables of the reader's stream into `db`, each in the order the file holds its rows
// (BibleTable by chapter and verse, see above); the texts are read in place from the stream. Returns whether
// BibleTable was put in that order.
bool load(Connection& connection, const QByteArray& stream)
{
    using namespace JetStream;
    Reader in(stream);
    bool versesInOrder = false;
    try {
        if (in.u8() != 'L' || in.u8() != 'Q' || in.u8() != 'J' || in.u8() != '1')
            throw Reader::Damaged();
        connection.exec(QStringLiteral("BEGIN"));
        std::set<QString> names;
        for (std::uint8_t mark = in.u8(); mark != 'Z'; mark = in.u8()) {
            if (mark != 'T')
                throw Reader::Damaged();
            const QByteArray name = in.text();
            const std::uint32_t columns = in.u32();
            if (columns == 0 || columns > maxColumns)
                throw Failure(
                    QStringLiteral("the table %1 has %2 columns").arg(QString::fromUtf8(name)).arg(columns));
            if (!names.insert(QString::fromUtf8(name).toLower()).second)
                throw Failure(QStringLiteral("it holds two tables named %1").arg(QString::fromUtf8(name)));
            QStringList definitions;
            QList<QByteArray> columnNames;
            std::vector<Kind> kinds;
            std::set<QString> seen;
            for (std::uint32_t c = 0; c < columns; ++c) {
                const QByteArray column = in.text();
                const std::uint8_t kind = in.u8();
                if (kind > Skipped)
                    throw Reader::Damaged();
                if (!seen.insert(QString::fromUtf8(column).toLower()).second)
                    throw Failure(QStringLiteral("the table %1 has two columns named %2")
                                      .arg(QString::fromUtf8(name), QString::fromUtf8(column)));
                static const char* const types[] = {" INTEGER", " REAL", " TEXT COLLATE UNICODE_NOCASE", ""};
                definitions << quoted(column) + QLatin1String(types[kind]);
                columnNames << column;
                kinds.push_back(Kind(kind));
            }
            std::vector<Row> rows;
            for (std::uint8_t mark = in.u8(); mark != 'E'; mark = in.u8()) {
                if (mark != 'R')
                    throw Reader::Damaged();
                Row row(columns);
                for (Value& value : row) {
                    value.tag = in.u8();
                    if (value.tag == IntegerValue)
                        value.integer = in.i64();
                    else if (value.tag == RealValue)
                        value.real = in.real();
                    else if (value.tag == TextValue)
                        value.text = in.textView(); // the stream outlives the load
                    else if (value.tag != NullValue)
                        throw Reader::Damaged();
                }
                rows.push_back(std::move(row));
            }
            const std::vector<std::uint32_t> order = loadOrder(name, columnNames, kinds, rows, versesInOrder);

            connection.exec(QStringLiteral("CREATE TABLE %1(%2)").arg(quoted(name), definitions.join(", ")));
            QStringList placeholders;
            for (std::uint32_t c = 1; c <= columns; ++c)
                placeholders << QStringLiteral("?%1").arg(c);
            Statement insert(
                connection.db,
                QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(quoted(name), placeholders.join(", ")));
            for (const std::uint32_t r : order) {
                const Row& row = rows[r];
                for (int c = 1; c <= int(columns); ++c) {
                    const Value& value = row[std::size_t(c - 1)];
                    if (value.tag == IntegerValue)
                        sqlite3_bind_int64(insert.handle, c, value.integer);
                    else if (value.tag == RealValue)
                        sqlite3_bind_double(insert.handle, c, value.real);
                    else if (value.tag == TextValue)
                        sqlite3_bind_text(insert.handle, c, value.text.constData(), int(value.text.size()),
                                          SQLITE_STATIC);
                    else
                        sqlite3_bind_null(insert.handle, c);
                }
                if (sqlite3_step(insert.handle) != SQLITE_DONE)
                    throw Failure(QString::fromUtf8(sqlite3_errmsg(connection.db)));
                sqlite3_reset(insert.handle);
            }
        }
        if (!in.atEnd())
            throw Reader::Damaged();
        connection.exec(QStringLiteral("COMMIT"));
    } catch (const Reader::Damaged&) {
        throw Failure(QStringLiteral("the reader's answer is damaged"));
    }
    return versesInOrder;
}

struct QueryObject {
    qint64 id = 0;
    int flags = 0;
};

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
    return text ? QString::fromUtf8(text) : QString();
}

bool isTable(Connection& connection, const QString& name)
{
    Statement find(connection.db,
                   QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE"));
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(find.handle, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return sqlite3_step(find.handle) == SQLITE_ROW;
}

// Makes `name` a view that fails with `message` wherever it is read: a stored query the store cannot
// rebuild or run fails the statement that uses it, never the open, as a missing object does.
void failingView(Connection& connection, const QString& name, const QString& message)
{
    connection.exec(
        QStringLiteral("CREATE VIEW %1 AS SELECT jet_fail('%2') AS Expr1000")
            .arg(quoted(name.toUtf8()), QString(message).replace(QLatin1Char('\''), QStringLiteral("''"))));
}

// The SELECT that stands for the stored query `query`; first makes views of the stored queries it reads
// from. On failure (its parts cannot be read, a part cannot be rebuilt), throws Failure naming the part.
QString rebuiltSql(Connection& connection, const QueryObject& query, int depth);

// Makes the stored query `name` a view, and first the stored queries it reads from.
void rebuild(Connection& connection, const QString& name, const QueryObject& query, int depth)
{
    QString sql;
    try {
        sql = rebuiltSql(connection, query, depth);
    } catch (const Failure& failure) {
        if (!isTable(connection, name))
            failingView(
                connection, name,
                QStringLiteral("the stored query %1 cannot be rebuilt: %2").arg(name, failure.description()));
        return;
    }
    // Queries that read from each other in a ring: the inner call has made the view already.
    if (isTable(connection, name))
        return;
    try {
        connection.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoted(name.toUtf8()), sql));
    } catch (const Failure& failure) {
        failingView(connection, name,
                    QStringLiteral("the stored query %1 cannot run: %2").arg(name, failure.description()));
    }
}

QString rebuiltSql(Connection& connection, const QueryObject& query, int depth)
{
    if (depth > 8)
        throw Failure(QStringLiteral("it reads from queries nested too deep"));
    std::vector<JetQuery::Part> parts;
    try {
        Statement read(connection.db, QStringLiteral("SELECT Attribute, Expression, Flag, Name1, Name2 FROM "
                                                     "MSysQueries WHERE ObjectId = ?1 ORDER BY rowid"));
        sqlite3_bind_int64(read.handle, 1, query.id);
        while (sqlite3_step(read.handle) == SQLITE_ROW) {
            JetQuery::Part part;
            part.attribute = sqlite3_column_int(read.handle, 0);
            part.expression = textColumn(read.handle, 1);
            part.flag =
                sqlite3_column_type(read.handle, 2) == SQLITE_NULL ? -1 : sqlite3_column_int(read.handle, 2);
            part.name1 = textColumn(read.handle, 3);
            part.name2 = textColumn(read.handle, 4);
            parts.push_back(part);
        }
    } catch (const Failure& failure) {
        throw Failure(
            QStringLiteral("its parts cannot be read from MSysQueries: %1").arg(failure.description()));
    }
    for (const JetQuery::Part& part : parts) {
        if (part.attribute != 5 || isTable(connection, part.name1))
            continue;
        if (const auto source = storedQuery(connection, part.name1))
            rebuild(connection, part.name1, *source, depth + 1);
    }
    return JetQuery::toSql(parts, query.flags);
}

} // namespace

bool available()
{
    return true;
}

std::unique_ptr<StoreDatabase> fromImage(QByteArray image, const QString& path)
{
    JetHeader::check(image, path);
    QByteArray stream;
    try {
        ChildProcess::Answer answer = ChildProcess::run(JetReaderHost::executable(), image);
        // libmdb reads on past what it finds wrong, saying so: any such report fails the open.
        const QByteArray warnings = answer.errors.trimmed();
        if (!warnings.isEmpty())
            throw Failure(QStringLiteral("libmdb found it damaged: ") +
                          QString::fromUtf8(warnings.split('\n').front().trimmed()));
        stream = std::move(answer.output);
    } catch (const Failure& failure) {
        throw Failure(
            QStringLiteral("'%1' cannot be read as a Jet database: %2").arg(path, failure.description()));
    }
    image = QByteArray();

    bool presorted = false;
    auto connection = std::make_unique<Connection>();
    if (sqlite3_open_v2(":memory:", &connection->db, SqliteDatabase::connectionFlags(), nullptr) !=
            SQLITE_OK ||
        SqliteDatabase::setUpConnection(connection->db) != SQLITE_OK)
        throw Failure(QStringLiteral("Cannot open '%1': out of memory").arg(path));
    try {
        presorted = load(*connection, stream);
        stream = QByteArray();
        if (const auto query = storedQuery(*connection, QStringLiteral("qryBooktitles")))
            rebuild(*connection, QStringLiteral("qryBooktitles"), *query, 0);
        connection->exec(QStringLiteral("PRAGMA query_only = 1"));
    } catch (const Failure& failure) {
        throw Failure(
            QStringLiteral("'%1' cannot be read as a Jet database: %2").arg(path, failure.description()));
    }
    sqlite3* db = connection->db;
    connection->db = nullptr;
    return SqliteDatabase::fromConnection(db, path, presorted);
}

} // namespace JetDatabase
