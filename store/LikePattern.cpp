// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/LikePattern.h"

#include "store/UnicodeText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Wildcard match of an already folded pattern against a value folded element by element.
// The classic greedy walk that backtracks to the last `%`: linear for one `%`, O(n·m) at worst.
template <typename Char, typename Fold>
bool globMatch(const Char* pattern, std::size_t m, const Char* value, std::size_t n, Fold fold)
{
    std::size_t p = 0;
    std::size_t v = 0;
    std::size_t star = std::string::npos;
    std::size_t mark = 0;
    while (v < n) {
        if (p < m && pattern[p] == Char('%')) {
            star = p++;
            mark = v;
        } else if (p < m && (pattern[p] == Char('_') || pattern[p] == fold(value[v]))) {
            ++p;
            ++v;
        } else if (star != std::string::npos) {
            p = star + 1;
            v = ++mark;
        } else {
            return false;
        }
    }
    while (p < m && pattern[p] == Char('%'))
        ++p;
    return p == m;
}

// Writes `value` with ASCII letters folded into `out`; false (and `out` unusable) when it holds a
// byte outside ASCII.
bool foldAsciiInto(std::string_view value, std::string& out)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    out.resize(value.size());
    const char* in = value.data();
    char* o = out.data();
    std::size_t i = 0;
    // Eight bytes at a time: no byte has its high bit set, and the ones from 'A' to 'Z' get 0x20 added.
    // With every byte below 0x80 the additions cannot carry from one byte into the next.
    for (; i + 8 <= value.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + i, 8);
        if (word & highBits)
            return false;
        const std::uint64_t atLeastA = word + ones * (0x80 - 'A');
        const std::uint64_t beyondZ = word + ones * (0x80 - 'Z' - 1);
        word |= ((atLeastA & ~beyondZ) & highBits) >> 2;
        std::memcpy(o + i, &word, 8);
    }
    for (; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c >= 0x80)
            return false;
        o[i] = UnicodeText::foldAscii(static_cast<char>(c));
    }
    return true;
}

// `pattern` with every run of `%` made one: they match the same values, and each would cost a step
// per character of every value.
std::string withoutPercentRuns(std::string_view pattern)
{
    std::string out;
    out.reserve(pattern.size());
    for (char c : pattern) {
        if (c != '%' || out.empty() || out.back() != '%')
            out.push_back(c);
    }
    return out;
}

enum class AsciiSearch { found, absent, notAscii };

// True when the `literal.size()` bytes at `at` equal `literal` (folded ASCII) with ASCII letters folded.
bool equalsFolded(const char* at, std::string_view literal)
{
    for (std::size_t j = 0; j < literal.size(); ++j) {
        if (UnicodeText::foldAscii(at[j]) != literal[j])
            return false;
    }
    return true;
}

// Looks for `literal` (folded ASCII, not empty) in `value` with ASCII letters folded, without a folded
// copy of the value. A place found is a match whatever else the value holds: ASCII characters fold on
// their own, whatever is around them. Nothing found is an answer only for a value that is ASCII
// throughout; otherwise the caller folds the whole value.
AsciiSearch findFoldedAscii(std::string_view value, std::string_view literal)
{
    const std::size_t k = literal.size();
    const std::size_t n = value.size();
    const char* const v = value.data();
    std::size_t at = 0;   // the next place to try
    std::size_t seen = 0; // bytes [0, seen) are known to be ASCII
#if defined(__SSE2__)
    // Sixteen places at a time: those whose first and last bytes fold to the literal's first and last
    // are compared in full. A letter's two cases differ only in bit 0x20.
    auto folding = [](char c) { return _mm_set1_epi8(c >= 'a' && c <= 'z' ? 0x20 : 0); };
    const __m128i first = _mm_set1_epi8(literal.front());
    const __m128i last = _mm_set1_epi8(literal.back());
    const __m128i firstFold = folding(literal.front());
    const __m128i lastFold = folding(literal.back());
    __m128i high = _mm_setzero_si128();
    for (; at + k + 15 <= n; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + at + k - 1));
        high = _mm_or_si128(high, starts);
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(starts, firstFold), first),
                                           _mm_cmpeq_epi8(_mm_or_si128(ends, lastFold), last));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
            if (equalsFolded(v + at + std::size_t(__builtin_ctz(mask)), literal))
                return AsciiSearch::found;
        }
    }
    if (_mm_movemask_epi8(high) != 0)
        return AsciiSearch::notAscii;
    seen = at;
#endif
    for (; at + k <= n; ++at) {
        if (UnicodeText::foldAscii(v[at]) == literal.front() && equalsFolded(v + at, literal))
            return AsciiSearch::found;
    }
    for (std::size_t i = seen; i < n; ++i) {
        if (static_cast<unsigned char>(v[i]) >= 0x80)
            return AsciiSearch::notAscii;
    }
    return AsciiSearch::absent;
}

} // namespace

LikePattern::LikePattern(std::string_view pattern) : LikePattern(withoutPercentRuns(pattern), 0) {}

LikePattern::LikePattern(const std::string& utf8Pattern, int)
    : m_asciiPattern(UnicodeText::isAscii(utf8Pattern)), m_containsForm(false)
{
    if (m_asciiPattern) {
        m_asciiFolded.reserve(utf8Pattern.size());
        for (char c : utf8Pattern)
            m_asciiFolded.push_back(UnicodeText::foldAscii(c));
        if (m_asciiFolded.size() >= 2 && m_asciiFolded.front() == '%' && m_asciiFolded.back() == '%') {
            std::string_view inner(m_asciiFolded);
            inner = inner.substr(1, inner.size() - 2);
            if (inner.find_first_of("%_") == std::string_view::npos) {
                m_containsForm = true;
                m_literal = std::string(inner);
            }
        }
        std::size_t start = 0;
        while (start < m_asciiFolded.size()) {
            const std::size_t end = std::min(m_asciiFolded.find_first_of("%_", start), m_asciiFolded.size());
            if (end - start > m_required.size())
                m_required = m_asciiFolded.substr(start, end - start);
            start = end + 1;
        }
    }
    UnicodeText::appendFolded(utf8Pattern, m_folded);
}

bool LikePattern::matches(std::string_view utf8Value) const
{
    // ASCII letters can match non-ASCII ones (the Kelvin sign folds to k), so the byte-wise path is
    // only taken when both sides are ASCII.
    if (m_containsForm && !m_literal.empty()) {
        const AsciiSearch search = findFoldedAscii(utf8Value, m_literal);
        if (search != AsciiSearch::notAscii)
            return search == AsciiSearch::found;
    } else if (m_asciiPattern) {
        // A value that is ASCII throughout and lacks the pattern's longest literal run cannot match:
        // found without a folded copy, as the "%literal%" form is.
        if (!m_required.empty() && findFoldedAscii(utf8Value, m_required) == AsciiSearch::absent)
            return false;
        thread_local std::string foldedAscii;
        if (foldAsciiInto(utf8Value, foldedAscii))
            return matchesAscii(foldedAscii);
    }

    thread_local std::vector<char32_t> folded;
    folded.clear();
    UnicodeText::appendFolded(utf8Value, folded);
    return globMatch(m_folded.data(), m_folded.size(), folded.data(), folded.size(),
                     [](char32_t c) { return c; });
}

bool LikePattern::matchesAscii(std::string_view foldedValue) const
{
    if (m_containsForm)
        return foldedValue.find(m_literal) != std::string_view::npos;
    return globMatch(m_asciiFolded.data(), m_asciiFolded.size(), foldedValue.data(), foldedValue.size(),
                     [](char c) { return c; });
}
