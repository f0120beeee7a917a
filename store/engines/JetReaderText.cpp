// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetReaderText.h"

#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace JetReaderText {

namespace {

// UTF-16 code units to UTF-8, a pair of surrogates as the one character it stands for, written at a
// cursor into room made beforehand (at most three bytes per unit).
class Utf8Writer {
public:
    explicit Utf8Writer(char* at) : m_p(at) {}

    void unit(char16_t u)
    {
        if (u < 0x80 && m_high == 0) {
            *m_p++ = char(u);
            return;
        }
        if (u >= 0xDC00 && u < 0xE000 && m_high != 0) {
            const char32_t c = 0x10000 + ((char32_t(m_high) - 0xD800) << 10) + (char32_t(u) - 0xDC00);
            m_high = 0;
            put(c);
            return;
        }
        flushHigh();
        if (u >= 0xD800 && u < 0xDC00)
            m_high = u;
        else if (u >= 0xDC00 && u < 0xE000)
            *m_p++ = '?';
        else
            put(u);
    }
    // Characters below 128, one byte each.
    void ascii(const unsigned char* from, std::size_t n)
    {
        flushHigh();
        std::memcpy(m_p, from, n);
        m_p += n;
    }
    // Where the text ends, a lone high surrogate written as "?".
    char* end()
    {
        flushHigh();
        return m_p;
    }

private:
    void flushHigh()
    {
        if (m_high != 0)
            *m_p++ = '?';
        m_high = 0;
    }
    void put(char32_t c)
    {
        if (c < 0x80) {
            *m_p++ = char(c);
        } else if (c < 0x800) {
            *m_p++ = char(0xC0 | (c >> 6));
            *m_p++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *m_p++ = char(0xE0 | (c >> 12));
            *m_p++ = char(0x80 | ((c >> 6) & 0x3F));
            *m_p++ = char(0x80 | (c & 0x3F));
        } else {
            *m_p++ = char(0xF0 | (c >> 18));
            *m_p++ = char(0x80 | ((c >> 12) & 0x3F));
            *m_p++ = char(0x80 | ((c >> 6) & 0x3F));
            *m_p++ = char(0x80 | (c & 0x3F));
        }
    }
    char* m_p;
    char16_t m_high = 0;
};

// Jet 4: little-endian UCS-2, or after the mark FF FE its compressed form, where runs of one byte per
// character (the high byte zero) and of two alternate, each 00 byte switching between them. An odd
// byte at the end is dropped.
void putJet4(QByteArray& out, const unsigned char* data, std::size_t length)
{
    const qsizetype at = out.size();
    out.resize(at + qsizetype(length) * 3);
    Utf8Writer writer(out.data() + at);
    if (length >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        bool compressed = true;
        for (std::size_t i = 2; i < length;) {
            if (data[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                std::size_t run = i;
                while (run < length && data[run] != 0 && data[run] < 0x80)
                    ++run;
                if (run > i) {
                    writer.ascii(data + i, run - i);
                    i = run;
                } else {
                    writer.unit(data[i++]);
                }
            } else if (i + 1 < length) {
                writer.unit(char16_t(data[i] | data[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
    } else {
        for (std::size_t i = 0; i + 1 < length; i += 2)
            writer.unit(char16_t(data[i] | data[i + 1] << 8));
    }
    out.resize(writer.end() - out.constData());
}

// Jet 3: the file's code page.
void putJet3(QByteArray& out, MdbHandle* mdb, const unsigned char* data, std::size_t length)
{
#ifdef _WIN32
    // libmdb built for Windows has no iconv; the system knows every code page Jet 3 writes. A byte (or
    // pair of a double-byte code page) that stands for no character is "?", as iconv makes it for
    // libmdb; Windows gives the five bytes that windows-1252 leaves out as C1 controls instead of
    // failing, and no Windows code page has those controls as characters.
    const UINT codePage = mdb->f->code_page != 0 ? mdb->f->code_page : 1252;
    const auto* bytes = reinterpret_cast<const char*>(data);
    std::vector<wchar_t> wide;
    int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, int(length), nullptr, 0);
    if (units > 0) {
        wide.resize(std::size_t(units));
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, int(length), wide.data(), units);
    } else {
        for (std::size_t i = 0; i < length;) {
            const int width = i + 1 < length && IsDBCSLeadByteEx(codePage, data[i]) ? 2 : 1;
            wchar_t pair[2];
            units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes + i, width, pair, 2);
            if (units > 0) {
                wide.insert(wide.end(), pair, pair + units);
                i += std::size_t(width);
            } else {
                wide.push_back(L'?');
                ++i;
            }
        }
    }
    const qsizetype at = out.size();
    out.resize(at + qsizetype(wide.size()) * 3);
    Utf8Writer writer(out.data() + at);
    for (const wchar_t u : wide)
        writer.unit(u >= 0x80 && u < 0xA0 ? u'?' : char16_t(u));
    out.resize(writer.end() - out.constData());
#else
    // A byte of a code page is at most three bytes of UTF-8.
    std::vector<char> utf8(length * 3 + 1);
    const int n =
        mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(data), length, utf8.data(), utf8.size());
    out.append(utf8.data(), n);
#endif
}

} // namespace

void putUtf8(QByteArray& out, MdbHandle* mdb, const unsigned char* data, std::size_t length)
{
    const qsizetype at = out.size();
    out.append(4, '\0');
    if (data && length > 0) {
        if (IS_JET3(mdb))
            putJet3(out, mdb, data, length);
        else
            putJet4(out, data, length);
    }
    // libmdb's texts are C strings: a value ends at its first NUL, as mdb-export and the tools read it.
    const qsizetype end = out.indexOf('\0', at + 4);
    if (end >= 0)
        out.truncate(end);
    const auto n = std::uint32_t(out.size() - at - 4);
    const char b[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    std::memcpy(out.data() + at, b, 4);
}

} // namespace JetReaderText
