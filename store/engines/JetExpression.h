// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

#include <vector>

// The pieces of a Jet expression (an internal header of the query rebuild).
namespace JetQuery {

struct Token {
    enum Kind { Identifier, Number, String, Symbol } kind;
    QString text;
    bool bracketed = false; // an identifier written in [brackets]
};

// On success, returns the tokens of `jet`. On failure (a name without its closing bracket, a text
// without its closing quote, a date, a character it does not know), throws Failure naming it.
std::vector<Token> tokenize(const QString& jet);

// `identifier` as an SQLite identifier, in double quotes.
QString quoted(const QString& identifier);

// The SQLite function that stands for Jet's function `jet` (any letter case): the store's own
// (jet_cstr, …) or SQLite's where it has Jet's rules (abs, count, iif, …); empty for one it does not
// know.
QString sqlFunction(const QString& jet);

// On success, returns a Like pattern in Jet's wildcards as the store's LIKE pattern: * any run, ?
// one character. On failure (#, a [ ] list, or a % or _ the store would read as its own), throws
// Failure naming it.
QString likePattern(const QString& jet);

// Throws Failure with `part` as description: what could not be rebuilt.
[[noreturn]] void cannot(const QString& part);

} // namespace JetQuery
