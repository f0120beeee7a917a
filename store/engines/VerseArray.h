#pragma once

#include "store/engines/EngineAccess.h"

#include "store/FieldValue.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct sqlite3;

// Every row of the verse table, read once from an open connection in the order the verse searches give
// them, and held as one block of bytes and one array of cells (an internal header). A verse search then
// walks the rows in place (VerseCursor) instead of having SQLite decode each row and copy its columns
// out. The array never changes after it is made; its values refer to its bytes in place.
class VerseArray {
public:
    // On success, returns the rows `select` gives on `db` (every column of the verse table, in the
    // searches' order). Returns null when the rows cannot be held this way, so that the caller keeps
    // asking SQLite: the statement does not run, a BookTitle or TextData is neither text nor null (its
    // comparison would follow SQLite's conversions), or the rows take more than 4 GB. Never throws.
    static std::shared_ptr<const VerseArray> load(sqlite3* db, const QByteArray& select);

    std::size_t rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columnNames.size()); }
    const QByteArray& columnName(int column) const { return m_columnNames[std::size_t(column)]; }

    // The value of `column` in `row`; a text refers to the array's bytes.
    FieldValue value(std::size_t row, int column) const;

    // TextData of `row`, and whether it is null.
    bool textIsNull(std::size_t row) const
    {
        return cellAt(row, m_textColumn).type == FieldValue::Type::Null;
    }
    std::string_view text(std::size_t row) const { return bytesOf(cellAt(row, m_textColumn)); }

    // The distinct BookTitle values, and the one of `row` as an index into them (nullTitle for null).
    static constexpr std::uint32_t nullTitle = 0xFFFFFFFFu;
    const std::vector<std::string_view>& titles() const { return m_titles; }
    std::uint32_t titleOf(std::size_t row) const { return m_titleOfRow[row]; }

private:
    struct Cell {
        std::int64_t value; // an integer, a real's bits, or the offset of a text's or blob's bytes
        std::uint32_t length;
        FieldValue::Type type;
    };

    VerseArray() = default;
    bool read(sqlite3* db, const QByteArray& select);
    const Cell& cellAt(std::size_t row, int column) const
    {
        return m_cells[row * m_columnNames.size() + std::size_t(column)];
    }
    std::string_view bytesOf(const Cell& cell) const
    {
        return std::string_view(m_bytes.data() + cell.value, cell.length);
    }

    std::vector<QByteArray> m_columnNames;
    std::vector<Cell> m_cells;
    std::vector<char> m_bytes;
    std::vector<std::string_view> m_titles; // made once m_bytes holds every byte
    std::vector<std::uint32_t> m_titleOfRow;
    std::size_t m_rows = 0;
    int m_textColumn = -1;
    int m_titleColumn = -1;
};
