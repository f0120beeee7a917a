// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "SearchTimings.h"

#include <QString>
#include <QStringList>

#include <vector>

// A measuring run in a process of its own, so that its memory figures are its own: the window on
// the platform the process was started with, `runs` clicks per query, "the" first.
struct ChildReport {
    QString platform;
    bool accessibilityActive = false;
    long idleKilobytes = -1; // resident, the window shown and idle, before the first search
    long peakKilobytes = -1; // peak resident after the searches for "the"
    std::vector<SearchTiming> searches;
    QString problem; // why the run gave no figures
};

// The child's side: runs the searches in `folder` and prints them for parseChildReport(). Returns the
// exit code.
int runChild(int argc, char** argv, const QString& folder, int runs, const QStringList& queryLabels);

// The parent's side: starts this executable as a child with `environment` (`wrapper` before it, e.g.
// dbus-run-session) and reads its report.
ChildReport runChildProcess(const QString& benchExecutable, const QStringList& wrapper,
                            const QStringList& environment, const QString& folder, int runs,
                            const QStringList& queryLabels);

// The queries the bench knows, "the" first.
std::vector<BenchQuery> benchQueries();
