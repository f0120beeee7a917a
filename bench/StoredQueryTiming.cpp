// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "StoredQueryTiming.h"

#include "BenchClock.h"

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"

#include <QDir>

#include <sqlite3.h>

namespace {

// A bible.mdb in `folder` whose qryBooktitles is `view`; false when it cannot be written.
bool writeFolder(const QString& folder, const QString& view)
{
    QDir().mkpath(folder);
    // The same folder serves each case and both lengths, and CREATE TABLE would fail on a file
    // that still holds the previous tables.
    QFile::remove(folder + QStringLiteral("/bible.mdb"));
    sqlite3* db = nullptr;
    if (sqlite3_open((folder + QStringLiteral("/bible.mdb")).toUtf8().constData(), &db) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing a null one does nothing.
        sqlite3_close(db);
        return false;
    }
    // SQLite does not look up the functions of a view until the view is queried, so this plain
    // connection can store jet_ calls it does not know itself.
    const QString sql =
        QStringLiteral(
            "CREATE TABLE BibleTable(BookTitle TEXT, Chapter INTEGER, Verse INTEGER, TextData TEXT);"
            "CREATE VIEW qryBooktitles AS ") +
        view;
    const bool written = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return written;
}

// The median time of reading the book list of the bible.mdb in `folder`, in ms; sets `problem` when
// the list fails.
double timeBookList(const QString& folder, int runs, QString& problem)
{
    ScriptureStore store;
    std::vector<std::int64_t> times;
    try {
        // Opened once, ahead of the clock, so the samples hold only the reading of the list.
        store.Open(ConnectionText::forFolder(folder));
        for (int run = 0; run < runs; ++run) {
            const std::int64_t from = monotonicNanoseconds();
            RecordSet list;
            list.Open(Statement::bookTitleList(), store, 3, 1);
            // The views built here select without a FROM, so each gives one row, whose value is
            // read and dropped.
            while (!list.Eof()) {
                (void)list.Fields(0).Value();
                list.MoveNext();
            }
            list.Close();
            times.push_back(monotonicNanoseconds() - from);
        }
    } catch (const Failure& failure) {
        // A failure in one run discards the times already taken; the caller tells it by `problem`,
        // not by the -1.
        problem = failure.description();
        return -1;
    }
    return medianMilliseconds(times);
}

} // namespace

std::vector<FunctionFigure> timeStoredQueryFunctions(const QString& workFolder, int runs)
{
    struct Case {
        const char* what;
        int characters;
        QString (*view)(int n);
    };
    // In the first and third cases jet_len reduces the result to a number, so the list does not
    // have to carry a text of millions of characters.
    const Case cases[] = {
        {"UCase(String(n, \"ß\"))", 4000000,
         [](int n) { return QStringLiteral("SELECT jet_len(jet_ucase(jet_string(%1, 'ß')))").arg(n); }},
        {"InStr(String(n, \"a\"), \"b\" & String(n / 3, \"A\"))", 3000000,
         [](int n) {
             // For n = 3000000 the sought text is one 'b' followed by 1000000 'A's, and the
             // searched text holds no 'b', so the search ends without a match.
             return QStringLiteral(
                        "SELECT jet_instr(jet_string(%1, 'a'), jet_concat('b', jet_string(%2, 'A')))")
                 .arg(n)
                 .arg(n / 3);
         }},
        {"Replace(String(n, \"a\"), \"A\", \"bc\")", 4000000,
         [](int n) {
             // Replacing each character by two doubles the text: 4000000 characters become
             // 8000000.
             return QStringLiteral("SELECT jet_len(jet_replace(jet_string(%1, 'a'), 'A', 'bc'))").arg(n);
         }},
    };
    std::vector<FunctionFigure> figures;
    for (const Case& c : cases) {
        FunctionFigure figure;
        figure.what = QString::fromUtf8(c.what);
        figure.characters = c.characters;
        const QString folder = workFolder + QStringLiteral("/functions");
        for (const int n : {c.characters, 2 * c.characters}) {
            if (!writeFolder(folder, c.view(n))) {
                figure.problem = QStringLiteral("the bible.mdb could not be written");
                break;
            }
            // The first pass fills shortMs and the doubled one longMs; if the first fails, the
            // loop stops and longMs keeps its -1.
            const double ms = timeBookList(folder, runs, figure.problem);
            (n == c.characters ? figure.shortMs : figure.longMs) = ms;
            if (!figure.problem.isEmpty())
                break;
        }
        // A failed case is returned too, with its problem set, and the cases after it still run.
        figures.push_back(figure);
    }
    return figures;
}
