// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/VerseArray.h"

#include "store/engines/SqliteMatching.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <limits>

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

} // namespace

std::shared_ptr<const VerseArray> VerseArray::load(sqlite3* db, const QByteArray& select,
                                                   const QByteArray& image, std::int64_t maxBytes)
{
    std::shared_ptr<VerseArray> verses(new VerseArray);
    // Mapped, the pages SQLite reads are the image's own bytes, not copies in its cache, which reading
    // every row would fill.
    if (!image.isEmpty()) {
        const QByteArray mmap = "PRAGMA mmap_size = " + QByteArray::number(qint64(image.size()));
        sqlite3_exec(db, mmap.constData(), nullptr, nullptr, nullptr);
    }
    try {
        if (!verses->read(db, select, std::size_t(image.size()), std::min(maxBytes, mostBytes)))
            return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return verses;
}

bool VerseArray::read(sqlite3* db, const QByteArray& select, std::size_t expectedBytes, std::int64_t maxBytes)
{
    Prepared prepared;
    if (sqlite3_prepare_v2(db, select.constData(), int(select.size()), &prepared.statement, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_stmt* const statement = prepared.statement;
    const bool utf8 = SqliteMatching::storesUtf8(db);
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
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
    if (!has(Layout::Text) || !has(Layout::Title))
        return false;

    // One pass. The block of bytes is reserved at what the file can hold (pages never written cost
    // no memory), so that it is not copied as it grows.
    m_bytes.reserve(std::min(expectedBytes, std::size_t(maxBytes)));
    QHash<QByteArray, std::uint32_t> titleIndex;
    const auto place = [&](std::string_view data) {
        const auto at = std::int64_t(m_bytes.size());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        return at;
    };
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++m_rows;
        for (int c = 0; c < columns; ++c) {
            Column& column = m_columns[std::size_t(c)];
            const FieldValue::Type type = typeOf(sqlite3_column_type(statement, c));
            if (column.layout == Layout::Title) {
                if (type == FieldValue::Type::Null) {
                    m_titleOfRow.push_back(nullTitle);
                    continue;
                }
                if (type != FieldValue::Type::Text)
                    return false;
                // Titles repeat on every row of their book: each is held once.
                const std::string_view data = columnBytes(statement, c, type, utf8);
                const QByteArray key = QByteArray::fromRawData(data.data(), qsizetype(data.size()));
                auto found = titleIndex.constFind(key);
                if (found == titleIndex.constEnd()) {
                    // The key is a copy of its own: `key` refers to SQLite's buffer, which the next row
                    // overwrites.
                    found = titleIndex.insert(QByteArray(data.data(), qsizetype(data.size())),
                                              std::uint32_t(m_titleCells.size()));
                    m_titleCells.push_back(Cell{place(data), std::uint32_t(data.size()), type});
                }
                m_titleOfRow.push_back(*found);
                continue;
            }
            if (column.layout == Layout::Text && type != FieldValue::Type::Text &&
                type != FieldValue::Type::Null)
                return false;
            Cell cell{0, 0, type};
            if (type == FieldValue::Type::Integer) {
                cell.value = sqlite3_column_int64(statement, c);
            } else if (type == FieldValue::Type::Real) {
                cell.value = std::bit_cast<std::int64_t>(sqlite3_column_double(statement, c));
            } else if (type != FieldValue::Type::Null) {
                const std::string_view data = columnBytes(statement, c, type, utf8);
                cell.value = place(data);
                cell.length = std::uint32_t(data.size());
            }
            (column.layout == Layout::Text ? m_texts : column.cells).push_back(cell);
        }
        if (std::int64_t(m_bytes.size() + m_rows * std::size_t(columns) * sizeof(Cell)) > maxBytes)
            return false;
    }
    if (rc != SQLITE_DONE)
        return false;

    // A column of whole numbers that each fit in 32 bits is held as such.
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
    for (const Cell& title : m_titleCells)
        m_titles.push_back(bytesOf(title));
    return true;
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
