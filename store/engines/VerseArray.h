// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/FieldValue.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Every row of the verse table, read once from an open connection in the order the verse searches give
// them (an internal header). A verse search then walks the rows in place (VerseCursor) instead of having
// SQLite decode each row and copy its columns out. A TextData that lies whole on one page of the file's
// image (found there by ImageRecords, byte for byte) is held as a reference to the image, which the
// array keeps alive; any other text or blob is copied once into the array's own block. Columns of
// whole numbers are held as such, titles once each. The array never changes after it is made; its
// values refer to its bytes (or the image's) in place. Beside the image it takes little more than its
// cells (about 1 MB for a whole Bible); without an image, the texts (4.1 MB) besides.
class VerseArray {
public:
    // What the array may take beside the image: many Bibles' worth (a whole Bible copied takes about
    // 5 MB). A larger verse table is left to SQLite, so that a huge file is not held twice.
    static constexpr std::int64_t defaultMaxBytes = std::int64_t(128) << 20;

    // On success, returns the rows `select` gives on `db` (every column of the verse table, in the
    // searches' order); `image`, when not empty, is the bytes `db` was deserialized from, which SQLite
    // is told to read in place from then on, and in which the array looks for the texts of BibleTable's
    // records. Returns null when the rows cannot be held this way, so that the caller keeps asking SQLite:
    // the statement does not run, a BookTitle or TextData is neither text nor null (its comparison
    // would follow SQLite's conversions), or the rows would take more than `maxBytes` beside the image.
    // Never throws.
    static std::shared_ptr<const VerseArray> load(sqlite3* db, const QByteArray& select,
                                                  const QByteArray& image,
                                                  std::int64_t maxBytes = defaultMaxBytes);

    std::size_t rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    const QByteArray& columnName(int column) const { return m_columns[std::size_t(column)].name; }

    // The value of `column` in `row`; a text refers to the array's bytes.
    FieldValue value(std::size_t row, int column) const;
    // Every value of `row`, into values[0] … values[columnCount() - 1].
    void readRow(std::size_t row, FieldValue* values) const;

    // TextData of `row`, and whether it is null.
    bool textIsNull(std::size_t row) const { return m_texts[row].type == FieldValue::Type::Null; }
    std::string_view text(std::size_t row) const { return bytesOf(m_texts[row]); }

    // The distinct BookTitle values, and the one of `row` as an index into them (nullTitle for null).
    static constexpr std::uint32_t nullTitle = 0xFFFFFFFFu;
    const std::vector<std::string_view>& titles() const { return m_titles; }
    std::uint32_t titleOf(std::size_t row) const { return m_titleOfRow[row]; }

    // How many texts and blobs refer to the image, and how many bytes the array copied: what the
    // texts cost beside the image.
    std::size_t valuesInImage() const { return m_inImage; }
    std::size_t copiedBytes() const { return m_bytes.size(); }

private:
    // A value: an integer, a real's bits, or where a text's or blob's bytes start in the image (inImage)
    // or in m_bytes.
    struct Cell {
        std::int64_t value;
        std::uint32_t length;
        FieldValue::Type type;
        bool inImage;
    };
    enum class Layout { Whole32, Cells, Text, Title };
    struct Column {
        QByteArray name;
        Layout layout = Layout::Whole32;
        std::vector<std::int32_t> whole; // Whole32: every value a whole number in 32 bits
        std::vector<Cell> cells;         // Cells: anything
    };
    class Reading;

    VerseArray() = default;
    bool read(sqlite3* db, const QByteArray& select, std::int64_t maxBytes);
    bool takeColumns(sqlite3_stmt* statement);
    void packWholeNumbers();
    std::string_view bytesOf(const Cell& cell) const
    {
        return std::string_view((cell.inImage ? m_image.constData() : m_bytes.data()) + cell.value,
                                cell.length);
    }
    FieldValue valueOf(const Cell& cell) const;

    QByteArray m_image; // kept alive for the values that refer to it
    std::vector<Column> m_columns;
    std::vector<Cell> m_texts;
    std::vector<char> m_bytes;
    std::vector<Cell> m_titleCells;
    std::vector<std::string_view> m_titles; // made once m_bytes holds every byte
    std::vector<std::uint32_t> m_titleOfRow;
    std::size_t m_rows = 0;
    std::size_t m_inImage = 0;
};
