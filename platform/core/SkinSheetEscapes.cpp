// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/SkinSheetEscapes.h"

namespace SkinSheet {

// Brings sheet text to the form Qt's parser works on, in two steps that must keep their order. The
// whole sheet first has its hexadecimal escapes decoded; single tokens then lose the backslashes
// that remain, including one that an escape produced.
QString withEscapesDecoded(const QString& sheet)
{
    QString out;
    out.reserve(sheet.size());
    for (qsizetype at = 0; at < sheet.size();) {
        if (sheet[at] != u'\\') {
            out += sheet[at++];
            continue;
        }
        qsizetype digits = 0;
        while (at + 1 + digits < sheet.size() && digits < 6 && isHexDigit(sheet[at + 1 + digits]))
            ++digits;
        bool fits = false;
        // Six digits at most cannot overflow a uint. "\7b" gives 0x7B, an opening brace; "\1F600"
        // is above 0xFFFF and stays as written.
        const uint code = digits > 0 ? QStringView(sheet).mid(at + 1, digits).toUInt(&fits, 16) : 0;
        if (fits && code <= 0xFFFF) {
            out += QChar(char16_t(code));
            at += 1 + digits;
        } else {
            // Left as it is; the digits after it are read as ordinary text.
            out += sheet[at++];
        }
    }
    return out;
}

QString lexemOf(QStringView token)
{
    QString out;
    out.reserve(token.size());
    for (qsizetype i = 0; i < token.size(); ++i) {
        // A backslash that ends the token has nothing after it and is kept.
        if (token[i] == u'\\' && i + 1 < token.size())
            ++i;
        out += token[i];
    }
    return out;
}

} // namespace SkinSheet
