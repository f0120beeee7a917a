#include "store/LikePattern.h"

#include "store/UnicodeText.h"

#include <algorithm>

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

bool containsAsciiFolded(std::string_view haystack, std::string_view needle)
{
    if (needle.empty())
        return true;
    if (haystack.size() < needle.size())
        return false;
    const char first = needle.front();
    const char firstUpper = (first >= 'a' && first <= 'z') ? char(first - ('a' - 'A')) : first;
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        const char c = haystack[i];
        if (c != first && c != firstUpper)
            continue;
        std::size_t k = 1;
        while (k < needle.size() && UnicodeText::foldAscii(haystack[i + k]) == needle[k])
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

} // namespace

LikePattern::LikePattern(std::string_view utf8Pattern)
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
    }
    UnicodeText::appendFolded(utf8Pattern, m_folded);
}

bool LikePattern::matches(std::string_view utf8Value) const
{
    // ASCII letters can match non-ASCII ones (the Kelvin sign folds to k), so the byte-wise path is
    // only taken when both sides are ASCII.
    if (m_asciiPattern && UnicodeText::isAscii(utf8Value))
        return matchesAscii(utf8Value);

    thread_local std::vector<char32_t> folded;
    folded.clear();
    UnicodeText::appendFolded(utf8Value, folded);
    return globMatch(m_folded.data(), m_folded.size(), folded.data(), folded.size(),
                     [](char32_t c) { return c; });
}

bool LikePattern::matchesAscii(std::string_view value) const
{
    if (m_containsForm)
        return containsAsciiFolded(value, m_literal);
    return globMatch(m_asciiFolded.data(), m_asciiFolded.size(), value.data(), value.size(),
                     [](char c) { return UnicodeText::foldAscii(c); });
}
