// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/SqliteDatabase.h"

#include "common/Failure.h"
#include "store/UnicodeText.h"
#include "store/engines/JetFunctions.h"
#include "store/engines/SqliteMatching.h"
#include "store/engines/VerseArray.h"
#include "store/engines/VerseCursor.h"
#include "store/engines/VerseLoader.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

namespace {

QString lastError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// How long the engine may work on the book-title list before it gives up: a view can sort rows that
// never end, and the list is read before the window appears. Time, not engine steps: an ordinary join
// over a whole Bible takes millions of steps and a fraction of a second. The RecordSet bounds the
// number of titles and their length.
constexpr qint64 titleListBudgetNs = qint64(4) * 1000 * 1000 * 1000;

class SqliteCursor : public StoreCursor {
public:
    SqliteCursor(sqlite3* db, sqlite3_stmt* statement, bool budgeted, bool storedAsUtf8)
        : m_db(db), m_statement(statement), m_budgeted(budgeted), m_storedAsUtf8(storedAsUtf8)
    {
    }
    ~SqliteCursor() override { sqlite3_finalize(m_statement); }

    void step()
    {
        if (m_budgeted) {
            m_clock.start();
            sqlite3_progress_handler(m_db, 1000, &SqliteCursor::onProgress, this);
        }
        const int rc = sqlite3_step(m_statement);
        if (m_budgeted) {
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
            m_spentNs += m_clock.nsecsElapsed();
        }
        if (rc == SQLITE_ROW) {
            m_end = false;
            return;
        }
        m_end = true;
        if (rc == SQLITE_DONE)
            return;
        if (rc == SQLITE_INTERRUPT && m_overBudget)
            throw Failure(QStringLiteral("qryBooktitles takes too long to give its rows; the book list "
                                         "gives up."));
        throw Failure(lastError(m_db));
    }

    bool atEnd() override { return m_end; }
    void moveNext() override
    {
        requireRow();
        step();
    }
    int columnCount() const override { return sqlite3_column_count(m_statement); }
    QByteArray columnName(int column) const override
    {
        return QByteArray(sqlite3_column_name(m_statement, column));
    }
    FieldValue value(int column) override
    {
        requireRow();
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
                copied(column, static_cast<const char*>(data), sqlite3_column_bytes(m_statement, column)));
        }
        default: {
            // A text stored as UTF-8 is taken as its bytes: asking for it as text would have SQLite copy
            // it once more to end it with a zero.
            const auto* text = m_storedAsUtf8
                                   ? static_cast<const char*>(sqlite3_column_blob(m_statement, column))
                                   : reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
            return FieldValue::text(copied(column, text, sqlite3_column_bytes(m_statement, column)));
        }
        }
    }
    void close() override
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_end = true;
    }

private:
    // The bytes of a column copied out. Each column keeps the block of its last copy: when the caller
    // has let that copy go, the next row's value is written into the same block, so a walk allocates
    // nothing per row.
    QByteArray copied(int column, const char* bytes, int length)
    {
        if (column >= int(m_copies.size()))
            m_copies.resize(std::size_t(column) + 1);
        QByteArray& copy = m_copies[std::size_t(column)];
        if (copy.isDetached() && copy.capacity() >= length) {
            copy.resize(length);
            if (length > 0)
                std::memcpy(copy.data(), bytes, std::size_t(length));
        } else {
            copy = QByteArray(bytes, length);
        }
        return copy;
    }

    void requireRow() const
    {
        if (m_end)
            throw Failure(QStringLiteral("There is no current row: the result is at its end."));
    }
    // Every 1,000 engine steps of the title list: the engine's time over all its steps so far.
    static int onProgress(void* self)
    {
        auto* cursor = static_cast<SqliteCursor*>(self);
        cursor->m_overBudget = cursor->m_spentNs + cursor->m_clock.nsecsElapsed() > titleListBudgetNs;
        return cursor->m_overBudget ? 1 : 0;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    bool m_budgeted;
    bool m_storedAsUtf8;
    bool m_end = true;
    QElapsedTimer m_clock;
    qint64 m_spentNs = 0;
    bool m_overBudget = false;
    std::vector<QByteArray> m_copies;
};

// How long a verse search waits for the verse array still being read before SQLite runs it instead:
// long enough for a small file's array, and short beside a frame, so that a search asked for as soon as
// the window shows holds it no longer than one on an array already read (8 ms here added that much to
// the first search's longest pause).
constexpr std::chrono::milliseconds versesPatience{2};

class Sqlite : public StoreDatabase {
public:
    Sqlite(sqlite3* db, const QString& path, bool versesInOrder)
        : m_db(db), m_path(path), m_versesInOrder(versesInOrder)
    {
    }
    ~Sqlite() override
    {
        m_loader.reset(); // a filling thread is done with the database before it is closed
        sqlite3_close_v2(m_db);
    }

    // The verse table is filled by `fill` (FillVerses) from inspect() on.
    void fillLater(SqliteDatabase::FillVerses fill, bool bookListReadsVerses)
    {
        m_fill = std::move(fill);
        m_bookListReadsVerses = bookListReadsVerses;
    }

    // The bytes a deserialized connection reads; freed only after the connection is closed.
    void keepImage(QByteArray image) { m_image = std::move(image); }

    void inspect()
    {
        if (SqliteDatabase::setUpConnection(m_db) != SQLITE_OK)
            throw Failure(lastError(m_db));
        m_hasRowid = prepares("SELECT rowid FROM BibleTable LIMIT 0");
        readBibleColumns();
        m_quotesAscii = readQuotesSetting();
        m_storedAsUtf8 = SqliteMatching::storesUtf8(m_db);
        startReadingVerses();
    }

    std::unique_ptr<StoreCursor> openCursor(const Statement& statement) override
    {
        if (m_filling && (statement.isVerseSearch() || m_bookListReadsVerses))
            versesHeld();
        if (!m_fillError.isEmpty())
            throw Failure(m_fillError);
        if (statement.isVerseSearch()) {
            if (const std::shared_ptr<const VerseArray> verses = versesHeld(versesPatience))
                return std::make_unique<VerseCursor>(verses, statement);
        }
        const QByteArray sql = sqlFor(statement);
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
            throw Failure(lastError(m_db));
        int index = 1;
        for (const QString& parameter : statement.parameters()) {
            // A text that cannot be encoded (an unpaired surrogate) equals no stored text: null never
            // matches.
            if (!UnicodeText::isValidUtf16(parameter)) {
                sqlite3_bind_null(prepared, index++);
                continue;
            }
            const QByteArray utf8 = parameter.toUtf8();
            sqlite3_bind_text(prepared, index++, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
        }
        auto cursor =
            std::make_unique<SqliteCursor>(m_db, prepared, !statement.isVerseSearch(), m_storedAsUtf8);
        cursor->step();
        return cursor;
    }

    bool quotesMadeAscii() const override { return m_quotesAscii; }
    void close() override {}
    void searchBySqlite()
    {
        versesHeld();
        m_verses.reset();
    }

    // The verse array, once it has been read, waited for at most `patience` (without a bound when none
    // is given); null when the searches are SQLite's, or while it is still being read.
    std::shared_ptr<const VerseArray> versesHeld(std::optional<std::chrono::milliseconds> patience = {})
    {
        if (m_loader) {
            // A table still being filled is waited for: SQLite would find it empty.
            std::optional<std::shared_ptr<const VerseArray>> verses =
                m_loader->take(m_filling ? std::nullopt : patience);
            if (!verses)
                return nullptr; // this search is SQLite's; a later one takes the array
            m_verses = std::move(*verses);
            if (m_filling && !m_loader->error().isEmpty())
                m_fillError =
                    QStringLiteral("BibleTable in '%1' cannot be read: %2").arg(m_path, m_loader->error());
            m_filling = false;
            m_loader.reset();
        }
        return m_verses;
    }

private:
    bool prepares(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        sqlite3_finalize(statement);
        return rc == SQLITE_OK;
    }

    // BibleTable's columns, and whether Chapter and Verse compare as numbers as stored: a column of
    // integer, real or numeric affinity holds a number for every numeric text written into it.
    void readBibleColumns()
    {
        sqlite3_stmt* info = nullptr;
        if (sqlite3_prepare_v2(m_db,
                               "SELECT name, type FROM pragma_table_xinfo('BibleTable') WHERE hidden <> 1",
                               -1, &info, nullptr) != SQLITE_OK)
            return;
        while (sqlite3_step(info) == SQLITE_ROW) {
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
            const QByteArray type =
                QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))).toUpper();
            const bool numeric =
                type.contains("INT") || (!type.contains("CHAR") && !type.contains("CLOB") &&
                                         !type.contains("TEXT") && !type.contains("BLOB") && !type.isEmpty());
            m_columns.push_back({name, numeric});
        }
        sqlite3_finalize(info);
    }

    // A column of text affinity (or none) orders "10" before "9": order it by its numeric value.
    QByteArray orderTerm(const char* column) const
    {
        for (const auto& c : m_columns) {
            if (c.name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0 && !c.numeric)
                return QByteArray("CAST(") + column + " AS NUMERIC)";
        }
        return column;
    }

    void requireColumns(std::initializer_list<const char*> names) const
    {
        if (m_columns.empty())
            return; // no such table: the statement says so
        for (const char* name : names) {
            bool found = false;
            for (const auto& c : m_columns)
                found = found || c.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            if (!found)
                throw Failure(QStringLiteral("no such column: %1 (BibleTable in '%2' has no column named %1)")
                                  .arg(QLatin1String(name), m_path));
        }
    }

    // The book-title list reads the stored query; a verse search's conditions are its WHERE clause, made
    // by the same code that walks them in place (VerseCursor), so the two cannot differ.
    QByteArray sqlFor(const Statement& statement) const
    {
        if (!statement.isVerseSearch())
            return "select * from qryBooktitles";
        return "SELECT * FROM BibleTable" + VerseCursor::sqlWhere(statement) + verseOrder();
    }

    // By chapter, then verse; rows sharing both keep the table's own order: by rowid where the table
    // has one, by its primary key otherwise (a clustered table scans in key order). Checks first that
    // the verse table has every column the searches read.
    QByteArray verseOrder() const
    {
        requireColumns({"BookTitle", "Chapter", "Verse", "TextData"});
        QByteArray order = " ORDER BY " + orderTerm("Chapter") + ", " + orderTerm("Verse");
        if (!m_hasRowid)
            return order;
        return m_versesInOrder ? QByteArray(" ORDER BY rowid") : order + ", rowid";
    }

    // The verse table read once in the searches' order, for them to walk in place (none when it cannot
    // be: SQLite then runs them, and reports what is missing). Begun at open: read at the first search,
    // it would hold that search's walk (and the window) for as long as reading every row takes. An
    // image is read on a thread of its own, over its own connection, while the program goes on
    // starting, and a search that comes before it is done is SQLite's (versesPatience); a
    // connection's own tables are read here, before the next statement uses it.
    void startReadingVerses()
    {
        QByteArray select;
        try {
            select = "SELECT * FROM BibleTable" + verseOrder();
        } catch (const Failure&) {
            if (!m_fill)
                return;
        }
        if (m_fill) {
            SqliteDatabase::FillVerses fill = std::move(m_fill);
            if (sqlite3_threadsafe() != 0) {
                try {
                    m_loader = std::make_unique<VerseLoader>([fill, select] { return fill(select); });
                    m_filling = true;
                    return;
                } catch (const std::system_error&) {
                    // no thread to spare: fill it now
                }
            }
            m_verses = fill(select);
            return;
        }
        if (!m_image.isEmpty() && sqlite3_threadsafe() != 0) {
            try {
                m_loader = std::make_unique<VerseLoader>(m_image, select);
                return;
            } catch (const std::system_error&) {
                // no thread to spare: read it now
            }
        }
        m_verses = VerseArray::load(m_db, select, m_image);
    }

    bool readQuotesSetting()
    {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT Value FROM Metadata WHERE Key = 'KeepQuotes'", -1, &query,
                               nullptr) != SQLITE_OK)
            return false;
        bool ascii = false;
        if (sqlite3_step(query) == SQLITE_ROW && sqlite3_column_type(query, 0) != SQLITE_NULL)
            ascii = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))).trimmed() == "0";
        sqlite3_finalize(query);
        return ascii;
    }

    struct Column {
        QString name;
        bool numeric;
    };

    sqlite3* m_db;
    QByteArray m_image;
    QString m_path;
    bool m_versesInOrder;
    bool m_hasRowid = true;
    bool m_quotesAscii = false;
    bool m_storedAsUtf8 = false;
    std::vector<Column> m_columns;
    std::shared_ptr<const VerseArray> m_verses;
    std::unique_ptr<VerseLoader> m_loader;
    SqliteDatabase::FillVerses m_fill;
    bool m_bookListReadsVerses = false;
    bool m_filling = false; // m_loader is filling the verse table
    QString m_fillError;
};

} // namespace

namespace SqliteDatabase {

void searchBySqlite(StoreDatabase& database)
{
    if (auto* sqlite = dynamic_cast<Sqlite*>(&database))
        sqlite->searchBySqlite();
}

std::shared_ptr<const VerseArray> versesInPlace(StoreDatabase& database)
{
    auto* sqlite = dynamic_cast<Sqlite*>(&database);
    return sqlite ? sqlite->versesHeld() : nullptr;
}

int connectionFlags()
{
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
}

int setUpConnection(sqlite3* db)
{
    sqlite3_extended_result_codes(db, 1);
    // A name in double quotes is a name, never a text: a misspelt column fails as "no such column"
    // instead of giving its own spelling as every row's value.
    int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = SqliteMatching::registerOn(db);
    if (rc == SQLITE_OK)
        rc = JetFunctions::registerOn(db);
    return rc;
}

std::unique_ptr<StoreDatabase> fromConnection(sqlite3* db, const QString& path, bool versesInOrder)
{
    auto database = std::make_unique<Sqlite>(db, path, versesInOrder);
    database->inspect();
    return database;
}

std::unique_ptr<StoreDatabase> fromConnection(sqlite3* db, const QString& path, bool versesInOrder,
                                              FillVerses fill, bool bookListReadsVerses)
{
    auto database = std::make_unique<Sqlite>(db, path, versesInOrder);
    database->fillLater(std::move(fill), bookListReadsVerses);
    database->inspect();
    return database;
}

std::unique_ptr<StoreDatabase> fromImage(QByteArray image, const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SqliteDatabase::connectionFlags(), nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw Failure(QStringLiteral("Cannot open '%1': out of memory").arg(path));
    }
    // A WAL-mode file says so in bytes 18 and 19; in memory there is no log beside it (its committed
    // frames are in the image already: WriteAheadLog), so read the image as a rollback-journal one.
    if (image.size() >= 20 && image.at(18) == 2 && image.at(19) == 2)
        image[18] = image[19] = 1;
    // SQLite reads the bytes where they are, without a copy; the database keeps them until its
    // connection is closed.
    const int rc = sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(image.data()),
                                       image.size(), image.size(), SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        const QString error = lastError(db);
        sqlite3_close(db);
        throw Failure(QStringLiteral("Cannot open '%1': %2").arg(path, error));
    }
    // Mapped, the pages SQLite reads are the image's own bytes, not copies in its cache.
    const QByteArray mmap = "PRAGMA mmap_size = " + QByteArray::number(qint64(image.size()));
    sqlite3_exec(db, mmap.constData(), nullptr, nullptr, nullptr);
    auto database = std::make_unique<Sqlite>(db, path, false);
    database->keepImage(std::move(image));
    database->inspect();
    // A file that is not a database at all shows here, at its first read.
    sqlite3_stmt* probe = nullptr;
    const int probed = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &probe, nullptr);
    const int stepped = probed == SQLITE_OK ? sqlite3_step(probe) : probed;
    sqlite3_finalize(probe);
    if (stepped != SQLITE_ROW)
        throw Failure(QStringLiteral("%1 (in '%2')").arg(lastError(db), path));
    return database;
}

} // namespace SqliteDatabase
