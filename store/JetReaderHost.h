// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

// The store reads Jet files in a second process: an executable started with a hidden argument, fed
// the file's bytes on its standard input, answering on its standard output. By default that
// executable is lumenquill-jet-reader in the running program's folder, a small one that loads nothing
// of Qt's GUI; without it there, the running program itself, so every program that opens Jet files
// through the store calls runIfAsked first thing in main(), before it creates its application object.
namespace JetReaderHost {

// When this process was started as the Jet reader (its first argument is the hidden one), reads the
// tables and ends the process with the reader's exit status: it never returns then. Otherwise returns
// at once and does nothing.
void runIfAsked(int argc, char** argv);

// Begins reading the Jet file at `path` (the bible.mdb the program is about to open) on a thread of its
// own, while the program goes on starting: the store's open of the same file then takes that reader's
// answer. Reports nothing; does nothing for a file that is missing or not a Jet file.
void readAhead(const QString& path);

// The folder of the running program, as QCoreApplication::applicationDirPath() gives it (native
// separators), known before the application object is made.
QString programFolder();

// The executable the store starts to read a Jet file (for tests, a reader host of their own). An empty
// path restores the default, the reader beside the running program or the program itself.
void setExecutable(const QString& path);
QString executable();

} // namespace JetReaderHost
