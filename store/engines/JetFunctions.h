// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

struct sqlite3;

// The functions of Jet's queries that a rebuilt stored query calls, as SQLite functions named jet_
// and Jet's name in small letters (jet_cstr, jet_mid, …), with Jet's rules for nulls, numbers in
// text, rounding and the errors it raises; and jet_fail(message), which fails the statement with
// `message` (the view of a stored query that cannot be rebuilt). Every connection of the store has
// them, so a converted view runs the same on an SQLite file.
//
// Rebuilt: CStr, CInt, CLng, CDbl, Val, Str; Trim, LTrim, RTrim, UCase, LCase, Left, Right, Mid,
// Len, InStr, Replace, Space, String; Nz, IsNull; and the operators whose meaning SQLite's differ
// from: / \ Mod & and the bitwise And, Or, Not (jet_divide, jet_intdiv, jet_mod, jet_concat, jet_and,
// jet_or, jet_not). IIf is SQLite's own iif (see JetExpressionParser). Every function takes time
// linear in the length of its texts.
namespace JetFunctions {

// On success, returns SQLITE_OK and `db` has every function above; otherwise an SQLite error code.
int registerOn(sqlite3* db);

} // namespace JetFunctions
