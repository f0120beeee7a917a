// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/ImageRecords.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint8_t indexInterior = 0x02;
constexpr std::uint8_t tableInterior = 0x05;
constexpr std::uint8_t indexLeaf = 0x0A;
constexpr std::uint8_t tableLeaf = 0x0D;

// SQLite's variable-length integer at `at` (at most 9 bytes, none read at or past `end`); false when
// it does not end before `end`.
bool varint(std::string_view bytes, std::size_t& at, std::size_t end, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end)
            return false;
        const auto byte = std::uint8_t(bytes[at++]);
        if (i == 8) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return true;
    }
    return true;
}

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

// The bytes a field of serial type `type` takes in a record.
std::uint64_t fieldLength(std::uint64_t type)
{
    static constexpr std::uint8_t fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    return type < 12 ? fixed[type] : (type - 12) / 2;
}

} // namespace

ImageRecords::ImageRecords(std::string_view image, std::uint32_t rootPage) : m_image(image)
{
    if (image.size() < 100 || image.size() > std::numeric_limits<std::uint32_t>::max() ||
        std::memcmp(image.data(), "SQLite format 3", 16) != 0 || rootPage == 0)
        return;
    const std::uint32_t size = bigEndian(image, 16, 2);
    m_pageSize = size == 1 ? 65536 : size;
    const auto reserved = std::uint8_t(image[20]);
    if (m_pageSize < 512 || (m_pageSize & (m_pageSize - 1)) != 0 || reserved >= m_pageSize - 480)
        return;
    m_usable = m_pageSize - reserved;
    m_pagesLeft = image.size() / m_pageSize;
    walk(rootPage, 0);
}

void ImageRecords::walk(std::uint32_t page, int depth)
{
    if (m_broken || page == 0 || depth > 40 || m_pagesLeft == 0 || page > m_image.size() / m_pageSize) {
        m_broken = true;
        return;
    }
    --m_pagesLeft;
    const std::size_t base = std::size_t(page - 1) * m_pageSize;
    const std::size_t header = base + (page == 1 ? 100 : 0);
    const std::size_t pageEnd = base + m_usable;
    const auto type = std::uint8_t(m_image[header]);
    const bool interior = type == indexInterior || type == tableInterior;
    if (!interior && type != indexLeaf && type != tableLeaf) {
        m_broken = true;
        return;
    }
    const std::size_t pointers = header + (interior ? 12 : 8);
    const std::uint32_t cells = bigEndian(m_image, header + 3, 2);
    if (pointers + 2 * std::size_t(cells) > pageEnd) {
        m_broken = true;
        return;
    }
    for (std::uint32_t i = 0; i < cells && !m_broken; ++i) {
        const std::size_t at = base + bigEndian(m_image, pointers + 2 * std::size_t(i), 2);
        std::uint32_t child = 0;
        if (at < pointers || at >= pageEnd || !readCell(at, pageEnd, type, interior ? &child : nullptr)) {
            m_broken = true;
            return;
        }
        if (interior)
            walk(child, depth + 1);
        // An interior cell of an index b-tree (a table without rowid) holds a row of its own, which
        // follows the rows of its left child.
        if (type == indexInterior && !m_broken)
            readCell(at + 4, pageEnd, indexLeaf, nullptr);
    }
    if (interior && !m_broken)
        walk(bigEndian(m_image, header + 8, 4), depth + 1);
}

// Takes the record of the cell at `at` (an interior cell: only its left child, into *child).
bool ImageRecords::readCell(std::size_t at, std::size_t pageEnd, std::uint8_t type, std::uint32_t* child)
{
    if (child) {
        if (at + 4 > pageEnd)
            return false;
        *child = bigEndian(m_image, at, 4);
        return true;
    }
    std::uint64_t payload = 0;
    std::uint64_t rowid = 0;
    if (!varint(m_image, at, pageEnd, payload) || (type == tableLeaf && !varint(m_image, at, pageEnd, rowid)))
        return false;
    // What of the payload lies on the page: all of it up to the most a cell may hold there, else a
    // share chosen by SQLite's rule, the rest on overflow pages.
    const std::uint64_t usable = m_usable;
    const std::uint64_t most = type == tableLeaf ? usable - 35 : (usable - 12) * 64 / 255 - 23;
    const std::uint64_t least = (usable - 12) * 32 / 255 - 23;
    std::uint64_t local = payload;
    if (payload > most) {
        local = least + (payload - least) % (usable - 4);
        if (local > most)
            local = least;
    }
    if (at + local > pageEnd)
        return false;
    m_records.push_back(Record{std::uint32_t(at), std::uint32_t(local)});
    return true;
}

std::size_t ImageRecords::find(std::size_t index, std::string_view value) const
{
    const Record& record = m_records[index];
    const std::size_t end = std::size_t(record.start) + record.length;
    std::size_t at = record.start;
    std::uint64_t headerLength = 0;
    if (!varint(m_image, at, end, headerLength) || headerLength > record.length)
        return npos;
    const std::size_t headerEnd = record.start + std::size_t(headerLength);
    std::size_t field = headerEnd;
    while (at < headerEnd) {
        std::uint64_t type = 0;
        if (!varint(m_image, at, headerEnd, type))
            return npos;
        const std::uint64_t length = fieldLength(type);
        if (type >= 12 && length == value.size() && field + length <= end &&
            std::memcmp(m_image.data() + field, value.data(), value.size()) == 0)
            return field;
        if (length > end - std::min(end, field))
            return npos;
        field += std::size_t(length);
    }
    return npos;
}
