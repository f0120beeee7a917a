// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

#include <cstddef>
#include <string_view>
#include <vector>

// UTF-8 helpers for matching text without regard to letter case, for all of Unicode.
namespace UnicodeText {

// Appends the case-folded code points of `utf8` to `out`. A byte that does not start a valid UTF-8
// sequence becomes U+FFFD, so no input is rejected.
void appendFolded(std::string_view utf8, std::vector<char32_t>& out);

char32_t fold(char32_t c);

inline bool isAscii(std::string_view bytes)
{
    for (unsigned char c : bytes) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

inline char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// False when `text` holds a surrogate without its pair: such a text has no UTF-8 form.
bool isValidUtf16(QStringView text);

// `text` with the typographic apostrophes and quotes (’ ‘ “ ”) made ASCII (' and "), as the importer
// writes verse text by default.
QString asciiQuotes(QString text);

// Three-way comparison of two UTF-8 texts by their case-folded code points.
int compareFolded(std::string_view a, std::string_view b);

} // namespace UnicodeText
