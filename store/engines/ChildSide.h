// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QtGlobal>

// What the child's side of ChildProcess does that differs between the systems (an internal header).
namespace ChildSide {

// The exit status of a child that ran out of memory.
inline constexpr int outOfMemory = 4;

// Bounds this process, the child: at most `memoryBytes` of memory, no core file and no crash report
// (a crash ends it at once, and the parent describes it), its standard streams in binary mode.
void bound(qint64 memoryBytes);

} // namespace ChildSide
