// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Reading a database file whole, and telling its kind from its first bytes, so that the commonest
// wrong files get a clear description: an empty file, a truncated SQLite file, not a database at all.
namespace DatabaseFile {

enum class Kind { Sqlite, Jet, Ace };

// The most a database file may hold; a bible takes a few megabytes.
constexpr qint64 maxBytes = qint64(1) << 30;

// On success, returns every byte of the file. On failure (missing, a folder, unreadable, larger than
// maxBytes), throws Failure with a description naming `path`.
QByteArray read(const QString& path);

// On success, returns the kind of database `bytes` hold. On failure (empty, not a database, an SQLite
// file shorter than its header says), throws Failure with a description naming `path`.
Kind kindOf(const QByteArray& bytes, const QString& path);

} // namespace DatabaseFile
