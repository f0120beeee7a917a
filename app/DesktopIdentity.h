// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

// Which menu entry the running program belongs to, so that a dock shows each program folder's window
// under that folder's own launcher. The importer's --program-folder copies the program into a folder of
// its own and writes a menu entry "com.example.Lumenquill.<text>.desktop" for it, whose TryExec names the
// copy; the installed program's entry is "com.example.Lumenquill.desktop", with the window class
// "lumenquill".
namespace DesktopIdentity {

constexpr const char* installedEntry = "com.example.Lumenquill";

// The desktop file id (the file name less ".desktop") of the entry in `applicationsFolder` named
// "com.example.Lumenquill.*.desktop" whose TryExec is `executable` (the same file, however reached);
// empty when there is none. Reads regular files of at most 64 KB only, in the order of their names.
QString entryFor(const QString& executable, const QString& applicationsFolder);

// The user's folder of menu entries, where the importer writes them: $XDG_DATA_HOME/applications when
// XDG_DATA_HOME is an absolute path, otherwise ~/.local/share/applications.
QString userApplicationsFolder();

// Before the first window: the desktop file name and the window class of `entry` (a program folder's
// entry: both the entry's id, and on X11 both parts of WM_CLASS), or of the installed program's entry
// when `entry` is empty (WM_CLASS stays "lumenquill", "lumenquill"). Leaves the environment as it was.
void apply(const QString& entry);

} // namespace DesktopIdentity
