// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>

#include <functional>

// The child's half of the Jet backend (an internal header; built with libmdb only): reads the Jet
// file `image` with libmdb and writes tables in the JetStream form through `write`, all at the end.
// Returns 0 on success; on failure, writes a description instead and returns 1. libmdb's own warnings,
// and the reader's about values it cannot follow, go to stderr. Runs in the reader's process
// (ChildProcess).
namespace JetReader {

enum class Tables {
    // What the store's statements read: MSysObjects (Id, Name, Type, Flags), MSysQueries (ObjectId,
    // Attribute, Expression, Flag, Name1, Name2), BibleTable, and the tables that the stored query
    // qryBooktitles reads from, through the stored queries it names in turn. No other table is read.
    Needed,
    // Every user table, and MSysObjects and MSysQueries with all their columns.
    All,
};

int readTables(const QByteArray& image, const std::function<bool(const char*, qint64)>& write,
               Tables which = Tables::Needed);

} // namespace JetReader
