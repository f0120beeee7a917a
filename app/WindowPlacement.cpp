// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/WindowPlacement.h"

namespace WindowPlacement {

namespace {

// Centres a frame one axis at a time, width and height going through start separately: a frame of
// 800 in an area of 1000 beginning at 50 starts at 150.
int start(int frame, int areaStart, int areaLength)
{
    if (frame >= areaLength)
        return areaStart;
    return areaStart + (areaLength - frame) / 2;
}

} // namespace

QPoint frameTopLeft(const QSize& frame, const QRect& available)
{
    return {start(frame.width(), available.x(), available.width()),
            start(frame.height(), available.y(), available.height())};
}

} // namespace WindowPlacement
