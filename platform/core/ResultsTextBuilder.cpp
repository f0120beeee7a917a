// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/ResultsTextBuilder.h"

#include "platform/core/ResultsText.h"

#include <QtAlgorithms>

#include <climits>
#include <new>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// One well-formed UTF-8 character other than U+FEFF starting at `at`: its length in bytes and in UTF-16
// units. Returns false for anything else (then the decoder itself is asked how the line reads).
bool decodeOne(const char* at, const char* end, int* bytes, int* units)
{
    const auto lead = uchar(*at);
    int follow = 0;
    uint code = 0;
    uint least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        follow = 1;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        follow = 2;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        follow = 3;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    if (end - at <= follow)
        return false;
    for (int i = 1; i <= follow; ++i) {
        const auto next = uchar(at[i]);
        if ((next & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFEFF)
        return false;
    *bytes = follow + 1;
    *units = code >= 0x10000 ? 2 : 1;
    return true;
}

// How many bytes from `at` are plain ASCII other than CR and LF, up to `end`: sixteen at a time where
// the processor has the instructions for it, the last few by a load that ends at `end` (it starts no
// earlier than `floor`, where the text starts).
qsizetype plainRun(const char* const floor, const char* at, const char* const end)
{
    const char* const begin = at;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    auto stopsIn = [&](const char* block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i stops =
            _mm_or_si128(bytes, _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        return uint(_mm_movemask_epi8(stops));
    };
    while (end - at >= 16) {
        const uint mask = stopsIn(at);
        if (mask != 0)
            return (at - begin) + qCountTrailingZeroBits(mask);
        at += 16;
    }
    if (at < end && end - floor >= 16) {
        // The last sixteen bytes, of which those before `at` are dropped.
        const auto before = uint(16 - (end - at));
        const uint mask = stopsIn(end - 16) >> before;
        return mask != 0 ? (at - begin) + qCountTrailingZeroBits(mask) : end - begin;
    }
#else
    Q_UNUSED(floor);
#endif
    while (at < end && uchar(*at) < 0x80 && *at != '\r' && *at != '\n')
        ++at;
    return at - begin;
}

} // namespace

ResultsTextBuilder::ResultsTextBuilder() = default;

void ResultsTextBuilder::reserve(qsizetype bytes, std::size_t lines)
{
    m_utf8.reserve(bytes);
    m_lineByte.reserve(lines);
    m_lineStart.reserve(lines);
    m_lineAscii.reserve(lines);
}

void ResultsTextBuilder::clear() noexcept
{
    m_utf8 = QByteArray();
    m_lineByte = {};
    m_lineStart = {};
    m_lineAscii = {};
    m_read = m_lineFrom = 0;
    m_display = m_units = 0;
    m_unread = false;
    m_ascii = true;
}

void ResultsTextBuilder::scan(bool toTheEnd)
{
    const char* const begin = m_utf8.constData();
    const char* const end = begin + m_utf8.size();
    const char* at = begin + m_read;
    // The line being read, in locals while the index grows.
    qsizetype lineFrom = m_lineFrom;
    qint64 display = m_display;
    qint64 units = m_units;
    bool unread = m_unread;
    bool ascii = m_ascii;
    for (;;) {
        const qsizetype plain = plainRun(begin, at, end);
        at += plain;
        units += plain;
        if (at < end && uchar(*at) >= 0x80) {
            int bytes = 1;
            int width = 1;
            if (!decodeOne(at, end, &bytes, &width))
                unread = true;
            ascii = false;
            at += bytes;
            units += width;
            continue;
        }
        // A line end, the end of the text, or the end of what is there so far. A CR at the end may be the
        // first half of a CR LF still to come.
        if (!toTheEnd && (at == end || (*at == '\r' && at + 1 == end)))
            break;
        if (unread)
            units = QString::fromUtf8(begin + lineFrom, at - begin - lineFrom).size();
        m_lineByte.push_back(lineFrom);
        m_lineStart.push_back(int(display));
        m_lineAscii.push_back(ascii);
        display += units;
        // Offsets are ints, as in any text a reader is given.
        if (display >= INT_MAX)
            throw std::bad_alloc();
        if (at == end)
            break;
        const bool crLf = *at == '\r' && at + 1 < end && at[1] == '\n';
        at += crLf ? 2 : 1;
        display += 1;
        lineFrom = at - begin;
        units = 0;
        unread = false;
        ascii = true;
    }
    m_read = at - begin;
    m_lineFrom = lineFrom;
    m_display = display;
    m_units = units;
    m_unread = unread;
    m_ascii = ascii;
}

void ResultsTextBuilder::indexAppended()
{
    try {
        scan(false);
    } catch (...) {
        clear();
        throw;
    }
}

ResultsText ResultsTextBuilder::take()
{
    ResultsText text;
    try {
        scan(true);
    } catch (...) {
        clear();
        throw;
    }
    std::shared_ptr<ResultsText::Index> index;
    try {
        index = std::make_shared<ResultsText::Index>();
    } catch (...) {
        clear();
        throw;
    }
    index->lineByte = std::move(m_lineByte);
    index->lineStart = std::move(m_lineStart);
    index->lineAscii = std::move(m_lineAscii);
    text.m_utf8 = std::move(m_utf8);
    text.m_length = int(m_display);
    clear();
    if (index->lineByte.capacity() > 2 * index->lineByte.size() + 64) {
        try {
            index->lineByte.shrink_to_fit();
            index->lineStart.shrink_to_fit();
            index->lineAscii.shrink_to_fit();
        } catch (...) {
            // Out of memory for the smaller copy: the room stays.
        }
    }
    text.m_index = std::move(index);
    return text;
}

ResultsText ResultsTextBuilder::index(QByteArray utf8)
{
    ResultsTextBuilder builder;
    // Results lines are seldom shorter than this; the index grows when they are.
    const auto guess = std::size_t(utf8.size() / 128 + 16);
    builder.m_lineByte.reserve(guess);
    builder.m_lineStart.reserve(guess);
    builder.m_lineAscii.reserve(guess);
    builder.m_utf8 = std::move(utf8);
    return builder.take();
}
