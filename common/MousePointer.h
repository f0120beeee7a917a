// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

// The values of the main window's pointer setting.
namespace MousePointer {
inline constexpr int defaultPointer = 0;
inline constexpr int hourglass = 11;
inline constexpr int custom = 99;
} // namespace MousePointer
