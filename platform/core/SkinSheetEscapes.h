// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringView>

// How Qt's style-sheet scanner reads escapes, so that the skin check sees the sheet as Qt will.
namespace SkinSheet {

inline bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// `sheet` with its hexadecimal escapes decoded, as Qt does to the whole text (comments and quoted texts
// too) before it reads the first token: a backslash and up to six hexadecimal digits (a seventh is left
// in place) become the UTF-16 code unit they give; a white space after them stays; an escape whose value
// does not fit in 16 bits, and a backslash before any other character, are left as they are. A backslash
// that an escape gives is not read again here.
QString withEscapesDecoded(const QString& sheet);

// A token's text as Qt's parser takes it: each backslash dropped and the character after it kept.
QString lexemOf(QStringView token);

} // namespace SkinSheet
