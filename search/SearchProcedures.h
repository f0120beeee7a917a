// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QtGlobal>

class SearchForm;

namespace SearchProcedures {

// Start Searching: runs the verse search for the text of Text2 (with % before and after it) over the
// entire Bible or the selected book, collects one result line per row while letting window events run
// once per row, and gives Text1 the collected text in one assignment. Trapped; see the statement table
// in the source for where each failure goes on. A search whose text would grow past the form's
// resultsLimit() (or that the memory cannot hold) fails at line 120 with "Out of memory" once and ends
// its walk there; Text1 keeps what it showed.
void startSearching(SearchForm& form);

// What one search may collect: 512 MB, or a quarter of the machine's memory where that is less.
qsizetype resultsLimit();

// Clear Search: empties Text1, then Text2. Trapped.
void clearSearch(SearchForm& form);

} // namespace SearchProcedures
