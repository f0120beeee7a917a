// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetFunctions.h"

#include "store/engines/JetValue.h"

#include <QString>

#include <sqlite3.h>

#include <cstdint>

// Where SQLite's own functions differ from Jet's, and why each is registered here:
// - CAST(x AS INTEGER) truncates (2.7 gives 2) and never overflows a 16-bit Integer; Jet's CInt and
//   CLng round half to even (2.5 gives 2, 3.5 gives 4) and fail with "Overflow" out of range.
// - CAST('abc' AS REAL) is 0; Jet's conversions fail with "Type mismatch", and a null with "Invalid
//   use of Null" (CStr, CInt, CLng, CDbl, Val); Str and the text functions give null for null.
// - SQLite writes the real 1 as "1.0"; Jet writes it "1" (CStr, Len, the text functions on numbers).
// - substr(s, 0, n) gives n - 1 characters and a negative start counts from the end; Jet's Mid fails
//   for a start below 1 or a negative length. Counts round half to even, as CLng does.
// - length() and substr() count code points; Jet counts UTF-16 units, as QString does.
// - instr() and replace() compare case for case; Jet's InStr and Replace compare text without regard
//   to case unless their compare argument is 0 (binary), as its comparisons in queries do.
// - Replace starts its result at its start argument and stops after count replacements; like Space
//   and String it makes no text longer than maxMadeCharacters ("Out of string space").
// - upper() and lower() fold ASCII only; UCase and LCase map every character to one character, as
//   Windows does (ß stays ß), in time linear in the length (QString's toUpper, which makes "SS" of
//   it, takes time that grows with the square of the length then). InStr and Replace search in
//   linear time too (JetValue::TextSearch).
// - The operators + / \ Mod & And Or Not (see add and below): SQLite's + adds two texts as numbers,
//   / of two whole numbers drops the fraction, % truncates its operands, || of a null is null.
namespace {

using JetValue::Error;

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The most characters Space and String make: far more than any title, far less than the memory.
constexpr qint64 maxMadeCharacters = qint64(1) << 24;

// The case rule of InStr and Replace from their compare argument: 0 binary, 1 text (the default).
Qt::CaseSensitivity compareRule(int argc, sqlite3_value** argv, int position)
{
    if (argc <= position)
        return Qt::CaseInsensitive;
    const qint64 compare = JetValue::wholeNumber(argv[position], -1, 2);
    if (compare == 0)
        return Qt::CaseSensitive;
    if (compare == 1 || compare == -1)
        return Qt::CaseInsensitive;
    throw Error{JetValue::invalidCall};
}

void cstr(sqlite3_context* c, int, sqlite3_value** argv)
{
    resultText(c, JetValue::text(argv[0]));
}

void cint(sqlite3_context* c, int, sqlite3_value** argv)
{
    sqlite3_result_int64(c, JetValue::wholeNumber(argv[0], -32768, 32767));
}

void clng(sqlite3_context* c, int, sqlite3_value** argv)
{
    sqlite3_result_int64(c, JetValue::wholeNumber(argv[0], -2147483648LL, 2147483647LL));
}

void cdbl(sqlite3_context* c, int, sqlite3_value** argv)
{
    sqlite3_result_double(c, JetValue::number(argv[0]));
}

void val(sqlite3_context* c, int, sqlite3_value** argv)
{
    sqlite3_result_double(c, JetValue::leadingNumber(JetValue::text(argv[0])));
}

// Str: a number with a leading blank where a minus sign would be; a text is read as a number first.
void str(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (JetValue::isNull(argv[0]))
        return sqlite3_result_null(c);
    const QString digits = sqlite3_value_type(argv[0]) == SQLITE_INTEGER
                               ? QString::number(sqlite3_value_int64(argv[0]))
                               : JetValue::numberText(JetValue::number(argv[0]));
    resultText(c, digits.startsWith(QLatin1Char('-')) ? digits : QLatin1Char(' ') + digits);
}

// The functions of one text that give null for null: Trim, LTrim, RTrim (blanks only, not tabs),
// UCase, LCase, Len, Left, Right, Mid.
template <int Kind> void textFunction(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (JetValue::isNull(argv[0]))
        return sqlite3_result_null(c);
    const QString s = JetValue::text(argv[0]);
    qsizetype from = 0;
    qsizetype to = s.size();
    switch (Kind) {
    case 0: // Trim
    case 1: // LTrim
        while (from < to && s[from] == QLatin1Char(' '))
            ++from;
        if (Kind == 1)
            return resultText(c, s.mid(from));
        [[fallthrough]];
    case 2: // RTrim
        while (to > from && s[to - 1] == QLatin1Char(' '))
            --to;
        return resultText(c, s.mid(from, to - from));
    case 3:
        return resultText(c, JetValue::upper(s));
    case 4:
        return resultText(c, JetValue::lower(s));
    case 5:
        return sqlite3_result_int64(c, s.size());
    case 6:
        return resultText(c, s.left(qsizetype(JetValue::count(argv[1], 0))));
    case 7:
        return resultText(c, s.right(qsizetype(JetValue::count(argv[1], 0))));
    case 8: {
        const qint64 start = JetValue::count(argv[1], 1);
        if (start > s.size())
            return resultText(c, QString());
        const qint64 length = argc > 2 ? JetValue::count(argv[2], 0) : s.size();
        return resultText(c, s.mid(qsizetype(start - 1), qsizetype(qMin<qint64>(length, s.size()))));
    }
    }
}

// InStr([start,] text, sought[, compare]): the position of `sought` in `text` from `start`, 0 when
// it is not there, `start` itself for an empty `sought`.
void instr(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    const bool started = argc >= 3;
    const qint64 start = started ? JetValue::count(argv[0], 1) : 1;
    sqlite3_value* text = argv[started ? 1 : 0];
    sqlite3_value* sought = argv[started ? 2 : 1];
    if (JetValue::isNull(text) || JetValue::isNull(sought))
        return sqlite3_result_null(c);
    const Qt::CaseSensitivity rule = compareRule(argc, argv, 3);
    const QString s = JetValue::text(text);
    const QString t = JetValue::text(sought);
    if (start > s.size())
        return sqlite3_result_int64(c, 0);
    if (t.isEmpty())
        return sqlite3_result_int64(c, start);
    sqlite3_result_int64(c, JetValue::TextSearch(t, rule).in(s, qsizetype(start - 1)) + 1);
}

// Replace(text, sought, with[, start[, count[, compare]]]).
void replace(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    const QString s = JetValue::text(argv[0]);
    const QString sought = JetValue::text(argv[1]);
    const QString with = JetValue::text(argv[2]);
    const qint64 start = argc > 3 ? JetValue::count(argv[3], 1) : 1;
    const qint64 most = argc > 4 ? JetValue::count(argv[4], -1) : -1;
    const Qt::CaseSensitivity rule = compareRule(argc, argv, 5);
    if (start > s.size())
        return resultText(c, QString());
    const QString rest = s.mid(qsizetype(start - 1));
    if (sought.isEmpty() || most == 0)
        return resultText(c, rest);
    // The places are found twice, to count them first: the result's length is known before it is made.
    const JetValue::TextSearch search(sought, rule);
    const auto next = [&](qsizetype from, qint64 done) {
        return most >= 0 && done >= most ? qsizetype(-1) : search.in(rest, from);
    };
    qint64 found = 0;
    for (qsizetype at = next(0, 0); at >= 0; at = next(at + sought.size(), found))
        ++found;
    const qint64 length = qint64(rest.size()) + found * (qint64(with.size()) - qint64(sought.size()));
    if (length > maxMadeCharacters)
        throw Error{JetValue::outOfStringSpace};
    QString out;
    out.reserve(qsizetype(length));
    qsizetype at = 0;
    qint64 done = 0;
    for (qsizetype place = next(0, 0); place >= 0; place = next(at, done)) {
        out += QStringView(rest).mid(at, place - at);
        out += with;
        at = place + sought.size();
        ++done;
    }
    out += QStringView(rest).mid(at);
    resultText(c, out);
}

void space(sqlite3_context* c, int, sqlite3_value** argv)
{
    const qint64 n = JetValue::count(argv[0], 0);
    if (n > maxMadeCharacters)
        throw Error{JetValue::outOfStringSpace};
    resultText(c, QString(qsizetype(n), QLatin1Char(' ')));
}

// String(n, character): n times the first character of a text, or the character of a code (mod 256).
void string(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (JetValue::isNull(argv[0]) || JetValue::isNull(argv[1]))
        return sqlite3_result_null(c);
    const qint64 n = JetValue::count(argv[0], 0);
    if (n > maxMadeCharacters)
        throw Error{JetValue::outOfStringSpace};
    QChar character;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT || sqlite3_value_type(argv[1]) == SQLITE_BLOB) {
        const QString s = JetValue::text(argv[1]);
        if (s.isEmpty())
            throw Error{JetValue::invalidCall};
        character = s[0];
    } else {
        const qint64 code = JetValue::wholeNumber(argv[1], -2147483648LL, 2147483647LL);
        character = QChar(char16_t(((code % 256) + 256) % 256));
    }
    resultText(c, QString(qsizetype(n), character));
}

// Nz(value[, instead]): `instead` (an empty text when not given) for a null.
void nz(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (!JetValue::isNull(argv[0]))
        sqlite3_result_value(c, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(c, argv[1]);
    else
        sqlite3_result_text(c, "", 0, SQLITE_STATIC);
}

// IsNull gives Jet's True, -1, or False, 0.
void isnull(sqlite3_context* c, int, sqlite3_value** argv)
{
    sqlite3_result_int(c, JetValue::isNull(argv[0]) ? -1 : 0);
}

// The operators that SQLite's differ from (JetExpressionParser writes them as these calls). Each
// gives null for a null, except & (a null is an empty text, both null give null) and And and Or (a
// null with False, or with True, gives what Jet's three-valued logic does).

// a / b: always a real division (SQLite's of two whole numbers drops the fraction).
void divide(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (JetValue::isNull(argv[0]) || JetValue::isNull(argv[1]))
        return sqlite3_result_null(c);
    const double a = JetValue::number(argv[0]);
    const double b = JetValue::number(argv[1]);
    if (b == 0)
        throw Error{a == 0 ? JetValue::overflow : JetValue::divisionByZero};
    sqlite3_result_double(c, a / b);
}

// a \ b and a Mod b: on both numbers rounded half to even to Longs, the quotient truncated toward
// zero, the remainder with the sign of a.
template <bool Remainder> void wholeDivision(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (JetValue::isNull(argv[0]) || JetValue::isNull(argv[1]))
        return sqlite3_result_null(c);
    const qint64 a = JetValue::longNumber(argv[0]);
    const qint64 b = JetValue::longNumber(argv[1]);
    if (b == 0)
        throw Error{JetValue::divisionByZero};
    if (Remainder)
        return sqlite3_result_int64(c, a % b);
    if (a / b > JetValue::longHighest)
        throw Error{JetValue::overflow}; // the lowest Long \ -1
    sqlite3_result_int64(c, a / b);
}

// a + b: two texts joined, as Jet's + does them; otherwise numbers added (a text read as a number).
void add(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (JetValue::isNull(argv[0]) || JetValue::isNull(argv[1]))
        return sqlite3_result_null(c);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT)
        return resultText(c, JetValue::text(argv[0]) + JetValue::text(argv[1]));
    qint64 sum = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER &&
        !__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &sum))
        return sqlite3_result_int64(c, sum);
    sqlite3_result_double(c, JetValue::number(argv[0]) + JetValue::number(argv[1]));
}

// a & b: both as text, a null taken as an empty text.
void concat(sqlite3_context* c, int, sqlite3_value** argv)
{
    const bool nullA = JetValue::isNull(argv[0]);
    const bool nullB = JetValue::isNull(argv[1]);
    if (nullA && nullB)
        return sqlite3_result_null(c);
    resultText(c,
               (nullA ? QString() : JetValue::text(argv[0])) + (nullB ? QString() : JetValue::text(argv[1])));
}

// And, Or, Not of numbers, bit by bit on Longs; on True (-1) and False (0) they are the logical ones.
template <bool Or> void bitwise(sqlite3_context* c, int, sqlite3_value** argv)
{
    const bool nullA = JetValue::isNull(argv[0]);
    const bool nullB = JetValue::isNull(argv[1]);
    if (nullA && nullB)
        return sqlite3_result_null(c);
    if (nullA || nullB) {
        // Null And False is False, Null Or True is True; anything else with a null is null.
        const qint64 other = JetValue::longNumber(argv[nullA ? 1 : 0]);
        if (other == (Or ? -1 : 0))
            return sqlite3_result_int64(c, other);
        return sqlite3_result_null(c);
    }
    const qint64 a = JetValue::longNumber(argv[0]);
    const qint64 b = JetValue::longNumber(argv[1]);
    sqlite3_result_int64(c, Or ? (a | b) : (a & b));
}

void bitwiseNot(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (JetValue::isNull(argv[0]))
        return sqlite3_result_null(c);
    sqlite3_result_int64(c, ~JetValue::longNumber(argv[0]));
}

void fail(sqlite3_context* c, int, sqlite3_value** argv)
{
    const char* message = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sqlite3_result_error(c, message ? message : "", -1);
}

using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Function {
    const char* name;
    int fewest;
    int most;
    Body body;
};

const Function functions[] = {
    {"jet_cstr", 1, 1, cstr},
    {"jet_cint", 1, 1, cint},
    {"jet_clng", 1, 1, clng},
    {"jet_cdbl", 1, 1, cdbl},
    {"jet_val", 1, 1, val},
    {"jet_str", 1, 1, str},
    {"jet_trim", 1, 1, textFunction<0>},
    {"jet_ltrim", 1, 1, textFunction<1>},
    {"jet_rtrim", 1, 1, textFunction<2>},
    {"jet_ucase", 1, 1, textFunction<3>},
    {"jet_lcase", 1, 1, textFunction<4>},
    {"jet_len", 1, 1, textFunction<5>},
    {"jet_left", 2, 2, textFunction<6>},
    {"jet_right", 2, 2, textFunction<7>},
    {"jet_mid", 2, 3, textFunction<8>},
    {"jet_instr", 2, 4, instr},
    {"jet_replace", 3, 6, replace},
    {"jet_space", 1, 1, space},
    {"jet_string", 2, 2, string},
    {"jet_nz", 1, 2, nz},
    {"jet_isnull", 1, 1, isnull},
    {"jet_add", 2, 2, add},
    {"jet_divide", 2, 2, divide},
    {"jet_intdiv", 2, 2, wholeDivision<false>},
    {"jet_mod", 2, 2, wholeDivision<true>},
    {"jet_concat", 2, 2, concat},
    {"jet_and", 2, 2, bitwise<false>},
    {"jet_or", 2, 2, bitwise<true>},
    {"jet_not", 1, 1, bitwiseNot},
    {"jet_fail", 1, 1, fail},
};

// Every function runs through here: Jet's errors become the statement's error, with Jet's words.
void call(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* function = static_cast<const Function*>(sqlite3_user_data(context));
    if (argc < function->fewest || argc > function->most) {
        sqlite3_result_error(context, JetValue::wrongArguments, -1);
        return;
    }
    try {
        function->body(context, argc, argv);
    } catch (const Error& error) {
        sqlite3_result_error(context, error.description, -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

} // namespace

namespace JetFunctions {

int registerOn(sqlite3* db)
{
    for (const Function& f : functions) {
        // jet_fail must run when its statement does, never be folded away as a constant.
        const int flags = SQLITE_UTF8 | (f.body == fail ? 0 : SQLITE_DETERMINISTIC);
        const int rc =
            sqlite3_create_function(db, f.name, -1, flags, const_cast<Function*>(&f), call, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace JetFunctions
