// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/SqliteMatching.h"

#include "store/LikePattern.h"
#include "store/UnicodeText.h"

#include <sqlite3.h>

#include <string_view>

namespace {

std::string_view textOf(sqlite3_value* value)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

// The bytes of a value compared by like(): a text of a database stored as UTF-8 as it is stored (asked
// for as text, SQLite would first copy it to end it with a zero), anything else as its UTF-8 text.
std::string_view comparedText(sqlite3_context* context, sqlite3_value* value)
{
    if (sqlite3_user_data(context) == nullptr || sqlite3_value_type(value) != SQLITE_TEXT)
        return textOf(value);
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
    return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 2) {
        sqlite3_result_error(context, "LIKE with ESCAPE is not supported", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The pattern is the same for every row of a statement: compile it once.
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern) {
        pattern = new LikePattern(textOf(argv[0]));
        sqlite3_set_auxdata(context, 0, pattern, [](void* p) { delete static_cast<LikePattern*>(p); });
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sqlite3_result_int(context, pattern->matches(comparedText(context, argv[1])) ? 1 : 0);
}

int compareTitles(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return UnicodeText::compareFolded(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
}

} // namespace

namespace SqliteMatching {

bool storesUtf8(sqlite3* db)
{
    sqlite3_stmt* query = nullptr;
    bool utf8 = false;
    if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        const auto* encoding = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        utf8 = encoding && std::string_view(encoding) == "UTF-8";
    }
    sqlite3_finalize(query);
    return utf8;
}

int registerOn(sqlite3* db)
{
    // Marks the like() of a database whose texts are stored as UTF-8.
    static char utf8Mark;
    void* const likeData = storesUtf8(db) ? &utf8Mark : nullptr;

    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function(db, "like", 2, flags, likeData, likeFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like", 3, flags, likeData, likeFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation(db, titleCollation, SQLITE_UTF8, nullptr, compareTitles);
    return rc;
}

} // namespace SqliteMatching
