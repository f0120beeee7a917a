// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ConsoleArguments.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace ConsoleArguments {

std::vector<std::string> of(int argc, char** argv)
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        std::vector<std::string> arguments;
        for (int i = 1; i < count; ++i) {
            // Asked first for the size alone, which includes the closing null because the input
            // length is -1. For "é.mdb" n is 7, so the string gets 6 bytes.
            const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string text(std::size_t(n > 0 ? n - 1 : 0), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), n, nullptr, nullptr);
            arguments.push_back(text);
        }
        // CommandLineToArgvW returns the pointers and strings as one block, so a single call frees
        // them all.
        LocalFree(wide);
        return arguments;
    }
#endif
    // Also the way out on Windows when the system's command line could not be split.
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string nativeSeparators(std::string path)
{
#ifdef _WIN32
    for (char& c : path)
        if (c == '/')
            c = '\\';
#endif
    return path;
}

} // namespace ConsoleArguments
