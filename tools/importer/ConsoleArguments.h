// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>
#include <vector>

// The program's arguments, without the program's name, as UTF-8: on Linux argv itself; on Windows the
// command line as the system holds it (UTF-16), so that a file name beyond the ANSI code page arrives
// whole. On Windows the console's output is also switched to UTF-8, the text the importer writes.
namespace ConsoleArguments {

std::vector<std::string> of(int argc, char** argv);

// `path` written with the system's separator: on Windows every '/' becomes '\\' (the system reads both,
// and the importer's messages then name the file as a Windows user writes it); elsewhere unchanged.
std::string nativeSeparators(std::string path);

} // namespace ConsoleArguments
