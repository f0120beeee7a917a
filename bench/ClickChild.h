// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// The window as main() makes it, clicked from outside (see OutsideClicks): a fresh process of its own.
// It prints "ready X Y" (where Start Searching is on the screen) once its window is shown and idle; then
// for each line "query TEXT" on its standard input it types TEXT into Text2 and prints "set"; after
// each click, once the "Done." box is closed and nothing is left to tell a screen reader, it prints
// "closed BLOCK PEAK": the longest time in milliseconds the window went without an event pass from the
// press to then, and its peak resident memory in kilobytes. "quit" ends it.
int runClickChild(int argc, char** argv, const char* folder);
