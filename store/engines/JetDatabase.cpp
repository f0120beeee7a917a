// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetDatabase.h"

#include "common/Failure.h"
#include "store/JetReaderHost.h"
#include "store/engines/ChildProcess.h"
#include "store/engines/DatabaseFile.h"
#include "store/engines/JetHeader.h"
#include "store/engines/JetQuery.h"
#include "store/engines/JetStream.h"
#include "store/engines/SqliteDatabase.h"
#include "store/engines/VerseArray.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringList>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace JetDatabase {

namespace {

// The column count comes from the child's stream, so it is checked against this before a row or a
// statement is sized by it.
constexpr unsigned maxColumns = 256;

// Makes a name an SQL identifier, doubling the quotes within it: a"b becomes "a""b". Names cannot
// be bound as parameters, so they enter the statements this way.
QString quoted(const QByteArray& identifier)
{
    return QLatin1Char('"') +
           QString::fromUtf8(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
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

// Where each row of a table starts in the reader's stream, and for BibleTable the key it is put in
// order by: the answer is held once, with a few bytes per row beside it, never as a record per value.
struct TableRows {
    std::vector<std::uint32_t> starts;
    std::vector<std::uint64_t> keys; // one per row when the rows are put in order
};

// The columns of BibleTable that its rows are put in order by, when they are whole-number columns.
std::pair<int, int> orderColumns(const QByteArray& table, const QList<QByteArray>& columns,
                                 const std::vector<JetStream::Kind>& kinds)
{
    if (table.compare("BibleTable", Qt::CaseInsensitive) != 0)
        return {-1, -1};
    int chapter = -1;
    int verse = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].compare("Chapter", Qt::CaseInsensitive) == 0 &&
            kinds[std::size_t(c)] == JetStream::Integer)
            chapter = c;
        if (columns[c].compare("Verse", Qt::CaseInsensitive) == 0 &&
            kinds[std::size_t(c)] == JetStream::Integer)
            verse = c;
    }
    return chapter < 0 || verse < 0 ? std::pair(-1, -1) : std::pair(chapter, verse);
}

// A null first, then the values in order; false for a value outside 32 bits, which keeps the
// file's order.
bool keyPart(std::uint8_t tag, std::int64_t value, std::uint64_t& part)
{
    if (tag == JetStream::NullValue) {
        part = 0;
        return true;
    }
    if (value <= std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    part = std::uint64_t(value - std::numeric_limits<std::int32_t>::min());
    return true;
}

// Reads the rows of one table up to its 'E', noting where each starts and, when `order` names two
// columns, its key; clears the keys when one cannot be made.
TableRows indexRows(JetStream::Reader& in, std::uint32_t columns, std::pair<int, int> order)
{
    using namespace JetStream;
    TableRows rows;
    bool keyed = order.first >= 0;
    for (std::uint8_t mark = in.u8(); mark != 'E'; mark = in.u8()) {
        if (mark != 'R')
            throw Reader::Damaged();
        if (in.position() > std::numeric_limits<std::uint32_t>::max())
            throw Failure(QStringLiteral("the reader's answer is too large"));
        rows.starts.push_back(std::uint32_t(in.position()));
        std::uint64_t chapter = 0;
        std::uint64_t verse = 0;
        for (std::uint32_t c = 0; c < columns; ++c) {
            if (keyed && (int(c) == order.first || int(c) == order.second)) {
                const std::uint8_t tag = in.u8();
                if (tag != NullValue && tag != IntegerValue)
                    throw Reader::Damaged();
                std::uint64_t& part = int(c) == order.first ? chapter : verse;
                keyed = keyPart(tag, tag == IntegerValue ? in.i64() : 0, part);
            } else {
                in.skipValue();
            }
        }
        if (keyed)
            rows.keys.push_back(chapter << 32 | verse);
    }
    if (!keyed)
        rows.keys = {};
    return rows;
}

// Puts the rows in order by their keys (the file's order among equals) and drops the keys; sets
// `sorted` when it did.
void putInOrder(TableRows& rows, bool& sorted)
{
    if (rows.keys.size() != rows.starts.size())
        return;
    std::vector<std::uint32_t> order(rows.starts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = std::uint32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return rows.keys[a] < rows.keys[b]; });
    rows.keys = {};
    for (std::uint32_t& i : order)
        i = rows.starts[i];
    rows.starts = std::move(order);
    sorted = true;
}

// Binds the row that starts at `start` to `insert` and steps it; the texts are read in place from the
// stream, which outlives the statement's step.
void insertRow(Connection& connection, sqlite3_stmt* insert, JetStream::Reader& in, std::uint32_t start,
               std::uint32_t columns)
{
    using namespace JetStream;
    in.seek(start);
    for (int c = 1; c <= int(columns); ++c) {
        const std::uint8_t tag = in.u8();
        if (tag == IntegerValue) {
            sqlite3_bind_int64(insert, c, in.i64());
        } else if (tag == RealValue) {
            sqlite3_bind_double(insert, c, in.real());
        } else if (tag == TextValue) {
            const QByteArray text = in.textView();
            sqlite3_bind_text(insert, c, text.constData(), int(text.size()), SQLITE_STATIC);
        } else if (tag == NullValue) {
            sqlite3_bind_null(insert, c);
        } else {
            throw Reader::Damaged();
        }
    }
    if (sqlite3_step(insert) != SQLITE_DONE)
        throw Failure(QString::fromUtf8(sqlite3_errmsg(connection.db)));
    sqlite3_reset(insert);
}

// A connection to an in-memory database that a second connection, on another thread, can fill.
int sharedFlags()
{
    return (SqliteDatabase::connectionFlags() & ~SQLITE_OPEN_NOMUTEX) | SQLITE_OPEN_FULLMUTEX |
           SQLITE_OPEN_URI | SQLITE_OPEN_SHAREDCACHE;
}

// Whether BibleTable can be filled on a thread of its own, while the book list is read.
bool canFillLater()
{
    return sqlite3_threadsafe() != 0 && sqlite3_compileoption_used("OMIT_SHARED_CACHE") == 0;
}

// BibleTable's rows in the reader's stream, put into the database after the rest (fillVerses).
struct VerseRows {
    QByteArray table;
    std::uint32_t columns = 0;
    TableRows rows;
};

// Loads the tables of the reader's stream into `db`, each in the order the file holds its rows
// (BibleTable by chapter and verse, nulls first, when both are whole-number columns, so that the
// searches need no sort). Returns whether BibleTable was (or will be) put in that order. With
// `later`, BibleTable is made but left empty, its rows noted there for fillVerses.
bool load(Connection& connection, const QByteArray& stream, std::optional<VerseRows>* later = nullptr)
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
            TableRows rows = indexRows(in, columns, orderColumns(name, columnNames, kinds));
            const std::size_t end = in.position();
            connection.exec(QStringLiteral("CREATE TABLE %1(%2)").arg(quoted(name), definitions.join(", ")));
            if (later && name.compare("BibleTable", Qt::CaseInsensitive) == 0) {
                versesInOrder = versesInOrder || rows.keys.size() == rows.starts.size();
                *later = VerseRows{name, columns, std::move(rows)};
                continue;
            }
            putInOrder(rows, versesInOrder);

            QStringList placeholders;
            for (std::uint32_t c = 1; c <= columns; ++c)
                placeholders << QStringLiteral("?%1").arg(c);
            Statement insert(
                connection.db,
                QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(quoted(name), placeholders.join(", ")));
            for (const std::uint32_t start : rows.starts)
                insertRow(connection, insert.handle, in, start, columns);
            in.seek(end);
        }
        if (!in.atEnd())
            throw Reader::Damaged();
        connection.exec(QStringLiteral("COMMIT"));
    } catch (const Reader::Damaged&) {
        throw Failure(QStringLiteral("the reader's answer is damaged"));
    }
    return versesInOrder;
}

std::function<void()>& verseFillHold()
{
    static std::function<void()> hold;
    return hold;
}

// Puts BibleTable's rows, noted by load, into the database `name` (a shared in-memory one) over a
// connection of its own, then lets the stream go and reads the verse array from it with `select`
// (none when it is empty).
std::shared_ptr<const VerseArray> fillVerses(const QByteArray& name, QByteArray& stream, VerseRows verses,
                                             const QByteArray& select)
{
    Connection connection;
    if (sqlite3_open_v2(name.constData(), &connection.db, sharedFlags(), nullptr) != SQLITE_OK ||
        SqliteDatabase::setUpConnection(connection.db) != SQLITE_OK)
        throw Failure(QStringLiteral("out of memory"));
    try {
        JetStream::Reader in(stream);
        bool sorted = false;
        putInOrder(verses.rows, sorted);
        QStringList placeholders;
        for (std::uint32_t c = 1; c <= verses.columns; ++c)
            placeholders << QStringLiteral("?%1").arg(c);
        connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (const std::function<void()> hold = verseFillHold())
            hold();
        Statement insert(
            connection.db,
            QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(quoted(verses.table), placeholders.join(", ")));
        for (const std::uint32_t start : verses.rows.starts)
            insertRow(connection, insert.handle, in, start, verses.columns);
        connection.exec(QStringLiteral("COMMIT"));
    } catch (const JetStream::Reader::Damaged&) {
        throw Failure(QStringLiteral("the reader's answer is damaged"));
    }
    stream = QByteArray(); // the rows are the database's now
    verses = VerseRows();
    return select.isEmpty() ? nullptr : VerseArray::load(connection.db, select, QByteArray());
}

// Whether the book list reads BibleTable, through the stored queries it reads or not: then it waits
// for the table to be filled.
bool bookListReadsVerses(sqlite3* db)
{
    bool reads = false;
    const auto note = [](void* reads, int action, const char* table, const char*, const char*, const char*) {
        if (action == SQLITE_READ && table &&
            QByteArray(table).compare("BibleTable", Qt::CaseInsensitive) == 0)
            *static_cast<bool*>(reads) = true;
        return SQLITE_OK;
    };
    sqlite3_set_authorizer(db, note, &reads);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select * from qryBooktitles", -1, &statement, nullptr);
    sqlite3_finalize(statement);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    return reads;
}

struct QueryObject {
    qint64 id = 0;
    int flags = 0;
};

// Takes the first match. Without an MSysObjects table, or without the columns named here,
// preparing the statement throws, and the answer is no query instead of an error.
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

// Views count too, since sqlite_schema lists them as well: this is how rebuild() recognises a
// query that already has its view.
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

// The stored queries being rebuilt, each reading from the next: the query rebuilt now is the last.
using Readers = std::vector<QString>;

// A stored query read from another that could not be rebuilt: the reader fails with its reason.
struct SourceFailed {
    QString reason;
};

// The SELECT that stands for the stored query `query`, the last of `readers`; first makes views of the
// stored queries it reads from. On failure (its parts cannot be read, a part cannot be rebuilt, it
// reads from itself through other queries), throws Failure naming the part; a query it reads from that
// fails throws SourceFailed.
QString rebuiltSql(Connection& connection, const QueryObject& query, Readers& readers);

// Makes the stored query `name` a view, and first the stored queries it reads from (`readers` are
// the queries that read it, in turn). Returns nothing on success; otherwise `name` is a view that
// fails with the reason wherever it is read, and returns the reason.
std::optional<QString> rebuild(Connection& connection, const QString& name, const QueryObject& query,
                               Readers& readers)
{
    if (isTable(connection, name))
        return std::nullopt; // a table of the same name: it is read, not the query
    QString sql;
    readers.push_back(name);
    try {
        sql = rebuiltSql(connection, query, readers);
        readers.pop_back();
    } catch (const SourceFailed& failed) {
        readers.pop_back();
        failingView(connection, name, failed.reason);
        return failed.reason;
    } catch (const Failure& failure) {
        readers.pop_back();
        const QString reason =
            QStringLiteral("the stored query %1 cannot be rebuilt: %2").arg(name, failure.description());
        failingView(connection, name, reason);
        return reason;
    }
    try {
        connection.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoted(name.toUtf8()), sql));
    } catch (const Failure& failure) {
        const QString reason =
            QStringLiteral("the stored query %1 cannot run: %2").arg(name, failure.description());
        failingView(connection, name, reason);
        return reason;
    }
    return std::nullopt;
}

QString rebuiltSql(Connection& connection, const QueryObject& query, Readers& readers)
{
    if (readers.size() > 9)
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
        const auto source = storedQuery(connection, part.name1);
        if (!source)
            continue;
        // Jet refuses a query that reads from itself, through other queries or not: the ring, from
        // this query round to it again.
        const auto ring = std::find_if(readers.begin(), readers.end(), [&](const QString& reader) {
            return reader.compare(part.name1, Qt::CaseInsensitive) == 0;
        });
        if (ring != readers.end()) {
            QStringList names{readers.back()};
            for (auto r = ring; r + 1 != readers.end(); ++r)
                names << *r;
            names << readers.back();
            throw Failure(QStringLiteral("it reads from itself (%1)").arg(names.join(QStringLiteral(", "))));
        }
        if (const auto failed = rebuild(connection, part.name1, *source, readers))
            throw SourceFailed{*failed};
    }
    return JetQuery::toSql(parts, query.flags);
}

// What the reader answered on a file read ahead of its open, and what tells whether the open reads
// the same bytes: the bytes given to the reader on Windows; elsewhere, where the reader reads the file
// itself, the file's identity and its last change (a write to the file changes its ctime).
struct ReadAnswer {
#ifdef _WIN32
    QByteArray image;
#else
    struct stat identity {};
#endif
    std::optional<ChildProcess::Answer> answer; // none when it is not a Jet file
};

#ifndef _WIN32
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}
#endif

struct ReadAheadState {
    std::mutex mutex;
    QString path;
    std::future<ReadAnswer> answer;
    std::thread thread;
    ~ReadAheadState() { drop(); }
    // Waits for the thread that is reading, if any (the lock held).
    void drop()
    {
        if (thread.joinable())
            thread.join();
        answer = {};
        path.clear();
    }
};

ReadAheadState& readAheadState()
{
    static ReadAheadState state;
    return state;
}

ChildProcess::Limits readerLimits(qint64 bytes)
{
    ChildProcess::Limits limits;
    limits.timeoutMs = readerTimeoutMs(bytes);
    return limits;
}

// Whether `head`, the first bytes of a file of `size`, begins a Jet file that fromImage reads.
bool jetHead(const QByteArray& head, const QString& path)
{
    if (head.size() < 19 || head.mid(4, 15) != "Standard Jet DB")
        return false;
    try {
        JetHeader::check(head, path);
    } catch (const Failure&) {
        return false; // the open reports it
    }
    return true;
}

// Reads `path` ahead of its open, when it is a Jet file.
ReadAnswer readFileAhead(const QString& path)
{
    ReadAnswer read;
    constexpr qint64 headBytes = 8192; // two pages of a Jet 4 file, what JetHeader looks at
#ifdef _WIN32
    try {
        read.image = DatabaseFile::read(path);
    } catch (const Failure&) {
        return read; // the open reports it
    }
    if (jetHead(read.image.left(headBytes), path))
        read.answer =
            ChildProcess::run(JetReaderHost::executable(), read.image, readerLimits(read.image.size()));
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return read;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    if (fstat(fd, &read.identity) != 0 || !S_ISREG(read.identity.st_mode))
        return read;
    QByteArray head(qsizetype(std::min<qint64>(read.identity.st_size, headBytes)), Qt::Uninitialized);
    if (pread(fd, head.data(), std::size_t(head.size()), 0) != head.size() || !jetHead(head, path))
        return read;
    read.answer = ChildProcess::runOnFile(JetReaderHost::executable(), fd, qint64(read.identity.st_size),
                                          readerLimits(qint64(read.identity.st_size)));
#endif
    return read;
}

// The answer read ahead for `path`, when it was read from the same bytes as `image`: the reader's
// failure, if it failed, is thrown here.
std::optional<ChildProcess::Answer> readAheadFor(const QString& path, const QByteArray& image)
{
    ReadAheadState& state = readAheadState();
    std::future<ReadAnswer> pending;
    {
        const std::lock_guard lock(state.mutex);
        if (!state.answer.valid() || state.path != path)
            return std::nullopt;
        pending = std::move(state.answer);
    }
    ReadAnswer read = pending.get(); // throws the reader's failure
    {
        const std::lock_guard lock(state.mutex);
        state.drop();
    }
    if (!read.answer)
        return std::nullopt;
        // A file changed since it was read ahead is read again.
#ifdef _WIN32
    if (read.image != image)
        return std::nullopt;
#else
    struct stat now {};
    if (stat(QFile::encodeName(path).constData(), &now) != 0 || !sameFile(now, read.identity) ||
        now.st_size != image.size())
        return std::nullopt;
#endif
    return std::move(read.answer);
}

} // namespace

void holdVerseFill(std::function<void()> hold)
{
    verseFillHold() = std::move(hold);
}

void readAhead(const QString& path)
{
    ReadAheadState& state = readAheadState();
    const std::lock_guard lock(state.mutex);
    state.drop();
    std::packaged_task<ReadAnswer()> task([path] { return readFileAhead(path); });
    try {
        state.answer = task.get_future();
        state.thread = std::thread(std::move(task));
        state.path = path;
    } catch (const std::system_error&) {
        state.answer = {}; // no thread to spare: the open reads it
    }
}

bool available()
{
    return true;
}

int readerTimeoutMs(qint64 bytes)
{
    const qint64 seconds = 3 + std::max<qint64>(bytes, 0) / (qint64(4) << 20);
    return int(std::min<qint64>(seconds, 30) * 1000);
}

std::unique_ptr<StoreDatabase> fromImage(QByteArray image, const QString& path)
{
    JetHeader::check(image, path);
    QByteArray stream;
    try {
        std::optional<ChildProcess::Answer> early = readAheadFor(path, image);
        ChildProcess::Answer answer =
            early ? std::move(*early)
                  : ChildProcess::run(JetReaderHost::executable(), image, readerLimits(image.size()));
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
    // BibleTable is filled on a thread of its own while the program goes on starting (the book list
    // needs only the catalogue, the stored queries and the tables they name): over a second
    // connection to the same in-memory database, since a connection is never used by two threads.
    std::optional<VerseRows> later;
    const bool fillLater = canFillLater();
    static std::atomic<unsigned> opened{0};
    const QByteArray name =
        "file:lumenquill-jet-" + QByteArray::number(++opened) + "?mode=memory&cache=shared";
    auto connection = std::make_unique<Connection>();
    if (sqlite3_open_v2(fillLater ? name.constData() : ":memory:", &connection->db,
                        fillLater ? sharedFlags() : SqliteDatabase::connectionFlags(),
                        nullptr) != SQLITE_OK ||
        SqliteDatabase::setUpConnection(connection->db) != SQLITE_OK)
        throw Failure(QStringLiteral("Cannot open '%1': out of memory").arg(path));
    bool booksReadVerses = false;
    try {
        presorted = load(*connection, stream, fillLater ? &later : nullptr);
        if (!later)
            stream = QByteArray();
        if (const auto query = storedQuery(*connection, QStringLiteral("qryBooktitles"))) {
            Readers readers;
            rebuild(*connection, QStringLiteral("qryBooktitles"), *query, readers);
        }
        connection->exec(QStringLiteral("PRAGMA query_only = 1"));
        booksReadVerses = later && bookListReadsVerses(connection->db);
    } catch (const Failure& failure) {
        throw Failure(
            QStringLiteral("'%1' cannot be read as a Jet database: %2").arg(path, failure.description()));
    }
    sqlite3* db = connection->db;
    connection->db = nullptr;
    if (!later)
        return SqliteDatabase::fromConnection(db, path, presorted);
    // The one copy of the answer, let go by the filling thread once the rows are in.
    auto fill = [name, answer = std::make_shared<QByteArray>(std::move(stream)),
                 verses = std::make_shared<VerseRows>(std::move(*later))](const QByteArray& select) {
        return fillVerses(name, *answer, std::move(*verses), select);
    };
    try {
        return SqliteDatabase::fromConnection(db, path, presorted, fill, booksReadVerses);
    } catch (const Failure& failure) {
        throw Failure(
            QStringLiteral("'%1' cannot be read as a Jet database: %2").arg(path, failure.description()));
    }
}

} // namespace JetDatabase
