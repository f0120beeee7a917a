// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/UnicodeText.h"

#include <QChar>

namespace UnicodeText {

namespace {

// Decodes one code point at `i`, advancing `i`; malformed input gives U+FFFD and advances by one.
char32_t decode(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte gives the length, the first payload bits and the smallest code point that
    // needs that length. For E2 80 99, cp starts at 2, becomes 0x80, then 0x2019.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end uses up one byte only, so the bytes after it are still decoded
    // on their own.
    if (i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past Unicode's end. C0 80 would give 0, below
    // the minimum 0x80, and so becomes two U+FFFD, one for each byte.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

} // namespace

char32_t fold(char32_t c)
{
    if (c < 0x80)
        return static_cast<char32_t>(foldAscii(static_cast<char>(c)));
    return QChar::toCaseFolded(c);
}

void appendFolded(std::string_view utf8, std::vector<char32_t>& out)
{
    std::size_t i = 0;
    while (i < utf8.size())
        out.push_back(fold(decode(utf8, i)));
}

bool isValidUtf16(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A pair is skipped as a whole; a high surrogate at the end or a low one without a high
        // before it falls to the next test.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

QString asciiQuotes(QString text)
{
    for (QChar& c : text) {
        if (c == QChar(0x2019) || c == QChar(0x2018))
            c = QLatin1Char('\'');
        else if (c == QChar(0x201C) || c == QChar(0x201D))
            c = QLatin1Char('"');
    }
    return text;
}

int compareFolded(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    // Each text keeps its own index, since letters that fold alike can differ in byte length. The
    // first differing code point decides.
    while (i < a.size() && j < b.size()) {
        const char32_t x = fold(decode(a, i));
        const char32_t y = fold(decode(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Here one text is a prefix of the other and the longer sorts later: "ab" against "ABC" gives
    // -1.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace UnicodeText
