// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "SearchTimings.h"

#include <QString>

struct PeerTiming {
    double diathekeMs = -1; // -1: diatheke is not installed
    double grepMs = 0;
    int grepCount = 0;
};

// The same query run by the peers: diatheke's search on the SWORD module the database came from
// (phrase search; a `_` wildcard becomes a regex search with `.`), and `grep -Fic` (or `grep -ic` with
// `.` for `_`) over the verse texts of the database, one verse a line, as the floor. Medians.
class PeerTimings {
public:
    // Exports the verse texts of the database in `folder` into `workFolder`.
    PeerTimings(const QString& folder, const QString& workFolder);

    PeerTiming time(const BenchQuery& query, int diathekeRuns, int grepRuns) const;
    // One run of the grep yardstick for `text` over every verse, in nanoseconds ("%", every verse,
    // is `grep -c ''`).
    long long grepOnce(const QString& text) const;

private:
    QString m_bibleText;
    QString m_psalmsText;
};
