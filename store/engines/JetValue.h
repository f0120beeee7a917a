// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

#include <optional>
#include <vector>

struct sqlite3_value;

// How Jet turns one value into another, for the functions of rebuilt queries (an internal header).
// Jet's words for what cannot be done are the descriptions of JetValue::Error.
namespace JetValue {

inline constexpr const char* invalidUseOfNull = "Invalid use of Null";
inline constexpr const char* typeMismatch = "Type mismatch";
inline constexpr const char* overflow = "Overflow";
inline constexpr const char* invalidCall = "Invalid procedure call or argument";
inline constexpr const char* outOfStringSpace = "Out of string space";
inline constexpr const char* divisionByZero = "Division by zero";
inline constexpr const char* wrongArguments =
    "Wrong number of arguments used with function in query expression";

// A conversion that Jet refuses, with Jet's description.
struct Error {
    const char* description;
};

bool isNull(sqlite3_value* value);

// A number as CStr writes it: a whole number in digits, any other with up to 15 significant digits,
// very large or small ones as 1.5E+20 and 1E-05.
QString numberText(double number);

// On success, returns `value` as text: a text as it is, a number as numberText (SQLite would write
// the real 1 as "1.0"). On failure (null), throws Error.
QString text(sqlite3_value* value);

// On success, returns the number a text stands for as Jet converts it (CDbl("…")): blanks around it,
// a sign, digits with a decimal point, an exponent after E or D, or &H and &O for hexadecimal and
// octal. On failure (anything else, an empty text), returns nothing.
std::optional<double> parsedNumber(const QString& text);

// On success, returns `value` as a number: a number as it is, a text as parsedNumber reads it. On
// failure (null, a text that is not a number), throws Error.
double number(sqlite3_value* value);

// `number` rounded to the nearest whole number, halves to the even one, as Jet's integer conversions
// (CInt, CLng) and the counts of its text functions round it: 2.5 gives 2, 3.5 gives 4.
double roundedHalfToEven(double number);

// On success, returns `value` as a whole number between `lowest` and `highest`, rounded half to even.
// On failure (null, not a number, out of the range: Overflow), throws Error.
qint64 wholeNumber(sqlite3_value* value, qint64 lowest, qint64 highest);

inline constexpr qint64 longLowest = -2147483648LL;
inline constexpr qint64 longHighest = 2147483647LL;

// wholeNumber(value, longLowest, longHighest): a Long, as \, Mod, And, Or and Not take their operands.
qint64 longNumber(sqlite3_value* value);

// On success, returns `value` as a count for a text function (Left's length, Mid's start): a whole
// number of at least `lowest`. On failure (null, not a number, below `lowest`), throws Error.
qint64 count(sqlite3_value* value, qint64 lowest);

// Val(text): the number at the start of `text` once every blank, tab and line feed is removed,
// reading as far as it makes a number (0 when none); &H and &O as in parsedNumber.
double leadingNumber(const QString& text);

// `text` in capitals (upper) or small letters (lower), each UTF-16 unit, or pair of units for a
// character beyond them, mapped to one character as Jet's UCase and LCase map it; in linear time.
QString upper(const QString& text);
QString lower(const QString& text);

// The places of one text in others, compared as `rule` says (without regard to case: each UTF-16
// unit folded to one), in time linear in both lengths whatever the texts (Knuth, Morris and Pratt).
class TextSearch {
public:
    TextSearch(const QString& sought, Qt::CaseSensitivity rule);

    // The first place at or after `from` where the sought text starts in `text`, or -1. The sought
    // text must not be empty.
    qsizetype in(const QString& text, qsizetype from) const;

private:
    QString m_sought;
    Qt::CaseSensitivity m_rule;
    std::vector<qsizetype> m_border; // for each length of a match so far, the longest proper border
};

} // namespace JetValue
