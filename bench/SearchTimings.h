// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

#include <vector>

class Form1;
class ShownMessageBox;

// One search as the user makes it: the text typed into Text2 and, for a search within one book, its title.
struct BenchQuery {
    QString label;
    QString text;
    QString book; // empty: the entire Bible
};

struct SearchTiming {
    BenchQuery query;
    int verses = 0;
    long long resultBytes = 0; // the results text in UTF-8
    double toDoneMs = 0;       // click to "Done." asked for (Text1 assigned, pointer back)
    double toBoxShownMs = 0;   // click to the "Done." box painted, the time the user waits for
    double toPaintedMs = 0;    // click to the results painted in Text1
    // The longest time without an event pass: between two passes of the walk (from the click to the
    // last pass before "Done."; the longest of all runs), and from that last pass to "Done." (the
    // assignment of Text1; median).
    double walkGapMs = 0;
    double lastPassToDoneMs = 0;
    long peakKilobytes = -1; // the process's peak resident memory after the clicks
};

// Times `runs` clicks of Start Searching on the shown window for each query: from the click to the
// first paint of Text1 after "Done." and to the "Done." box painted, with the real event pass once per
// row and the program's own box. Each click replaces the
// results of the click before (the same query). Medians.
std::vector<SearchTiming> timeSearches(Form1& form, ShownMessageBox& messages,
                                       const std::vector<BenchQuery>& queries, int runs);
