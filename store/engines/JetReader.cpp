// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetReader.h"

#include "store/engines/JetReaderText.h"
#include "store/engines/JetStream.h"

#include <mdbtools.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace JetReader {

namespace {

constexpr int offsetMask = 0x1fff;       // a row's offset on its page, without its flags
constexpr int deletedRow = 0x4000;       // the flag of a deleted row
constexpr unsigned maxRowsOnPage = 1000; // libmdb reads no row past this one

// Maps a libmdb column type to its form in the stream. Dates, money and numerics travel as text,
// so their decimals do not pass through a double. A type not listed becomes Skipped: the column is
// still announced, but its value is null in every row.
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

bool sameName(const char* a, const char* b)
{
    return QByteArray(a).toLower() == QByteArray(b).toLower();
}

MdbColumn* columnAt(MdbTableDef* table, unsigned int i)
{
    return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
}

// The pages of the file, read straight from its image where libmdb would read them unchanged (no
// page is obscured), so that a long value costs no copy of its page.
class Pages {
public:
    Pages(MdbHandle* mdb, const QByteArray& image)
        : m_mdb(mdb), m_base(reinterpret_cast<const unsigned char*>(image.constData())),
          m_size(int(mdb->fmt->pg_size)), m_count(image.size() / mdb->fmt->pg_size),
          m_direct(mdb->f->db_key == 0)
    {
    }

    qsizetype count() const { return m_count; }

    // The bytes of row `pgRow` (its page in the upper three bytes, its number in the lowest) of a
    // long-value page, valid until the next call; false when there is no such row.
    bool row(std::uint32_t pgRow, const unsigned char*& data, std::size_t& length) const
    {
        if (!m_direct) {
            void* buffer = nullptr;
            int start = 0;
            if (mdb_find_pg_row(m_mdb, int(pgRow), &buffer, &start, &length) != 0)
                return false;
            data = static_cast<const unsigned char*>(buffer) + start;
            return true;
        }
        const std::uint32_t page = pgRow >> 8;
        const unsigned int number = pgRow & 0xff;
        if (page >= std::uint64_t(m_count))
            return false;
        const unsigned char* p = m_base + qsizetype(page) * m_size;
        const int offsets = m_mdb->fmt->row_count_offset;
        const auto int16 = [p](int at) { return int(p[at]) | int(p[at + 1]) << 8; };
        const int start = int16(offsets + 2 + int(number) * 2) & offsetMask;
        const int next = number == 0 ? m_size : int16(offsets + int(number) * 2) & offsetMask;
        if (start >= m_size || start > next || next > m_size)
            return false;
        data = p + start;
        length = std::size_t(next - start);
        return true;
    }

private:
    MdbHandle* m_mdb;
    const unsigned char* m_base;
    int m_size;
    qsizetype m_count;
    bool m_direct;
};

std::uint32_t u32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The stored bytes of the memo value whose 12-byte head is at `head` (the field is `size` bytes), as
// libmdb reads them: kept in the row, on one long-value page, or in a chain of them. A chain is
// followed at most once around the file, so a chain that loops ends.
void memoBytes(const Pages& pages, const unsigned char* head, int size, std::string& scratch,
               const unsigned char*& data, std::size_t& length)
{
    data = nullptr;
    length = 0;
    if (size < MDB_MEMO_OVERHEAD)
        return;
    const std::uint32_t memoLength = u32(head);
    if (memoLength & 0x80000000u) {
        data = head + MDB_MEMO_OVERHEAD;
        length = std::size_t(size - MDB_MEMO_OVERHEAD);
    } else if (memoLength & 0x40000000u) {
        if (!pages.row(u32(head + 4), data, length))
            data = nullptr, length = 0;
    } else if ((memoLength & 0xff000000u) == 0) {
        scratch.clear();
        std::uint32_t pgRow = u32(head + 4);
        for (qsizetype hops = 0; pgRow != 0 && hops <= pages.count(); ++hops) {
            const unsigned char* part = nullptr;
            std::size_t partLength = 0;
            if (!pages.row(pgRow, part, partLength)) {
                scratch.clear();
                return;
            }
            if (partLength < 4 || scratch.size() + partLength - 4 > memoLength)
                break;
            scratch.append(reinterpret_cast<const char*>(part) + 4, partLength - 4);
            pgRow = u32(part);
        }
        if (scratch.size() < memoLength)
            std::fputs("Warning: incorrect memo length\n", stderr);
        data = reinterpret_cast<const unsigned char*>(scratch.data());
        length = scratch.size();
    } else {
        std::fprintf(stderr, "Unhandled memo field flags = %02x\n", memoLength >> 24);
    }
}

// A date as libmdb writes it in the C locale ("%x %X", which it uses for every date column), formatted
// here so that it reads the same where the C library's strftime refuses years before 1900 (Windows).
QByteArray dateText(MdbHandle* mdb, const MdbField& field)
{
    std::tm t{};
    mdb_date_to_tm(mdb_get_double(mdb->pg_buf, field.start), &t);
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday,
                  ((t.tm_year + 1900) % 100 + 100) % 100, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// libmdb's own text of a value of the kinds it formats (dates, money, numbers with a scale, reals).
QByteArray formatted(MdbHandle* mdb, MdbColumn* column, const MdbField& field)
{
    if (column->col_type == MDB_DATETIME)
        return dateText(mdb, field);
    char* text = column->col_type == MDB_NUMERIC
                     ? mdb_numeric_to_string(mdb, field.start, column->col_scale, column->col_prec)
                     : mdb_col_to_string(mdb, mdb->pg_buf, field.start, column->col_type, field.siz);
    QByteArray result(text ? text : "");
    g_free(text);
    return result;
}

struct Context {
    MdbHandle* mdb;
    Pages pages;
    QByteArray& out;
    std::string scratch;
};

void writeValue(Context& cx, MdbColumn* column, const MdbField& field)
{
    using namespace JetStream;
    QByteArray& out = cx.out;
    MdbHandle* mdb = cx.mdb;
    const int type = column->col_type;
    // A Boolean is kept in the null mask: a clear bit is False. True is -1, as Jet's queries compute
    // with it (a rebuilt query's True is -1 too).
    if (type == MDB_BOOL) {
        out.append(char(IntegerValue));
        putI64(out, field.is_null ? 0 : -1);
        return;
    }
    const Kind kind = kindOf(type);
    if (field.is_null || kind == Skipped) {
        out.append(char(NullValue));
        return;
    }
    if (kind == Integer) {
        std::int64_t v = 0;
        if (field.siz > 0) {
            if (type == MDB_BYTE)
                v = mdb_get_byte(mdb->pg_buf, field.start);
            else if (type == MDB_INT)
                v = std::int16_t(mdb_get_int16(mdb->pg_buf, field.start));
            else
                v = std::int32_t(mdb_get_int32(mdb->pg_buf, field.start));
        }
        out.append(char(IntegerValue));
        putI64(out, v);
        return;
    }
    if (kind == Real) {
        const double v =
            field.siz > 0 ? std::strtod(formatted(mdb, column, field).constData(), nullptr) : 0.0;
        std::int64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        out.append(char(RealValue));
        putI64(out, bits);
        return;
    }
    out.append(char(TextValue));
    if (type == MDB_TEXT || type == MDB_MEMO) {
        const unsigned char* data = static_cast<const unsigned char*>(field.value);
        std::size_t length = field.siz > 0 ? std::size_t(field.siz) : 0;
        if (type == MDB_MEMO)
            memoBytes(cx.pages, data, field.siz, cx.scratch, data, length);
        JetReaderText::putUtf8(out, mdb, data, length);
        return;
    }
    const QByteArray text = field.siz > 0 ? formatted(mdb, column, field) : QByteArray();
    putText(out, text.constData(), std::size_t(text.size()));
}

// Writes the table `entry` with the columns named in `only` (all when it is empty), its rows read
// straight from its data pages in the order libmdb's own walk gives them.
bool writeTable(Context& cx, MdbCatalogEntry* entry, const std::vector<const char*>& only, QByteArray& error)
{
    MdbHandle* mdb = cx.mdb;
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
    std::vector<unsigned int> columns;
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        bool wanted = only.empty();
        for (const char* name : only)
            wanted = wanted || sameName(columnAt(table, i)->name, name);
        if (wanted)
            columns.push_back(i);
    }
    QByteArray& out = cx.out;
    out.append('T');
    JetStream::putText(out, entry->object_name, std::strlen(entry->object_name));
    JetStream::putU32(out, std::uint32_t(columns.size()));
    for (const unsigned int i : columns) {
        MdbColumn* column = columnAt(table, i);
        JetStream::putText(out, column->name, std::strlen(column->name));
        out.append(char(kindOf(column->col_type)));
    }
    std::vector<MdbField> fields(table->num_cols);
    mdb_rewind_table(table);
    while (mdb_read_next_dpg(table)) {
        const unsigned int rows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        for (unsigned int r = 0; r < rows && r <= maxRowsOnPage; ++r) {
            int start = 0;
            std::size_t size = 0;
            if (mdb_find_row(mdb, int(r), &start, &size) != 0 || size == 0 || (start & deletedRow))
                continue;
            // The offset carries the row's flags in its upper bits: cracked with them, a row that was
            // moved reads as garbage.
            if (mdb_crack_row(table, start & offsetMask, size, fields.data()) < 0)
                continue;
            out.append('R');
            for (const unsigned int i : columns)
                writeValue(cx, columnAt(table, i), fields[i]);
        }
    }
    out.append('E');
    mdb_free_tabledef(table);
    return true;
}

struct QueryPart {
    std::int64_t objectId = -1;
    std::int64_t attribute = -1;
    QByteArray name1;
};

// The rows of the MSysQueries table written at `from` in `out`.
std::vector<QueryPart> queryParts(const QByteArray& out, qsizetype from)
{
    using namespace JetStream;
    std::vector<QueryPart> parts;
    Reader in(QByteArray::fromRawData(out.constData() + from, out.size() - from));
    in.u8();
    in.textView();
    const std::uint32_t columns = in.u32();
    int objectId = -1, attribute = -1, name1 = -1;
    for (std::uint32_t c = 0; c < columns; ++c) {
        const QByteArray name = in.textView().toLower();
        in.u8();
        objectId = name == "objectid" ? int(c) : objectId;
        attribute = name == "attribute" ? int(c) : attribute;
        name1 = name == "name1" ? int(c) : name1;
    }
    while (in.u8() == 'R') {
        QueryPart part;
        for (std::uint32_t c = 0; c < columns; ++c) {
            const std::uint8_t tag = in.u8();
            std::int64_t number = 0;
            QByteArray text;
            if (tag == IntegerValue || tag == RealValue)
                number = in.i64();
            else if (tag == TextValue)
                text = in.textView();
            if (int(c) == objectId && tag == IntegerValue)
                part.objectId = number & 0x00FFFFFF;
            if (int(c) == attribute && tag == IntegerValue)
                part.attribute = number;
            if (int(c) == name1)
                part.name1 = text;
        }
        parts.push_back(part);
    }
    return parts;
}

MdbCatalogEntry* findObject(GPtrArray* catalog, const char* name, int type)
{
    for (unsigned int i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry && entry->object_type == type && sameName(entry->object_name, name))
            return entry;
    }
    return nullptr;
}

// The tables that qryBooktitles reads from, through the stored queries it names in turn.
std::set<QByteArray> tablesOfTheBookList(GPtrArray* catalog, const std::vector<QueryPart>& parts)
{
    std::set<QByteArray> tables;
    std::set<QByteArray> seen;
    std::vector<QByteArray> queries{"qrybooktitles"};
    while (!queries.empty()) {
        const QByteArray name = queries.back();
        queries.pop_back();
        if (!seen.insert(name).second)
            continue;
        const MdbCatalogEntry* query = findObject(catalog, name.constData(), MDB_QUERY);
        if (!query)
            continue;
        for (const QueryPart& part : parts) {
            if (part.attribute != 5 || part.objectId != std::int64_t(query->table_pg))
                continue;
            const QByteArray source = part.name1.toLower();
            if (findObject(catalog, source.constData(), MDB_TABLE))
                tables.insert(source);
            else
                queries.push_back(source);
        }
    }
    return tables;
}

bool writeTables(Context& cx, GPtrArray* catalog, Tables which, QByteArray& error)
{
    const std::vector<const char*> objectColumns{"Id", "Name", "Type", "Flags"};
    const std::vector<const char*> queryColumns{"ObjectId", "Attribute", "Expression",
                                                "Flag",     "Name1",     "Name2"};
    const std::vector<const char*> every;
    if (which == Tables::All) {
        for (unsigned int i = 0; i < catalog->len; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
            if (entry && entry->object_type == MDB_TABLE &&
                (mdb_is_user_table(entry) || sameName(entry->object_name, "MSysObjects") ||
                 sameName(entry->object_name, "MSysQueries")) &&
                !writeTable(cx, entry, every, error))
                return false;
        }
        return true;
    }
    std::vector<QueryPart> parts;
    if (MdbCatalogEntry* objects = findObject(catalog, "MSysObjects", MDB_TABLE))
        if (!writeTable(cx, objects, objectColumns, error))
            return false;
    if (MdbCatalogEntry* queries = findObject(catalog, "MSysQueries", MDB_TABLE)) {
        const qsizetype from = cx.out.size();
        if (!writeTable(cx, queries, queryColumns, error))
            return false;
        parts = queryParts(cx.out, from);
    }
    std::set<QByteArray> tables = tablesOfTheBookList(catalog, parts);
    tables.insert("bibletable");
    tables.erase("msysobjects");
    tables.erase("msysqueries");
    for (unsigned int i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry && entry->object_type == MDB_TABLE &&
            tables.erase(QByteArray(entry->object_name).toLower()) && !writeTable(cx, entry, every, error))
            return false;
    }
    return true;
}

} // namespace

int readTables(const QByteArray& image, const std::function<bool(const char*, qint64)>& write, Tables which)
{
    // libmdb reports what it finds wrong (a page past the end of the file, a page of the wrong kind) on
    // stderr and reads on; the parent reads those reports.
    MdbHandle* mdb =
        mdb_open_buffer(const_cast<char*>(image.constData()), std::size_t(image.size()), MDB_NOFLAGS);
    if (!mdb) {
        const QByteArray message = "libmdb cannot read it as a Jet database";
        write(message.constData(), message.size());
        return 1;
    }
    // Everything goes at the end, so that a failure half-way sends its description alone.
    QByteArray out;
    out.reserve(image.size()); // more than a file's text takes; room not written costs no memory
    out.append(JetStream::magic, 4);
    QByteArray error;
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_ANY);
    if (!catalog) {
        error = "its catalog (MSysObjects) cannot be read";
    } else {
        Context cx{mdb, Pages(mdb, image), out, {}};
        try {
            writeTables(cx, catalog, which, error);
        } catch (const JetStream::Reader::Damaged&) {
            error = "its stored queries (MSysQueries) cannot be read";
        }
    }
    mdb_close(mdb);
    if (!error.isEmpty()) {
        write(error.constData(), error.size());
        return 1;
    }
    out.append('Z');
    return write(out.constData(), out.size()) ? 0 : 1;
}

} // namespace JetReader
