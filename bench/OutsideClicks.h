// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Searches as a user makes them on a real X server, measured from outside the program: the pointer is
// moved onto Start Searching and the button pressed and released through XTest, and the time is taken
// from the release to the "Done." box painted, as XDamage reports the box's pixels drawn (the first
// damage inside the newly mapped box after which it is no longer one colour). Each process is fresh,
// so its first click is the user's first search after a start; the yardstick is run just before each
// click, in the same round, so that its noise and the machine's load fall on both.
struct OutsideQuery {
    QString label;
    QString text;
};

struct OutsideClick {
    double clickToBoxMs = 0;
    double yardstickMs = 0;
    double longestBlockMs = 0; // in the child, from the press to the box closed and the reader told
    long peakKilobytes = -1;
};

struct OutsideRun {
    QString problem; // why there are no figures
    // For each query: the first click of every process, then the later clicks.
    std::vector<std::vector<OutsideClick>> first;
    std::vector<std::vector<OutsideClick>> later;
};

// Runs `processes` fresh children (this executable with --click-child FOLDER, `wrapper` before it,
// `environment` added) on `display`, each clicking every query `clicks` times in turn (the first click
// of a process searches the first query). `yardstick(query)` times the yardstick once, in nanoseconds.
OutsideRun timeOutsideClicks(const QString& benchExecutable, const QStringList& wrapper,
                             const QStringList& environment, const QString& display, const QString& folder,
                             const std::vector<OutsideQuery>& queries, int processes, int clicks,
                             const std::function<long long(const OutsideQuery&)>& yardstick);

// Median of one figure of some clicks.
double medianOf(const std::vector<OutsideClick>& clicks, double OutsideClick::*figure);
// The median of the clicks' ratios of click to box to their own round's yardstick.
double medianRatio(const std::vector<OutsideClick>& clicks);
