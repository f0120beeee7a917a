// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

struct sqlite3;

// Registers on a connection the program's matching rules: like(pattern, value) in place of SQLite's
// own LIKE (which folds ASCII letters only), and the collation UNICODE_NOCASE for title equality.
// Both follow LikePattern / UnicodeText: null never matches. Returns an SQLite result code.
namespace SqliteMatching {
inline constexpr const char* titleCollation = "UNICODE_NOCASE";
int registerOn(sqlite3* db);
// True when the database's texts are stored as UTF-8 (its encoding is fixed when it is made), so their
// bytes can be read as they are stored.
bool storesUtf8(sqlite3* db);
} // namespace SqliteMatching
