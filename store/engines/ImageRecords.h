// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The records of one b-tree of an SQLite file, read straight from the pages of the file's image, in
// the b-tree's key order (an internal header). SQLite copies every text it hands out; this finds where
// a text lies whole on a page of the image, so that a reader can refer to the image instead of
// keeping a copy. Only what lies within the image is ever read; a page that is not what its parent
// says ends the walk there, keeping the records read before it. A field is only ever found equal to
// the value asked for, byte for byte, so a damaged page can cost a copy, never a wrong value.
class ImageRecords {
public:
    static constexpr std::size_t npos = std::size_t(-1);

    // The records of the b-tree whose root is page `rootPage` (counted from 1) of `image`.
    ImageRecords(std::string_view image, std::uint32_t rootPage);

    std::size_t size() const { return m_records.size(); }

    // Where, in the image, a text or blob field of record `index` (< size()) holds exactly `value`,
    // whole on the record's page; npos when none does.
    std::size_t find(std::size_t index, std::string_view value) const;

private:
    struct Record {
        std::uint32_t start;  // the record's first byte in the image
        std::uint32_t length; // how many of its bytes lie on its page
    };

    void walk(std::uint32_t page, int depth);
    bool readCell(std::size_t at, std::size_t pageEnd, std::uint8_t type, std::uint32_t* child);

    std::string_view m_image;
    std::size_t m_pageSize = 0;
    std::size_t m_usable = 0;
    std::size_t m_pagesLeft = 0; // a bound on the pages walked, against a loop of pages
    bool m_broken = false;
    std::vector<Record> m_records;
};
