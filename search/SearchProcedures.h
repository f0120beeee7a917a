#pragma once

class SearchForm;

namespace SearchProcedures {

// Start Searching: runs the verse search for the text of Text2 (with % before and after it) over the
// entire Bible or the selected book, collects one result line per row while letting window events run
// once per row, and gives Text1 the collected text in one assignment. Trapped; see the statement table
// in the source for where each failure goes on.
void startSearching(SearchForm& form);

// Clear Search: empties Text1, then Text2. Trapped.
void clearSearch(SearchForm& form);

} // namespace SearchProcedures
