// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QCursor>
#include <QString>

// Loads a Windows cursor file (.cur) as a pointer, with the hotspot the file stores (bytes 10 to 13,
// which Qt's reader drops). Throws Failure when the file is not a loadable cursor image.
namespace CursorFile {
QCursor load(const QString& path);
}
