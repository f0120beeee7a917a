// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// Process exit codes of lumenquill-import; each failure kind has its own code.
enum class ExitCode : int {
    Ok = 0,
    ImportFailed = 1,      // reading the module or writing the database failed
    Usage = 2,             // bad command line, unknown locale, no SWORD library at --sword-path
    UnknownModule = 3,     // no installed module of that name
    NotABible = 4,         // the module exists but is not a Bible text
    FolderNotWritable = 5, // the output folder is missing or cannot be written
    OutputExists = 6,      // the output file exists and --force was not given
    Interrupted = 130,     // stopped by SIGINT or SIGTERM
};

inline int toInt(ExitCode code)
{
    return static_cast<int>(code);
}
