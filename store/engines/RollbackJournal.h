// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The rollback journal (the -journal file) beside an SQLite file, read as SQLite reads it when it
// opens the file: a writer that ended in the middle of a transaction (killed, or its machine lost
// power) left some changed pages in the file and their earlier contents in the journal, and SQLite
// puts those back before it reads anything, so the file reads as its last committed transaction left
// it. Here that is done to the bytes in memory: nothing is ever written, beside the file or in it, and
// the journal is left where it is. No lock is asked about, as SQLite asks whether a writer is still at
// work: such a writer has either changed nothing in the file yet, so that its journal puts back the
// pages the file holds, or is rolled back here as it would be if it ended then.
namespace RollbackJournal {

// Rolls `image`, the bytes of an SQLite file, back with `journal`, the bytes of its -journal, when the
// journal is hot: `image` is not empty, and the super-journal it may name exists. Then, as SQLite plays
// a journal back: from its first header (the journal's magic number,
// the count of page records, the checksum's start value, the file's size in pages before the
// transaction, the sector size and the page size, each valid) the image is cut or grown to that size
// (DatabaseFile::sizeToPages); then the page records of each header in turn, each header at the next
// sector boundary, until a header that is not one, a page record cut short, one whose page number is
// 0 or the pending-byte page's, or one whose checksum does not match; a record of a page beyond that
// size is passed over. A journal that is not hot, or whose first header is not valid, leaves `image`
// as it is. Returns the number of pages put back. On failure (an image larger than a database this
// program reads), throws Failure.
int apply(QByteArray& image, const QByteArray& journal);

// Rolls the image back with the journal at `path` + "-journal", when there is one, as apply() does.
// On failure (a journal that cannot be read, or larger than a database this program reads), throws
// Failure naming the journal.
void applyBeside(QByteArray& image, const QString& path);

} // namespace RollbackJournal
