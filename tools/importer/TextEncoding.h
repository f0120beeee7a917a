// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>
#include <string_view>

// The character encodings a SWORD module's conf may declare for its text, and the
// conversion of one verse to UTF-8. Unlike libsword's own conversion filters, these
// read only the bytes they are given, so a wrong declaration costs no more than the
// verse itself.
namespace TextEncoding {

enum class Source { Utf8, Latin1, Utf16 };

// Converts text from source to UTF-8 into out. Returns false, with a description in
// error, when text is not valid in that encoding (Latin-1 always is; bytes 0x80-0x9F
// are read as Windows-1252, as libsword does, where that defines them).
bool toUtf8(std::string_view text, Source source, std::string& out, std::string& error);

// The offset of the first byte that is not part of well-formed UTF-8 (no overlong forms,
// no surrogates, nothing past U+10FFFF), or npos when text is valid.
size_t invalidUtf8Offset(std::string_view text);

} // namespace TextEncoding
