// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a top-level window's frame (title bar and borders included) goes on a screen: centred in the
// screen's available area (the screen less its panels and docks). In a direction where the frame is
// larger than the area it starts at the area's left or top edge instead, so that the title bar, and with
// it the means to move the window, stays on the screen.
namespace WindowPlacement {

QPoint frameTopLeft(const QSize& frame, const QRect& available);

} // namespace WindowPlacement
