// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetReader.h"

#include "store/engines/JetStream.h"

#include <QList>

#include <mdbtools.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace JetReader {

namespace {

constexpr std::size_t bindSize = 1 << 18; // the longest value read; a verse takes well under 10 kB

JetStream::Kind kindOf(int type)
{
    switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return JetStream::Integer;
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return JetStream::Real;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_DATETIME:
    case MDB_MONEY:
    case MDB_NUMERIC:
        return JetStream::Text;
    default:
        return JetStream::Skipped;
    }
}

bool wanted(MdbCatalogEntry* entry)
{
    if (entry->object_type != MDB_TABLE)
        return false;
    return mdb_is_user_table(entry) || std::strcmp(entry->object_name, "MSysObjects") == 0 ||
           std::strcmp(entry->object_name, "MSysQueries") == 0;
}

class Output {
public:
    explicit Output(const std::function<bool(const char*, qint64)>& write) : m_write(write) {}
    QByteArray buffer;
    // Everything goes at the end, so that a failure half-way sends its description alone.
    bool flush() { return m_write(buffer.constData(), buffer.size()); }

private:
    const std::function<bool(const char*, qint64)>& m_write;
};

bool writeTable(MdbHandle* mdb, MdbCatalogEntry* entry, Output& out, QByteArray& error)
{
    MdbTableDef* table = mdb_read_table(entry);
    if (!table) {
        error = QByteArray("the table ") + entry->object_name + " cannot be read";
        return false;
    }
    // A damaged table definition can leave libmdb without columns, or with fewer than it counts.
    if (!mdb_read_columns(table) || !table->columns || table->num_cols == 0 ||
        table->num_cols > MDB_MAX_COLS || table->columns->len < table->num_cols) {
        error = QByteArray("the columns of the table ") + entry->object_name + " cannot be read";
        mdb_free_tabledef(table);
        return false;
    }
    mdb_rewind_table(table);
    const unsigned int columns = table->num_cols;
    std::vector<std::vector<char>> values(columns, std::vector<char>(bindSize + 1));
    std::vector<int> lengths(columns, 0);
    std::vector<JetStream::Kind> kinds(columns);

    out.buffer.append('T');
    JetStream::putText(out.buffer, entry->object_name, std::strlen(entry->object_name));
    JetStream::putU32(out.buffer, columns);
    for (unsigned int i = 0; i < columns; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        kinds[i] = kindOf(column->col_type);
        JetStream::putText(out.buffer, column->name, std::strlen(column->name));
        out.buffer.append(char(kinds[i]));
        mdb_bind_column(table, int(i) + 1, values[i].data(), &lengths[i]);
    }
    std::vector<MdbField> fields(MDB_MAX_COLS);
    std::vector<unsigned char> isNull(columns);
    while (mdb_fetch_row(table)) {
        // A bound value of length 0 is an empty text or a null: the row's null mask tells which.
        std::fill(isNull.begin(), isNull.end(), 0);
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) == 0) {
            const int n = mdb_crack_row(table, start, size, fields.data());
            for (int f = 0; f < n && f < MDB_MAX_COLS; ++f) {
                if (fields[f].colnum >= 0 && unsigned(fields[f].colnum) < columns)
                    isNull[fields[f].colnum] = fields[f].is_null;
            }
        }
        out.buffer.append('R');
        for (unsigned int i = 0; i < columns; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            const int length = std::max(0, std::min(lengths[i], int(bindSize)));
            const char* text = values[i].data();
            const bool null = kinds[i] == JetStream::Skipped ||
                              (length == 0 && (column->col_type != MDB_BOOL && isNull[i]));
            if (null) {
                out.buffer.append(char(JetStream::NullValue));
            } else if (kinds[i] == JetStream::Integer) {
                out.buffer.append(char(JetStream::IntegerValue));
                JetStream::putI64(out.buffer,
                                  std::strtoll(std::string(text, std::size_t(length)).c_str(), nullptr, 10));
            } else if (kinds[i] == JetStream::Real) {
                const double v = std::strtod(std::string(text, std::size_t(length)).c_str(), nullptr);
                std::int64_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                out.buffer.append(char(JetStream::RealValue));
                JetStream::putI64(out.buffer, bits);
            } else {
                out.buffer.append(char(JetStream::TextValue));
                JetStream::putText(out.buffer, text, std::size_t(length));
            }
        }
    }
    out.buffer.append('E');
    mdb_free_tabledef(table);
    return true;
}

} // namespace

int readTables(const QByteArray& image, const std::function<bool(const char*, qint64)>& write)
{
    // libmdb reports what it finds wrong (a page past the end of the file, a page of the wrong kind) on
    // stderr and reads on; the parent reads those reports.
    Output out(write);
    QByteArray error;
    MdbHandle* mdb =
        mdb_open_buffer(const_cast<char*>(image.constData()), std::size_t(image.size()), MDB_NOFLAGS);
    if (!mdb) {
        const QByteArray message = "libmdb cannot read it as a Jet database";
        write(message.constData(), message.size());
        return 1;
    }
    mdb_set_bind_size(mdb, bindSize);
    out.buffer.append(JetStream::magic, 4);
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog) {
        error = "its catalog (MSysObjects) cannot be read";
    } else {
        for (unsigned int i = 0; i < catalog->len && error.isEmpty(); ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
            if (entry && wanted(entry))
                writeTable(mdb, entry, out, error);
        }
    }
    mdb_close(mdb);
    if (!error.isEmpty()) {
        write(error.constData(), error.size());
        return 1;
    }
    out.buffer.append('Z');
    return out.flush() ? 0 : 1;
}

} // namespace JetReader
