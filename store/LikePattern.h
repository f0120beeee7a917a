// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

// The LIKE comparison the program relies on: `%` matches any run of characters (none included), `_`
// exactly one character (a Unicode code point, not a byte), every other character itself, letters
// without regard to case for all of Unicode. Brackets and every other character are ordinary. The
// pattern covers the whole value. Texts are UTF-8.
class LikePattern {
public:
    explicit LikePattern(std::string_view utf8Pattern);

    bool matches(std::string_view utf8Value) const;

    // The code points of the compiled pattern: a run of `%` counts as one, as it matches like one.
    std::size_t length() const { return m_folded.size(); }

private:
    LikePattern(const std::string& utf8Pattern, int);
    bool matchesAscii(std::string_view foldedValue) const;

    bool m_asciiPattern;
    bool m_containsForm; // "%literal%" with no other wildcard
    std::string m_asciiFolded;
    std::string m_literal;
    std::string m_required; // the longest run of ordinary characters, which every match holds
    std::vector<char32_t> m_folded;
};
