// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

#include <vector>

// A stored Jet select query, rebuilt as SQLite SQL from its parts (an internal header). Jet keeps a
// query as rows of MSysQueries, one per part: its tables, joins, columns, conditions and order; this
// turns them back into one SELECT over tables of the same names. The SQL uses the functions that
// JetFunctions registers and the UNICODE_NOCASE collation of the store's tables.
namespace JetQuery {

// One row of MSysQueries for the query (in the table's order). A null Flag is -1.
struct Part {
    int attribute = 0;
    QString expression;
    int flag = -1;
    QString name1;
    QString name2;
};

// On success, returns the SELECT statement that gives what the query gives: its columns (with their
// aliases), tables and joins, WHERE, GROUP BY, HAVING, ORDER BY with ASC and DESC, DISTINCT and TOP
// (ties with the last row included, as Jet does). `objectFlags` is the query's Flags in MSysObjects,
// which tell its kind. On failure (an action, crosstab, union or pass-through query, a parameter,
// a function or an operator it does not know), throws Failure whose description names the part it
// could not rebuild.
QString toSql(const std::vector<Part>& parts, int objectFlags);

// On success, returns the SQLite form of one Jet expression, a value with Jet's meaning: identifiers
// in brackets, texts in either quotes, Jet's operators by Jet's precedence (/ real division, \ and
// Mod on numbers rounded half to even, & taking a null for an empty text, comparisons without regard
// to case giving True (-1) or False (0), And, Or and Not bitwise on numbers), Like with * and ?, Jet's
// conversions and text functions. On failure, throws Failure naming what it does not know.
QString expressionToSql(const QString& jet);

// As expressionToSql, for an expression read as a condition (WHERE, HAVING, a join's ON): a
// comparison is left as SQLite gives it (1 or 0), which tests the same as Jet's -1 and 0.
QString conditionToSql(const QString& jet);

} // namespace JetQuery
