// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit character set that text files are written in: the ANSI code page on Windows, the locale's
// character set elsewhere (UTF-8 on every current Linux desktop). The plain "C" locale of an unconfigured
// session names ASCII, which says nothing of the user's set; there UTF-8 is used, so that no letter is
// lost. A character the set cannot hold becomes "?". None of these throws.
namespace AnsiText {

QByteArray encode(const QString& text);

#ifndef Q_OS_WIN
// The name of the locale's character set, as the C library reports it ("UTF-8", "ISO-8859-1", ...).
QByteArray localeCodeset();

// The set text files are written in under a locale whose set is `codeset`.
QByteArray fileCodeset(const QByteArray& codeset = localeCodeset());

// The text in the named character set; "?" for each character the set cannot hold. A set the system
// does not know gives every non-ASCII character as "?".
QByteArray encodeAs(const QString& text, const QByteArray& codeset);
#endif

} // namespace AnsiText
