#pragma once

#include <QString>

#include <vector>

class Form1;
class ReturningMessageBox;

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
    double toDoneMs = 0;       // click to "Done." (Text1 assigned, pointer back)
    double toPaintedMs = 0;    // click to the results painted in Text1
    // The longest time without an event pass: between two passes of the walk (from the click to the
    // last pass before "Done."; the longest of all runs), and from that last pass to "Done." (the
    // assignment of Text1; median).
    double walkGapMs = 0;
    double lastPassToDoneMs = 0;
    long peakKilobytes = -1; // the process's peak resident memory after the clicks
};

// Times `runs` clicks of Start Searching on the shown window for each query: from the click to the
// first paint of Text1 after "Done.", with the real event pass once per row. Each click replaces the
// results of the click before (the same query). Medians.
std::vector<SearchTiming> timeSearches(Form1& form, ReturningMessageBox& messages,
                                       const std::vector<BenchQuery>& queries, int runs);
