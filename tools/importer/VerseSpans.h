// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Checks that the verses of one testament's index follow each other in its text as the SWORD writers
// lay them out: in a compressed module the verses of a block start at its first byte and follow each
// other with nothing between them; in a raw module each verse is followed by a line end ("\n" or
// "\r\n") and the next verse. Text between two verses means that an entry was cut short or moved, and
// the verse whose text stops short of it is reported. Verses linked to one another share one span; a
// span that starts inside another one is an overlap, and both verses are reported.
//
// What the writers themselves leave is accepted: text after the last verse of a block or file, and
// blocks no verse uses (the text of verses outside the versification), and a gap of a multiple of
// sizeWrap bytes (a verse longer than a two-byte size can give, whose size wrapped around).
class VerseSpans {
public:
    struct Span {
        uint64_t block = 0; // compressed layouts; 0 for a raw one
        uint64_t offset = 0;
        uint64_t size = 0;
        long index = 0; // the verse's entry in the index
    };
    // Reads `size` bytes of a raw module's text at `offset`; false when they cannot be read.
    using TextReader = std::function<bool(uint64_t offset, size_t size, std::string& bytes)>;

    // indexName: "ot.vss"; where: " of its block" or " of ot", as the messages say it.
    // sizeWrap: 65536 for the layouts with two-byte sizes, else 0.
    VerseSpans(std::string indexName, std::string where, uint64_t sizeWrap);

    // A compressed testament: blockSizes[n] is the uncompressed size block n holds.
    void checkBlocks(std::vector<Span> spans, const std::vector<uint64_t>& blockSizes);
    // A raw testament whose text file holds textSize bytes.
    void checkText(std::vector<Span> spans, uint64_t textSize, const TextReader& read);

    // Verse entry -> what is wrong with its span.
    const std::map<long, std::string>& damaged() const { return m_damaged; }

private:
    static void sortAndMerge(std::vector<Span>& spans);
    void overlap(const Span& span, const Span& reach);
    void gap(const Span& before, uint64_t from, uint64_t to, const std::string& next);
    bool wrapped(uint64_t from, uint64_t to) const;

    std::string m_indexName;
    std::string m_where;
    uint64_t m_sizeWrap;
    std::map<long, std::string> m_damaged;
};
