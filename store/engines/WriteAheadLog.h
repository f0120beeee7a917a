// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The write-ahead log (the -wal file) beside an SQLite file, read as SQLite reads it when it opens the
// file: the transactions committed in the log are part of the database, though the main file does
// not hold them yet (a copy taken from a program still writing has them only in its log). Nothing is
// ever written, beside the file or in the log.
namespace WriteAheadLog {

// Applies to `image`, the bytes of an SQLite file, the transactions committed in `log`, the bytes of
// its -wal: every frame up to the last commit frame, in order, that carries the log header's salts
// and whose running checksum matches; the image takes the size the last commit gives it, less the
// zero pages beyond both the file and the pages the log writes (DatabaseFile::sizeToPages). A log that
// is not one (too short, another magic number or version, a header whose checksum does not match, a
// page size that is not the image's) or holds no committed transaction leaves `image` as it is, as
// SQLite ignores it. Returns the number of transactions applied. On failure (an image larger than a
// database this program reads), throws Failure.
int apply(QByteArray& image, const QByteArray& log);

// Applies the log at `path` + "-wal", when there is one, as apply() does. On failure (a log that
// cannot be read, or larger than a database this program reads), throws Failure naming the log.
void applyBeside(QByteArray& image, const QString& path);

} // namespace WriteAheadLog
