// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

struct WalkTiming {
    double walkMs = 0;  // Start Searching's listing from its first statement to the last line appended
    double limitMs = 0; // the same lines from the verses held as one flat array, scanned in place
    int walkLines = 0;
    int limitLines = 0;
};

// Times the walk of Start Searching for `text` over the entire Bible in `folder`, without a window (the
// real listing, store and event pump; the results go nowhere), against its limit: the verses read
// once into one flat array in the walk's order, then matched with the store's LIKE rule and formatted
// into one reserved buffer, in this process. Medians of `runs`.
WalkTiming timeWalk(const QString& folder, const QString& text, int runs);
