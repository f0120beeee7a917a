// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "VerseSpans.h"

#include <algorithm>
#include <tuple>

namespace {

// Sorts the byte spans that an index gives its verses and walks them once, looking for text that
// two verses claim or that none does. Both checks work on their own copy of the spans, pass it
// through the same sort and merge, and compare each span with the one reaching furthest so far.
// Findings collect in one map keyed by verse entry, which is not cleared between calls. Ranges in
// the messages exclude their end: offset 10 with size 5 reads "bytes 10-15".
std::string range(uint64_t offset, uint64_t size)
{
    return "bytes " + std::to_string(offset) + "-" + std::to_string(offset + size);
}

// Empty input passes too, and the order is free: "\n\n" counts as well as "\r\n".
bool onlyLineEnds(const std::string& bytes)
{
    return bytes.size() <= 2 &&
           std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; });
}

} // namespace

VerseSpans::VerseSpans(std::string indexName, std::string where, uint64_t sizeWrap)
    : m_indexName(std::move(indexName)), m_where(std::move(where)), m_sizeWrap(sizeWrap)
{
}

void VerseSpans::sortAndMerge(std::vector<Span>& spans)
{
    // Empty spans must go first, or one lying inside another verse's text would be reported as an
    // overlap.
    spans.erase(std::remove_if(spans.begin(), spans.end(), [](const Span& span) { return span.size == 0; }),
                spans.end());
    // The index comes last in the order, so among linked verses the lowest entry survives the
    // merge and is the one a message names.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return std::tie(a.block, a.offset, a.size, a.index) < std::tie(b.block, b.offset, b.size, b.index);
    });
    // Linked verses share one entry: one span stands for them all.
    spans.erase(std::unique(spans.begin(), spans.end(),
                            [](const Span& a, const Span& b) {
                                return a.block == b.block && a.offset == b.offset && a.size == b.size;
                            }),
                spans.end());
}

void VerseSpans::overlap(const Span& span, const Span& reach)
{
    // Assigning replaces an earlier message for the verse, while gap() keeps what is there, so an
    // overlap takes precedence over a gap.
    m_damaged.insert_or_assign(span.index,
                               m_indexName + " gives this verse " + range(span.offset, span.size) + m_where +
                                   ", overlapping another verse at " + range(reach.offset, reach.size));
    m_damaged.insert_or_assign(
        reach.index, m_indexName + " gives this verse " + range(reach.offset, reach.size) + m_where +
                         ", overlapping another verse at " + range(span.offset, span.size));
}

void VerseSpans::gap(const Span& before, uint64_t from, uint64_t to, const std::string& next)
{
    m_damaged.emplace(before.index, m_indexName + " gives this verse " + range(before.offset, before.size) +
                                        m_where + ", but " + next + " (bytes " + std::to_string(from) + "-" +
                                        std::to_string(to) + " belong to no verse)");
}

bool VerseSpans::wrapped(uint64_t from, uint64_t to) const
{
    // In a block, with a sizeWrap of 65536, a verse of 70000 bytes is stored with size 4464, which
    // leaves a gap of exactly 65536 before the next. Callers pass from < to, as the subtraction is
    // unsigned.
    return m_sizeWrap > 0 && (to - from) % m_sizeWrap == 0;
}

void VerseSpans::checkBlocks(std::vector<Span> spans, const std::vector<uint64_t>& blockSizes)
{
    sortAndMerge(spans);
    for (size_t first = 0; first < spans.size();) {
        const uint64_t block = spans[first].block;
        size_t last = first;
        while (last < spans.size() && spans[last].block == block)
            ++last;
        if (block >= blockSizes.size()) { // a block past the list: each entry says so
            first = last;
            continue;
        }
        if (spans[first].offset > 0)
            m_damaged.emplace(spans[first].index, m_indexName + " gives this verse " +
                                                      range(spans[first].offset, spans[first].size) +
                                                      m_where + ", but no verse holds bytes 0-" +
                                                      std::to_string(spans[first].offset) + " of the block");
        const Span* reach = &spans[first];
        for (size_t i = first + 1; i < last; ++i) {
            const Span& span = spans[i];
            const uint64_t end = reach->offset + reach->size;
            if (span.offset < end)
                overlap(span, *reach);
            else if (span.offset > end && !wrapped(end, span.offset))
                gap(*reach, end, span.offset, "the next verse starts at byte " + std::to_string(span.offset));
            // A span inside a longer one must not become the reach: after 0-100 and 20-30, a span
            // at 100 follows on without a gap, though 30 was the last end seen.
            if (span.offset + span.size > end)
                reach = &span;
        }
        first = last;
    }
}

void VerseSpans::checkText(std::vector<Span> spans, uint64_t textSize, const TextReader& read)
{
    sortAndMerge(spans);
    const Span* reach = nullptr;
    std::string between;
    auto checkGap = [&](uint64_t from, uint64_t to, const std::string& next) {
        if (to <= from || reach == nullptr)
            return;
        if (wrapped(from, to))
            return;
        // Only a gap of one or two bytes is read, as a longer one cannot be a line end. A failed
        // read counts as a gap.
        if (to - from > 2 || !read(from, static_cast<size_t>(to - from), between) || !onlyLineEnds(between))
            gap(*reach, from, to, next);
    };
    for (const Span& span : spans) {
        if (reach == nullptr) {
            if (span.offset > 0)
                m_damaged.emplace(
                    span.index, m_indexName + " gives this verse " + range(span.offset, span.size) + m_where +
                                    ", but no verse holds bytes 0-" + std::to_string(span.offset));
            reach = &span;
            continue;
        }
        const uint64_t end = reach->offset + reach->size;
        if (span.offset < end)
            overlap(span, *reach);
        else
            checkGap(end, span.offset, "the next verse starts at byte " + std::to_string(span.offset));
        if (span.offset + span.size > end)
            reach = &span;
    }
    // The tail meets the same test as a gap between verses: with the last verse ending at 500 in a
    // file of 502 bytes, "\r\n" passes. A span running past the file's end is not judged here.
    if (reach != nullptr && reach->offset + reach->size <= textSize)
        checkGap(reach->offset + reach->size, textSize,
                 "the file goes on to byte " + std::to_string(textSize));
}
