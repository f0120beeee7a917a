// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/AnsiText.h"

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <langinfo.h>
#endif

namespace AnsiText {

#ifdef Q_OS_WIN

QByteArray encode(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();
    // With the "UTF-8 for worldwide language support" setting the ANSI code page is UTF-8, which holds
    // every character (and refuses a replacement character).
    if (GetACP() == CP_UTF8)
        return text.toUtf8();
    // No ANSI code page holds a character beyond the Basic Multilingual Plane: one "?" for each such
    // character (a surrogate pair), not one for each half.
    QString bmp;
    bmp.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            ++at;
        bmp.append(c.isSurrogate() ? QLatin1Char('?') : c);
    }
    // No best fit: a character the code page cannot hold becomes "?", not a look-alike ("A" for "Ā").
    const auto* wide = reinterpret_cast<const wchar_t*>(bmp.utf16());
    const int length = static_cast<int>(bmp.size());
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, "?", nullptr);
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, flags, wide, length, bytes.data(), size, "?", nullptr);
    return bytes;
}

#else

namespace {

bool isUtf8(const QByteArray& codeset)
{
    const QByteArray name = codeset.toUpper();
    return name == "UTF-8" || name == "UTF8";
}

// One character of `utf8` at `at`: its length in bytes (at least 1).
qsizetype sequenceLength(const QByteArray& utf8, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(utf8[at]);
    qsizetype length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return std::min(length, utf8.size() - at);
}

QByteArray asciiOnly(const QByteArray& utf8)
{
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype at = 0; at < utf8.size(); at += sequenceLength(utf8, at))
        bytes.append(static_cast<unsigned char>(utf8[at]) < 0x80 ? utf8[at] : '?');
    return bytes;
}

} // namespace

QByteArray localeCodeset()
{
    return QByteArray(nl_langinfo(CODESET));
}

QByteArray fileCodeset(const QByteArray& codeset)
{
    const QByteArray name = codeset.toUpper();
    if (name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII")
        return QByteArrayLiteral("UTF-8");
    return codeset;
}

QByteArray encodeAs(const QString& text, const QByteArray& codeset)
{
    // Qt's own UTF-8 encoder gives "?" for a lone surrogate, the one thing UTF-8 cannot hold.
    QByteArray utf8 = text.toUtf8();
    if (isUtf8(codeset))
        return utf8;

    iconv_t converter = iconv_open(codeset.constData(), "UTF-8");
    // iconv_open() reports failure as (iconv_t)-1; compare as an integer rather than make a pointer from -1.
    if (reinterpret_cast<std::intptr_t>(converter) == -1)
        return asciiOnly(utf8);

    QByteArray bytes;
    bytes.reserve(utf8.size());
    char buffer[4096];
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        bytes.append(buffer, out - buffer);
        if (result != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // A character the set cannot hold (or a broken sequence): "?" in its place, then go on.
        const qsizetype skip = sequenceLength(utf8, in - utf8.data());
        bytes.append('?');
        in += skip;
        inLeft -= static_cast<size_t>(skip);
    }
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    bytes.append(buffer, out - buffer);
    iconv_close(converter);
    return bytes;
}

QByteArray encode(const QString& text)
{
    return encodeAs(text, fileCodeset());
}

#endif

} // namespace AnsiText
