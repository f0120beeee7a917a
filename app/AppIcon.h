// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QIcon>

// The application icon with its four images: 32×32 (24-bit colour), and 48, 128 and 256 pixels with alpha.
namespace AppIcon {
QIcon load();
}
