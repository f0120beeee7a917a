// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

// File-system questions the program asks; none of them throws.
namespace FileProbe {

// A directory look-up that matches ordinary files only: folders, hidden files (a name starting with
// '.', or the hidden attribute on Windows), system files (Windows) and anything but a regular file do not
// count.
bool isOrdinaryFile(const QString& path);

// True when the file system can give the path's last-modification time.
bool hasModificationTime(const QString& path);

} // namespace FileProbe
