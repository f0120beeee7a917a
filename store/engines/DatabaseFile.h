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

// True when `bytes` start as a Jet or ACE file does (whatever follows).
bool isJetOrAce(const QByteArray& bytes);

// The page size an SQLite file's header gives (its field's 1 meaning 65,536), or 0 when `bytes` are
// shorter than the header.
quint32 pageSizeOf(const QByteArray& bytes);

// Gives `image`, the bytes of an SQLite file that a log or journal is being applied to, the size of
// `pages` pages of `pageSize` bytes: cut to that, or grown with zero bytes. Pages beyond both the
// image's own and `highestWritten` (the highest page the log or journal writes) are left out: SQLite
// reads them as zeros, which no table of a sound file uses, and a log that declares a size of its own
// would otherwise make a large zero-filled block from a few pages; a header's page count (bytes 28
// to 31) beyond the image is then lowered to the image's. Returns the pages the image now has. On failure
// (an image larger than maxBytes), throws Failure with a description that begins with `what`.
quint32 sizeToPages(QByteArray& image, quint32 pages, quint32 highestWritten, quint32 pageSize,
                    const QString& what);

} // namespace DatabaseFile
