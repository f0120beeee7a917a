// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "TextEncoding.h"

#include <cstdint>
#include <cstdio>

namespace TextEncoding {

namespace {

// Windows-1252 in 0x80-0x9F; 0 where it defines nothing (those bytes stay Latin-1 controls).
constexpr char16_t windows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Doesn't check c; callers pass only code points outside the surrogate range and up to U+10FFFF.
// Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// offset must lie inside text. The inner cast keeps a high byte from being sign-extended: 0xE9
// prints as E9, not FFFFFFE9. The buffer holds the longest result, 40 characters with a 20-digit
// offset.
std::string byteAt(std::string_view text, size_t offset)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "byte 0x%02X at offset %zu",
                  static_cast<unsigned>(static_cast<unsigned char>(text[offset])), offset);
    return buffer;
}

} // namespace

// Gives the offset of the lead byte of the first bad sequence, even when a later byte of it is
// wrong, or npos when all is valid, as for empty text.
size_t invalidUtf8Offset(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        // low and high bound the second byte only; some lead bytes narrow them, while later bytes
        // may take the full 0x80 to 0xBF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            else if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing past U+10FFFF
        } else {
            // A continuation byte without a lead, 0xC0 or 0xC1 (overlong forms only), or 0xF5 and
            // above.
            return i;
        }
        // A sequence cut off by the end of the text; this must be tested before its further bytes
        // are read.
        if (i + length > size)
            return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return i;
        for (size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// Use out only when the result is true: a UTF-16 failure can leave the part converted so far in
// it. error completes a sentence that StoredVerses::read() begins with "the text is".
bool toUtf8(std::string_view text, Source source, std::string& out, std::string& error)
{
    out.clear();
    error.clear();
    switch (source) {
    case Source::Utf8: {
        const size_t bad = invalidUtf8Offset(text);
        if (bad != std::string_view::npos) {
            error = "not valid UTF-8 (" + byteAt(text, bad) + ")";
            return false;
        }
        out.assign(text);
        return true;
    }
    case Source::Latin1:
        out.reserve(text.size() + text.size() / 8);
        // No byte can fail here: 0x80 becomes U+20AC through the table, 0x81 has no entry and
        // stays U+0081, and 0xE9 becomes C3 A9.
        for (const char byte : text) {
            const auto c = static_cast<unsigned char>(byte);
            if (c >= 0x80 && c <= 0x9F && windows1252[c - 0x80] != 0)
                appendUtf8(out, windows1252[c - 0x80]);
            else
                appendUtf8(out, c);
        }
        return true;
    case Source::Utf16: {
        // An even size also guarantees that bytes[i + 1] exists in the loop below.
        if (text.size() % 2 != 0) {
            error = "not valid UTF-16 (an odd number of bytes: " + std::to_string(text.size()) + ")";
            return false;
        }
        out.reserve(text.size() + text.size() / 2);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        for (size_t i = 0; i < text.size(); i += 2) {
            // The low byte comes first: the data is read as little-endian whatever the machine's
            // own order.
            const char32_t unit = bytes[i] | (bytes[i + 1] << 8);
            if (unit == 0) {
                error = "not valid UTF-16 (a NUL character at offset " + std::to_string(i) + ")";
                return false;
            }
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                error = "not valid UTF-16 (a lone low surrogate at offset " + std::to_string(i) + ")";
                return false;
            }
            if (unit < 0xD800 || unit > 0xDBFF) {
                appendUtf8(out, unit);
                continue;
            }
            // At the end of the text next is 0, which fails the range test, so a cut-off pair is
            // reported as a lone high surrogate.
            const char32_t next = i + 3 < text.size() ? bytes[i + 2] | (bytes[i + 3] << 8) : 0;
            if (next < 0xDC00 || next > 0xDFFF) {
                error = "not valid UTF-16 (a lone high surrogate at offset " + std::to_string(i) + ")";
                return false;
            }
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra step of two then skips the low surrogate, which the loop would otherwise
            // report as lone.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
            i += 2;
        }
        return true;
    }
    }
    return false;
}

} // namespace TextEncoding
