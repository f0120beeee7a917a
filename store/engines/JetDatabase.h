// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/StoreBackend.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Jet (Access 97 to 2003) files, read through libmdb when the build has it (an internal header).
//
// At open the file's bytes are handed to a child process (JetReaderHost), which reads with libmdb what
// the statements need (JetReader::Tables::Needed) and sends the rows back over a pipe; libmdb was not
// written for hostile files, so a child that crashes, hangs or sends nonsense only fails the open.
// The rows are loaded into an in-memory SQLite database (text columns compare without regard to
// case, as Jet's do) and qryBooktitles is rebuilt from MSysQueries as a view over them (JetQuery); a
// query it cannot rebuild becomes a view that fails with the reason wherever it is read, so the open
// succeeds. From then on the store works on that database exactly as on an SQLite file. The parent's
// peak is about the file and twice the answer: the answer once, and the database made of it.
namespace JetDatabase {

// The longest the reader may take on a file of `bytes`, in milliseconds: libmdb reads a Bible-sized
// file in a fraction of a second, so a few seconds, a second more for every 4 MB, and at most 30
// seconds, after which a file on which libmdb loops is reported as one.
int readerTimeoutMs(qint64 bytes);

// True when this build reads Jet files.
bool available();

// Begins reading the file at `path` on a thread of its own, and when it is a Jet file, has the reader
// read it there, so that fromImage on the same path and the same bytes takes the reader's answer
// instead of waiting for a reader of its own. Says nothing and fails nothing: what the reader found,
// a failure included, is fromImage's to report. A later call replaces an earlier one.
void readAhead(const QString& path);

// Runs `hold` on the thread that fills BibleTable, in its write transaction before it puts the rows in
// (none: nothing), so that the tests can have statements come before the table is filled.
void holdVerseFill(std::function<void()> hold);

// On success, returns a read-only database holding the Jet file `image` (the bytes of `path`). On
// failure (a damaged or truncated file, a database password, a build without libmdb), throws Failure with a
// description naming `path`.
std::unique_ptr<StoreDatabase> fromImage(QByteArray image, const QString& path);

} // namespace JetDatabase
