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
    double toDoneMs = 0;    // click to "Done." (Text1 assigned, pointer back)
    double toPaintedMs = 0; // click to the results painted in Text1
};

// Times `runs` clicks of Start Searching on the shown window for each query: from the click to the
// first paint of Text1 after "Done.", with the real event pass once per row. Each click replaces the
// results of the click before (the same query). Medians.
std::vector<SearchTiming> timeSearches(Form1& form, ReturningMessageBox& messages,
                                       const std::vector<BenchQuery>& queries, int runs);
