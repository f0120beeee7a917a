// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// Each procedure is a Listing of numbered statements, run by Procedure (common/Procedure.cpp); a test names
// only its jumps. A throw is reported with its line; then a step goes to its next, a test to its .onFailure.
#include "search/SearchProcedures.h"

#include "common/Failure.h"
#include "common/MousePointer.h"
#include "common/Procedure.h"
#include "platform/core/ResultsTextBuilder.h"
#include "platform/core/Services.h"
#include "search/ResultLine.h"
#include "search/SearchForm.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/UnicodeText.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#elif defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace SearchProcedures {

namespace {

constexpr int hourglass = MousePointer::hourglass;
constexpr int defaultPointer = MousePointer::defaultPointer;

// Only spaces count as blank, as the emptiness test has always treated them.
bool blankAfterTrimmingSpaces(const QString& text)
{
    for (QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// Reserved for the collected text and its line index at the first row: more than every verse of a
// Bible takes, so the text is not copied as it grows. Pages that are never written cost no memory.
constexpr qsizetype reservedBytes = qsizetype(8) << 20;
constexpr std::size_t reservedLines = std::size_t(1) << 15;

// The four columns of a result line, looked up by name at the first row and read at every row after.
struct LineColumns {
    Field title;
    Field chapter;
    Field verse;
    Field text;
};

// The search text with % before and after it; its typographic quotes made ASCII when the database says
// its own were.
QString patternFor(SearchForm& form)
{
    QString text = form.searchText();
    if (form.store().quotesMadeAscii())
        text = UnicodeText::asciiQuotes(std::move(text));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// The search's result set; throws Failure when line 100 did not make one.
RecordSet& made(const std::unique_ptr<RecordSet>& result)
{
    if (!result)
        throw Failure(QStringLiteral("Object variable or With block variable not set"));
    return *result;
}

[[noreturn]] void outOfMemory()
{
    throw Failure(QStringLiteral("Out of memory"));
}

} // namespace

qsizetype resultsLimit()
{
    constexpr qint64 most = qint64(512) << 20;
    qint64 physical = most * 4;
#if defined(Q_OS_UNIX)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        physical = qint64(pages) * qint64(pageSize);
#elif defined(Q_OS_WIN)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status))
        physical = qint64(status.ullTotalPhys);
#endif
    return qsizetype(std::min(most, physical / 4));
}

void startSearching(SearchForm& form)
{
    std::unique_ptr<RecordSet> result;
    bool opened = false;
    // Set when the collected text outgrew what one search may hold: the walk ends, Text1 stays.
    bool exhausted = false;
    const qsizetype limit = form.resultsLimit();
    ResultsTextBuilder collected;
    std::optional<LineColumns> columns;

    Listing listing;
    listing.step(100, [&] { result = form.newRecordSet(); })
        .test(102, [&] { return blankAfterTrimmingSpaces(form.searchText()); }, {.ifTrue = Target::line(132)})
        .step(104, [&] { form.setMousePointer(hourglass); })
        .test(106, [&] { return form.entireBibleSelected(); }, {.ifFalse = Target::line(110)})
        .step(
            108,
            [&] {
                made(result).Open(Statement::versesMatching(patternFor(form)), form.store(),
                                  RecordSet::adOpenStatic, RecordSet::adLockReadOnly);
                opened = true;
            },
            Target::line(114))
        .test(110, [&] { return form.withinBookSelected(); }, {.ifFalse = Target::line(114)})
        .step(112,
              [&] {
                  made(result).Open(Statement::versesInBook(form.bookSelectorText(), patternFor(form)),
                                    form.store(), RecordSet::adOpenStatic, RecordSet::adLockReadOnly);
                  opened = true;
              })
        .step(114, [&] { collected = ResultsTextBuilder(); })
        // A result that never opened ends the walk at once, without a report of its own (its open has
        // been reported). A failing test ends the walk after its one report; a failed move leaves the
        // result at its end or closed, so the test after it ends the walk too.
        .test(116, [&] { return opened && !exhausted && !result->Eof(); },
              {.ifFalse = Target::line(124), .onFailure = Target::line(124)})
        .runsNoEvents()
        .step(118, [&] { form.events().processEventsBetweenRows(); })
        .step(120,
              [&] {
                  if (collected.bytes().capacity() == 0)
                      collected.reserve(reservedBytes, reservedLines);
                  if (!columns)
                      columns.emplace(LineColumns{result->Fields("BookTitle"), result->Fields("Chapter"),
                                                  result->Fields("Verse"), result->Fields("TextData")});
                  try {
                      ResultLine::append(collected.bytes(), columns->title.Value(), columns->chapter.Value(),
                                         columns->verse.Value(), columns->text.Value());
                      collected.indexAppended();
                  } catch (const std::bad_alloc&) {
                      exhausted = true;
                  }
                  if (exhausted || collected.bytes().size() > limit) {
                      exhausted = true;
                      collected = ResultsTextBuilder();
                      outOfMemory();
                  }
              })
        .runsNoEvents()
        .step(
            122, [&] { result->MoveNext(); }, Target::line(116))
        .runsNoEvents()
        .test(124, [&] { return result && result->State() != 0; }, {.ifFalse = Target::line(126)})
        .step(124, [&] { made(result).Close(); })
        .step(126,
              [&] {
                  if (!exhausted)
                      form.setResults(collected.take());
              })
        .step(128, [&] { form.setMousePointer(defaultPointer); })
        .step(
            130, [&] { form.messages().show(QStringLiteral("Done."), MessageStyle::okOnly, std::nullopt); },
            Target::end())
        .step(132,
              [&] {
                  form.messages().show(QStringLiteral("Enter word to search."), MessageStyle::okOnly,
                                       std::nullopt);
              })
        .step(
            134, [&] { form.focusSearchText(); }, Target::end());
    Procedure procedure(form, "PushButton1_Click", std::move(listing));
    procedure.run();
}

void clearSearch(SearchForm& form)
{
    Listing listing;
    listing.step(100, [&] { form.setResultsText(QString()); }).step(102, [&] {
        form.setSearchText(QString());
    });
    Procedure procedure(form, "PushButton9_Click", std::move(listing));
    procedure.run();
}

} // namespace SearchProcedures

qsizetype SearchForm::resultsLimit() const
{
    return SearchProcedures::resultsLimit();
}
