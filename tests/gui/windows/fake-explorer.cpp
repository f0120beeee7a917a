// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// A stand-in for explorer.exe, put beside tst_windows.exe so that a process the test starts as
// "explorer" finds it first: it writes its own command line and the show state it was given to the file
// named by LUMENQUILL_EXPLORER_LOG (UTF-8, two lines), then exits. No browser is started.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t logPath[MAX_PATH];
    if (!GetEnvironmentVariableW(L"LUMENQUILL_EXPLORER_LOG", logPath, MAX_PATH))
        return 1;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    std::wstring text = GetCommandLineW();
    text += L"\n";
    text += (startup.dwFlags & STARTF_USESHOWWINDOW) ? std::to_wstring(startup.wShowWindow) : L"none";
    text += L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    // Written under a temporary name and renamed, so that the test never reads half a file.
    const std::wstring partial = std::wstring(logPath) + L".partial";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    return MoveFileExW(partial.c_str(), logPath, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
