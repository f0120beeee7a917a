#include "store/engines/VerseArray.h"

#include <QHash>

#include <sqlite3.h>

#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t mostBytes = std::numeric_limits<std::uint32_t>::max();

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

// The bytes of a text or blob column as SQLite holds them (a text in UTF-8 whatever the file's encoding).
std::string_view columnBytes(sqlite3_stmt* statement, int column, FieldValue::Type type)
{
    const void* data = type == FieldValue::Type::Text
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

std::shared_ptr<const VerseArray> VerseArray::load(sqlite3* db, const QByteArray& select)
{
    std::shared_ptr<VerseArray> verses(new VerseArray);
    try {
        if (!verses->read(db, select))
            return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return verses;
}

bool VerseArray::read(sqlite3* db, const QByteArray& select)
{
    Prepared prepared;
    if (sqlite3_prepare_v2(db, select.constData(), int(select.size()), &prepared.statement, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_stmt* const statement = prepared.statement;
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
        m_columnNames.emplace_back(sqlite3_column_name(statement, c));
        if (qstricmp(m_columnNames.back().constData(), "TextData") == 0)
            m_textColumn = c;
        if (qstricmp(m_columnNames.back().constData(), "BookTitle") == 0)
            m_titleColumn = c;
    }
    if (m_textColumn < 0 || m_titleColumn < 0)
        return false;

    // A first pass for the sizes, so that the block is allocated once at its size: growing it would
    // hold two copies for a moment.
    std::size_t rows = 0;
    std::size_t bytes = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            const int type = sqlite3_column_type(statement, c);
            if ((c == m_textColumn || c == m_titleColumn) && type != SQLITE_TEXT && type != SQLITE_NULL)
                return false;
            if (c != m_titleColumn && (type == SQLITE_TEXT || type == SQLITE_BLOB))
                bytes += columnBytes(statement, c, typeOf(type)).size();
        }
        if (bytes > mostBytes)
            return false;
    }
    if (rc != SQLITE_DONE || sqlite3_reset(statement) != SQLITE_OK)
        return false;

    m_cells.reserve(rows * std::size_t(columns));
    m_titleOfRow.reserve(rows);
    m_bytes.reserve(bytes + 4096);
    QHash<QByteArray, std::uint32_t> titleIndex;
    std::vector<Cell> titleCells;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::uint32_t titleOfRow = nullTitle;
        for (int c = 0; c < columns; ++c) {
            const FieldValue::Type type = typeOf(sqlite3_column_type(statement, c));
            Cell cell{0, 0, type};
            if (type == FieldValue::Type::Integer) {
                cell.value = sqlite3_column_int64(statement, c);
            } else if (type == FieldValue::Type::Real) {
                cell.value = std::bit_cast<std::int64_t>(sqlite3_column_double(statement, c));
            } else if (type != FieldValue::Type::Null) {
                const std::string_view data = columnBytes(statement, c, type);
                if (c == m_titleColumn) {
                    // Titles repeat on every row of their book: each is held once.
                    const QByteArray key = QByteArray::fromRawData(data.data(), qsizetype(data.size()));
                    auto found = titleIndex.constFind(key);
                    if (found == titleIndex.constEnd()) {
                        found = titleIndex.insert(QByteArray(key), std::uint32_t(titleCells.size()));
                        titleCells.push_back(
                            Cell{std::int64_t(m_bytes.size()), std::uint32_t(data.size()), type});
                        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
                    }
                    cell = titleCells[*found];
                    titleOfRow = *found;
                } else {
                    cell.value = std::int64_t(m_bytes.size());
                    cell.length = std::uint32_t(data.size());
                    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
                }
            }
            m_cells.push_back(cell);
        }
        m_titleOfRow.push_back(titleOfRow);
        ++m_rows;
        if (m_rows > rows || m_bytes.size() > mostBytes)
            return false; // the table changed between the passes: cannot happen on a read-only image
    }
    if (rc != SQLITE_DONE || m_rows != rows)
        return false;

    for (const Cell& title : titleCells)
        m_titles.push_back(bytesOf(title));
    return true;
}

FieldValue VerseArray::value(std::size_t row, int column) const
{
    const Cell& cell = cellAt(row, column);
    switch (cell.type) {
    case FieldValue::Type::Null:
        break;
    case FieldValue::Type::Integer:
        return FieldValue::integer(cell.value);
    case FieldValue::Type::Real:
        return FieldValue::real(std::bit_cast<double>(cell.value));
    case FieldValue::Type::Text:
        return FieldValue::textView(m_bytes.data() + cell.value, qsizetype(cell.length));
    case FieldValue::Type::Blob:
        return FieldValue::blobView(m_bytes.data() + cell.value, qsizetype(cell.length));
    }
    return FieldValue::null();
}
