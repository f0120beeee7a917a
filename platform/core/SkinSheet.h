// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The check a skin's style sheet must pass before the skin control takes it. Qt has no public way to
// ask whether a style sheet parses (a widget silently drops a sheet it cannot parse, with only a
// warning on the console), so the skin control checks the structure itself, by these rules:
//
//   sheet       := rule+                       (whitespace and /* comments */ may stand anywhere between)
//   rule        := selector ("," selector)* "{" (declaration? ";")* declaration? "}"
//   selector    := compound (combinator compound)*, combinator: whitespace, ">", "+" or "~"
//   compound    := (name | "*")? ("#" name | "." name | "[" name (("=" | "~=" | "|=") (name | quoted))? "]"
//                   | ":" "!"? name | "::" name)*, at least one part
//   declaration := name ":" value, value: a non-empty run without "{" or "}", and without ";" outside
//                  quotes and parentheses; quotes closed on their line, parentheses balanced
//
// The rules apply to the sheet as Qt's scanner reads it, its hexadecimal escapes decoded first
// (SkinSheetEscapes.h): an escape can spell a brace, a quote or the end of a comment as well as a letter.
// Names are ASCII identifiers (letters, digits, "_" and "-", not starting with a digit) and may carry
// backslash escapes; Qt's parser refuses names with characters past ASCII. A backslash left before a
// hexadecimal digit in a name (an escape beyond U+FFFF, or one that gives a backslash) is refused.
// At-rules ("@media" and the like) are refused, and so are "qproperty-" declarations, which set the
// controls' properties (a text box's length limit, its read-only flag) and so change how they behave:
// a skin changes the look only. The rules are a little stricter than Qt's own parser
// (which skips a declaration it cannot read), never looser on these points.
namespace SkinSheet {

// Empty when `sheet` passes; otherwise the first problem, as "line N: what is wrong". A sheet of only
// whitespace and comments fails with "it holds no style rules".
std::optional<QString> problemIn(const QString& sheet);

// The files the sheet names with url(...) in its values, each once, in the order they first appear,
// as Qt will open them (a relative name is relative to the working folder). Empty when `sheet` does not
// pass the check. "url" is taken in any case, a little wider than Qt's parser, which opens the
// lower-case one only.
QStringList filesNamedIn(const QString& sheet);

} // namespace SkinSheet
