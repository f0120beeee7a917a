#include "store/engines/SqliteMatching.h"

#include "store/LikePattern.h"
#include "store/UnicodeText.h"

#include <QString>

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

QString textArgument(sqlite3_value* value)
{
    return QString::fromUtf8(textOf(value).data(), qsizetype(textOf(value).size()));
}

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The text functions of Jet's queries, for the queries the Jet backend rebuilds: UCase, LCase, Left,
// Right (null in, null out) and Nz.
template <int Kind> void jetFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (Kind == 4) {
        if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
            sqlite3_result_value(context, argv[0]);
        else if (argc > 1)
            sqlite3_result_value(context, argv[1]);
        else
            sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textArgument(argv[0]);
    const qsizetype n = argc > 1 ? qsizetype(qMax<sqlite3_int64>(0, sqlite3_value_int64(argv[1]))) : 0;
    switch (Kind) {
    case 0:
        return resultText(context, text.toUpper());
    case 1:
        return resultText(context, text.toLower());
    case 2:
        return resultText(context, text.left(n));
    case 3:
        return resultText(context, text.right(n));
    }
}

// jet_fail(message): fails the statement with `message`; the view of a stored query that cannot run.
void failFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const std::string_view message = textOf(argv[0]);
    sqlite3_result_error(context, message.data(), int(message.size()));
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
    const struct {
        const char* name;
        int arguments;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
    } jet[] = {{"jet_ucase", 1, jetFunction<0>}, {"jet_lcase", 1, jetFunction<1>},
               {"jet_left", 2, jetFunction<2>},  {"jet_right", 2, jetFunction<3>},
               {"jet_nz", 1, jetFunction<4>},    {"jet_nz", 2, jetFunction<4>},
               {"jet_fail", 1, failFunction}};
    for (const auto& f : jet) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function(db, f.name, f.arguments, flags, nullptr, f.function, nullptr,
                                         nullptr);
    }
    return rc;
}

} // namespace SqliteMatching
