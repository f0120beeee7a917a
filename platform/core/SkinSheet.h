#pragma once

#include <QString>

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
// Names are ASCII identifiers (letters, digits, "_" and "-", not starting with a digit) and may carry
// backslash escapes; Qt's parser refuses names with characters past ASCII.
// At-rules ("@media" and the like) are refused, and so are "qproperty-" declarations, which set the
// controls' properties (a text box's length limit, its read-only flag) and so change how they behave:
// a skin changes the look only. The rules are a little stricter than Qt's own parser
// (which skips a declaration it cannot read), never looser on these points.
namespace SkinSheet {

// Empty when `sheet` passes; otherwise the first problem, as "line N: what is wrong". A sheet of only
// whitespace and comments fails with "it holds no style rules".
std::optional<QString> problemIn(const QString& sheet);

} // namespace SkinSheet
