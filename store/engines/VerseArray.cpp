// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/VerseArray.h"

#include "store/engines/ImageRecords.h"
#include "store/engines/SqliteMatching.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>

namespace {

// Offsets and lengths are 32-bit.
constexpr std::int64_t mostBytes = std::numeric_limits<std::uint32_t>::max();

FieldValue::Type typeOf(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return FieldValue::Type::Integer;
    case SQLITE_FLOAT:
        return FieldValue::Type::Real;
    case SQLITE_TEXT:
        return FieldValue::Type::Text;
    case SQLITE_BLOB:
        return FieldValue::Type::Blob;
    default:
        return FieldValue::Type::Null;
    }
}

// The bytes of a text or blob column as SQLite holds them. A text of a database stored as UTF-8 is
// read as its bytes, so that SQLite points at them where they lie instead of copying them to end them
// with a zero; otherwise as SQLite's UTF-8 form of it.
std::string_view columnBytes(sqlite3_stmt* statement, int column, FieldValue::Type type, bool storedAsUtf8)
{
    const void* data = type == FieldValue::Type::Text && !storedAsUtf8
                           ? static_cast<const void*>(sqlite3_column_text(statement, column))
                           : sqlite3_column_blob(statement, column);
    const auto length = std::size_t(sqlite3_column_bytes(statement, column));
    return data ? std::string_view(static_cast<const char*>(data), length) : std::string_view();
}

// A prepared statement finalized on every path.
struct Prepared {
    sqlite3_stmt* statement = nullptr;
    ~Prepared() { sqlite3_finalize(statement); }
};

// The first page of `table`'s b-tree in the main database; 0 for a view or a missing table.
std::uint32_t rootPageOf(sqlite3* db, const char* table)
{
    Prepared query;
    if (sqlite3_prepare_v2(db,
                           "SELECT rootpage FROM main.sqlite_schema WHERE type = 'table' AND name = ?1 "
                           "COLLATE NOCASE",
                           -1, &query.statement, nullptr) != SQLITE_OK)
        return 0;
    sqlite3_bind_text(query.statement, 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(query.statement) != SQLITE_ROW)
        return 0;
    const sqlite3_int64 root = sqlite3_column_int64(query.statement, 0);
    return root > 0 && root <= 0xFFFFFFFF ? std::uint32_t(root) : 0;
}

} // namespace

// One pass over the rows of the verse table's statement, each value put where it belongs.
class VerseArray::Reading {
public:
    // `records`, when not null, are the verse table's records in the image, in about the order of the
    // rows.
    Reading(VerseArray& verses, sqlite3_stmt* statement, bool storedAsUtf8, const ImageRecords* records)
        : m_verses(verses), m_statement(statement), m_storedAsUtf8(storedAsUtf8), m_records(records)
    {
    }

    // Takes the current row; false when a value cannot be held (see load).
    bool takeRow()
    {
        ++m_verses.m_rows;
        for (int c = 0, n = int(m_verses.m_columns.size()); c < n; ++c) {
            Column& column = m_verses.m_columns[std::size_t(c)];
            const FieldValue::Type type = typeOf(sqlite3_column_type(m_statement, c));
            if (column.layout == Layout::Title) {
                if (!takeTitle(c, type))
                    return false;
                continue;
            }
            if (column.layout == Layout::Text && type != FieldValue::Type::Text &&
                type != FieldValue::Type::Null)
                return false;
            if (column.layout == Layout::Text)
                m_verses.m_texts.push_back(type == FieldValue::Type::Text ? textCell(c) : cellOf(c, type));
            else
                column.cells.push_back(cellOf(c, type));
        }
        return true;
    }

private:
    // A title is held once, however many rows carry it; null is nullTitle. A title of another type
    // than text would compare with the book asked for by SQLite's conversions, not the title rule.
    bool takeTitle(int column, FieldValue::Type type)
    {
        if (type == FieldValue::Type::Null) {
            m_verses.m_titleOfRow.push_back(nullTitle);
            return true;
        }
        if (type != FieldValue::Type::Text)
            return false;
        const std::string_view data = columnBytes(m_statement, column, type, m_storedAsUtf8);
        const QByteArray key = QByteArray::fromRawData(data.data(), qsizetype(data.size()));
        auto found = m_titleIndex.constFind(key);
        if (found == m_titleIndex.constEnd()) {
            // The key is a copy of its own: `key` may refer to SQLite's buffer, which the next row
            // overwrites.
            found = m_titleIndex.insert(QByteArray(data.data(), qsizetype(data.size())),
                                        std::uint32_t(m_verses.m_titleCells.size()));
            m_verses.m_titleCells.push_back(placed(data, type));
        }
        m_verses.m_titleOfRow.push_back(*found);
        return true;
    }

    Cell cellOf(int column, FieldValue::Type type)
    {
        switch (type) {
        case FieldValue::Type::Null:
            break;
        case FieldValue::Type::Integer:
            return Cell{sqlite3_column_int64(m_statement, column), 0, type, false};
        case FieldValue::Type::Real:
            return Cell{std::bit_cast<std::int64_t>(sqlite3_column_double(m_statement, column)), 0, type,
                        false};
        case FieldValue::Type::Text:
        case FieldValue::Type::Blob:
            return placed(columnBytes(m_statement, column, type, m_storedAsUtf8), type);
        }
        return Cell{0, 0, type, false};
    }

    // A text found whole in the image, in the record of this row (a record or two further on when rows
    // lack one, as a row without text may), is referred to there; any other is copied.
    Cell textCell(int column)
    {
        const std::string_view data =
            columnBytes(m_statement, column, FieldValue::Type::Text, m_storedAsUtf8);
        if (m_records && m_storedAsUtf8 && !data.empty()) {
            constexpr std::size_t lookAhead = 4;
            for (std::size_t r = m_nextRecord; r < m_records->size() && r < m_nextRecord + lookAhead; ++r) {
                const std::size_t at = m_records->find(r, data);
                if (at == ImageRecords::npos)
                    continue;
                m_nextRecord = r + 1;
                ++m_verses.m_inImage;
                return Cell{std::int64_t(at), std::uint32_t(data.size()), FieldValue::Type::Text, true};
            }
        }
        return placed(data, FieldValue::Type::Text);
    }

    Cell placed(std::string_view data, FieldValue::Type type)
    {
        std::vector<char>& bytes = m_verses.m_bytes;
        const auto at = std::int64_t(bytes.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return Cell{at, std::uint32_t(data.size()), type, false};
    }

    VerseArray& m_verses;
    sqlite3_stmt* m_statement;
    bool m_storedAsUtf8;
    const ImageRecords* m_records;
    std::size_t m_nextRecord = 0;
    QHash<QByteArray, std::uint32_t> m_titleIndex;
};

std::shared_ptr<const VerseArray> VerseArray::load(sqlite3* db, const QByteArray& select,
                                                   const QByteArray& image, std::int64_t maxBytes)
{
    std::shared_ptr<VerseArray> verses(new VerseArray);
    // Mapped, the pages SQLite reads are the image's own bytes, not copies in its cache, which reading
    // every row would fill; and the values lying whole on a page are handed out where they lie.
    if (!image.isEmpty()) {
        const QByteArray mmap = "PRAGMA mmap_size = " + QByteArray::number(qint64(image.size()));
        sqlite3_exec(db, mmap.constData(), nullptr, nullptr, nullptr);
        verses->m_image = image;
    }
    try {
        if (!verses->read(db, select, std::min(maxBytes, mostBytes)))
            return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return verses;
}

bool VerseArray::read(sqlite3* db, const QByteArray& select, std::int64_t maxBytes)
{
    Prepared prepared;
    if (sqlite3_prepare_v2(db, select.constData(), int(select.size()), &prepared.statement, nullptr) !=
            SQLITE_OK ||
        !takeColumns(prepared.statement))
        return false;

    std::optional<ImageRecords> records;
    if (!m_image.isEmpty()) {
        if (const std::uint32_t root = rootPageOf(db, "BibleTable"))
            records.emplace(std::string_view(m_image.constData(), std::size_t(m_image.size())), root);
    }
    Reading reading(*this, prepared.statement, SqliteMatching::storesUtf8(db), records ? &*records : nullptr);
    const std::size_t cellsPerRow = m_columns.size() * sizeof(Cell);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(prepared.statement)) == SQLITE_ROW) {
        if (!reading.takeRow() || std::int64_t(m_bytes.size() + m_rows * cellsPerRow) > maxBytes)
            return false;
    }
    if (rc != SQLITE_DONE)
        return false;
    packWholeNumbers();
    for (const Cell& title : m_titleCells)
        m_titles.push_back(bytesOf(title));
    return true;
}

// The statement's columns, TextData and BookTitle among them (false when either is missing).
bool VerseArray::takeColumns(sqlite3_stmt* statement)
{
    for (int c = 0, n = sqlite3_column_count(statement); c < n; ++c) {
        Column column;
        column.name = QByteArray(sqlite3_column_name(statement, c));
        column.layout = Layout::Cells;
        if (qstricmp(column.name.constData(), "TextData") == 0)
            column.layout = Layout::Text;
        else if (qstricmp(column.name.constData(), "BookTitle") == 0)
            column.layout = Layout::Title;
        m_columns.push_back(std::move(column));
    }
    const auto has = [&](Layout layout) {
        return std::any_of(m_columns.begin(), m_columns.end(),
                           [&](const Column& c) { return c.layout == layout; });
    };
    return has(Layout::Text) && has(Layout::Title);
}

// A column of whole numbers that each fit in 32 bits is held as such.
void VerseArray::packWholeNumbers()
{
    for (Column& column : m_columns) {
        if (column.layout != Layout::Cells)
            continue;
        const bool whole = std::all_of(column.cells.begin(), column.cells.end(), [](const Cell& cell) {
            return cell.type == FieldValue::Type::Integer &&
                   cell.value >= std::numeric_limits<std::int32_t>::min() &&
                   cell.value <= std::numeric_limits<std::int32_t>::max();
        });
        if (!whole)
            continue;
        column.layout = Layout::Whole32;
        column.whole.reserve(column.cells.size());
        for (const Cell& cell : column.cells)
            column.whole.push_back(std::int32_t(cell.value));
        std::vector<Cell>().swap(column.cells);
    }
}

FieldValue VerseArray::valueOf(const Cell& cell) const
{
    switch (cell.type) {
    case FieldValue::Type::Null:
        break;
    case FieldValue::Type::Integer:
        return FieldValue::integer(cell.value);
    case FieldValue::Type::Real:
        return FieldValue::real(std::bit_cast<double>(cell.value));
    case FieldValue::Type::Text:
    case FieldValue::Type::Blob: {
        const std::string_view bytes = bytesOf(cell);
        return cell.type == FieldValue::Type::Text
                   ? FieldValue::textView(bytes.data(), qsizetype(bytes.size()))
                   : FieldValue::blobView(bytes.data(), qsizetype(bytes.size()));
    }
    }
    return FieldValue::null();
}

FieldValue VerseArray::value(std::size_t row, int column) const
{
    const Column& c = m_columns[std::size_t(column)];
    switch (c.layout) {
    case Layout::Whole32:
        return FieldValue::integer(c.whole[row]);
    case Layout::Cells:
        return valueOf(c.cells[row]);
    case Layout::Text:
        return valueOf(m_texts[row]);
    case Layout::Title:
        break;
    }
    const std::uint32_t title = m_titleOfRow[row];
    if (title == nullTitle)
        return FieldValue::null();
    return FieldValue::textView(m_titles[title].data(), qsizetype(m_titles[title].size()));
}

void VerseArray::readRow(std::size_t row, FieldValue* values) const
{
    for (int c = 0, n = columnCount(); c < n; ++c)
        values[c] = value(row, c);
}
