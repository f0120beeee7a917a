// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// The console window that Windows makes for a console program started from Explorer (a double-click),
// which closes the moment the program ends.
namespace OwnConsole {

// Whether this process is the only one attached to its console and reads and writes that console
// itself: it was started by a double-click, not from a Command Prompt or with its input or output
// redirected. Always false off Windows.
bool isOwn();

// Writes `prompt` to the console and returns once a key has been pressed there.
void waitForKey(const char* prompt);

} // namespace OwnConsole
