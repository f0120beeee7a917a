// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/engines/JetDatabase.h"
#include "store/engines/JetQuery.h"
#include "support/FixtureDatabase.h"
#include "support/TestFiles.h"

#include <QtTest>

// The stored query qryBooktitles as a user may write it, on a Jet file (small-ordered.mdb with the
// query's text changed in MSysQueries) and on an SQLite file with the same query as its view: the
// book list gives what the query gives or fails alone, with the reason; the open and the searches
// never fail for it. And the functions of Jet's queries give Jet's values on both.

namespace {

// In the order of Books.Ordinal, which is not alphabetical, so a book list that lost its ORDER BY
// would not compare equal.
const QStringList sixBooks = {"Genesis", "Psalms", "Matthew", "John", "Hebrews", "Revelation of John"};

// small-ordered.mdb's query is SELECT Books.BookTitle FROM Books ORDER BY Books.Ordinal; its column
// and its order are these texts in MSysQueries, in UTF-16.
const QString jetColumn = QStringLiteral("Books.BookTitle");
// 13 characters long, and the column text above 15; a replacement may be no longer than the text
// whose place it takes.
const QString jetOrder = QStringLiteral("Books.Ordinal");

// `bytes` with the UTF-16 text `from` changed to `to`, padded with blanks to the same length.
QByteArray replaced(QByteArray bytes, const QString& from, QString to)
{
    // The text is changed in place inside the file, so a longer one would shift the bytes behind
    // it and break the file's structure.
    if (to.size() > from.size())
        qFatal("'%s' is longer than '%s'", qPrintable(to), qPrintable(from));
    // "Sgn(Ordinal)" has 12 characters and takes the place of 15, so it gets three blanks, which
    // turn up again in the failure expected for that row.
    to = to.leftJustified(from.size(), QLatin1Char(' '));
    // fromUtf16-style units are two bytes each, so the byte length is twice the character count.
    const QByteArray a(reinterpret_cast<const char*>(from.utf16()), from.size() * 2);
    const QByteArray b(reinterpret_cast<const char*>(to.utf16()), to.size() * 2);
    // With no occurrence the variant would silently equal the original, and with several a second
    // place in the file would change too.
    if (bytes.count(a) != 1)
        qFatal("'%s' is not once in the fixture", qPrintable(from));
    return bytes.replace(a, b);
}

// An empty argument keeps the fixture's own text. The changes are made on a copy in memory, so the
// fixture file stays as it is. The column is replaced first, so when both are given the new column
// may not itself contain "Books.Ordinal", or the order text would be found twice.
QByteArray jetVariant(const QString& column, const QString& order)
{
    QFile file(QFINDTESTDATA("fixtures/jet/small-ordered.mdb"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture small-ordered.mdb");
    QByteArray bytes = file.readAll();
    if (!column.isEmpty())
        bytes = replaced(bytes, jetColumn, column);
    if (!order.isEmpty())
        bytes = replaced(bytes, jetOrder, order);
    return bytes;
}

// The six books of small-ordered.mdb, John 11:35 among their verses, with `view` as qryBooktitles.
void writeSqlite(const QString& path, const QString& view)
{
    FixtureDatabase::write(path, sixBooks,
                           {{"Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
                            {"John", 11, 35, "Jesus wept."}});
    // The fixture already has a view of this name, so it has to be dropped first. SQLite does not
    // resolve a view's columns and functions until the view is read, so one with a misspelt name
    // can be created here and fails later.
    FixtureDatabase::execute(path,
                             QStringLiteral("DROP VIEW qryBooktitles; CREATE VIEW qryBooktitles AS ") + view);
}

// What the book-title list gives: its titles ("(null)" for a null), or "fails: " and the reason.
QStringList bookList(ScriptureStore& store)
{
    QStringList titles;
    try {
        RecordSet result;
        result.Open(Statement::bookTitleList(), store, 3, 1);
        while (!result.Eof()) {
            const FieldValue value = result.Fields(0).Value();
            // A null gets a text of its own, so that it can be told from an empty title: Nz(Null)
            // is expected to give "", Trim(Null) to give "(null)".
            titles << (value.isNull() ? QStringLiteral("(null)") : value.toText());
            result.MoveNext();
        }
    } catch (const Failure& failure) {
        // Titles read before a failure stay in the list ahead of the reason. A test that expects
        // the reason alone therefore also requires that no row came before it.
        titles << QStringLiteral("fails: ") + failure.description();
    }
    return titles;
}

// Counts the verses with "wept", which is 1 for John 11:35. It is called after the book list to
// show that a failing list leaves the searches working; a Failure here is not caught, so it would
// fail the test.
int wept(ScriptureStore& store)
{
    RecordSet result;
    result.Open(Statement::versesMatching(QStringLiteral("%wept%")), store, 3, 1);
    int rows = 0;
    for (; !result.Eof(); result.MoveNext())
        ++rows;
    return rows;
}

} // namespace

// The first two tests put the same query into an SQLite file, as a view, and into a Jet file, as
// changed bytes, and compare what the two book lists give. The SQLite half comes first because Jet
// files can be read just in some builds. openJet and openSqlite write the file and hand its folder
// to openFolder; bookList then turns the rows or the failure into texts.
class TestStoredQueries : public QObject {
    Q_OBJECT
private slots:
    void init();
    void bookListGivesTheQuerysRowsOrFailsAlone_data();
    void bookListGivesTheQuerysRowsOrFailsAlone();
    void functionsGiveJetsValues_data();
    void functionsGiveJetsValues();
    void queriesInARingFailTheBookListAlone();

private:
    // Opens the file at `bytes` (or written by `write`) in a folder of its own; the open never fails.
    std::unique_ptr<ScriptureStore> openJet(const QByteArray& bytes);
    std::unique_ptr<ScriptureStore> openSqlite(const QString& view);
    std::unique_ptr<ScriptureStore> openFolder(const QString& folder);

    // Holds the numbered folders of the whole run and removes them when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Raised before use, so the first folder is "1". One data row can open two stores, and since
    // both files are called bible.mdb, they need separate folders.
    int m_folders = 0;
};

// The openers write under this path without checking it, so a temporary folder that could not be
// made has to stop the test here.
void TestStoredQueries::init()
{
    QVERIFY(m_dir.isValid());
}

// Returns null when the open fails, and the callers check for that with QVERIFY, which cannot be
// used here because it returns without a value.
std::unique_ptr<ScriptureStore> TestStoredQueries::openFolder(const QString& folder)
{
    auto store = std::make_unique<ScriptureStore>();
    try {
        store->Open(ConnectionText::forFolder(folder));
    } catch (const Failure& failure) {
        // The null pointer carries no reason, so the reason goes to the test log.
        qWarning("the open failed: %s", qPrintable(failure.description()));
        return nullptr;
    }
    return store;
}

std::unique_ptr<ScriptureStore> TestStoredQueries::openJet(const QByteArray& bytes)
{
    const QString folder = m_dir.path() + QStringLiteral("/%1").arg(++m_folders);
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/bible.mdb"), bytes);
    return openFolder(folder);
}

// Writes the SQLite file under the same name as a Jet one, so the store has to tell the two kinds
// apart by their contents.
std::unique_ptr<ScriptureStore> TestStoredQueries::openSqlite(const QString& view)
{
    const QString folder = m_dir.path() + QStringLiteral("/%1").arg(++m_folders);
    QDir().mkpath(folder);
    writeSqlite(folder + QStringLiteral("/bible.mdb"), view);
    return openFolder(folder);
}

void TestStoredQueries::bookListGivesTheQuerysRowsOrFailsAlone_data()
{
    QTest::addColumn<QString>("column");           // in place of Books.BookTitle, or empty to keep it
    QTest::addColumn<QString>("order");            // in place of Books.Ordinal, or empty to keep it
    QTest::addColumn<QString>("view");             // the same query as an SQLite view, or empty for none
    QTest::addColumn<QStringList>("titles");       // on both, or on the Jet file where the next is given
    QTest::addColumn<QStringList>("sqliteTitles"); // on the SQLite file, when it differs
    const QString fails = QStringLiteral("fails: ");
    // Starts the failures of a stored query that cannot be turned into SQL. Those with the shorter
    // prefix alone come from running the query.
    const QString cannot = QStringLiteral("fails: the stored query qryBooktitles cannot be rebuilt: ");

    // jet_cstr is not a function of SQLite itself, so the view works just because the store
    // supplies it on its connection.
    QTest::newRow("CStr over the title")
        << "CStr(BookTitle)"
        << ""
        << "SELECT jet_cstr(BookTitle) FROM Books ORDER BY Books.Ordinal" << sixBooks << QStringList();
    // "CInt(Ordinal)" is exactly 13 characters, the length of the text it replaces.
    QTest::newRow("ORDER BY CInt") << ""
                                   << "CInt(Ordinal)"
                                   << "SELECT BookTitle FROM Books ORDER BY jet_cint(Ordinal)" << sixBooks
                                   << QStringList();
    QTest::newRow("Trim over the title")
        << "Trim(BookTitle)"
        << ""
        << "SELECT jet_trim(BookTitle) FROM Books ORDER BY Ordinal" << sixBooks << QStringList();
    // SQLite can take an unknown name in double quotes for a text, which would give BOOKTITL on
    // each row. The expected failure means that this fallback has to be off.
    QTest::newRow("a misspelt column in a function")
        << "UCase(BookTitl)"
        << ""
        << "SELECT upper(\"BookTitl\") FROM Books ORDER BY Ordinal"
        << QStringList{fails + "no such column: BookTitl"} << QStringList();
    QTest::newRow("a misspelt column in the order")
        << ""
        << "Books.Ordinam"
        << "SELECT BookTitle FROM Books ORDER BY \"Books\".\"Ordinam\""
        << QStringList{fails + "no such column: Books.Ordinam"} << QStringList();
    // The function exists and its argument is valid, so the failure comes from the data:
    // "Genesis", on the first row, is no number.
    QTest::newRow("a conversion Jet refuses on a row")
        << "CInt(BookTitle)"
        << ""
        << "SELECT jet_cint(BookTitle) FROM Books ORDER BY Ordinal" << QStringList{fails + "Type mismatch"}
        << QStringList();
    // Jet marks dates with #, so the name is refused as a date that cannot be rebuilt. There is no
    // view for this row, hence no SQLite half.
    QTest::newRow("a name with #") << ""
                                   << "Books#Ordinal"
                                   << "" << QStringList{cannot + "ORDER BY \"Books#Ordinal\": a date (#…#)"}
                                   << QStringList();
    // The two files fail at different points: the Jet query is refused while it is being rebuilt,
    // with the padded column text in the message, and the view when SQLite looks for the function.
    // That is why this row fills the last column.
    QTest::newRow("a function the store does not rebuild")
        << "Sgn(Ordinal)"
        << ""
        << "SELECT Sgn(Ordinal) FROM Books"
        << QStringList{cannot + "the column \"Sgn(Ordinal)   \": the function Sgn()"}
        << QStringList{fails + "no such function: Sgn"};
}

// Checks for both files that the open succeeds, that the book list gives the titles or the reason,
// and that the search for "wept" still finds its verse.
void TestStoredQueries::bookListGivesTheQuerysRowsOrFailsAlone()
{
    QFETCH(QString, column);
    QFETCH(QString, order);
    QFETCH(QString, view);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, sqliteTitles);
    if (!view.isEmpty()) {
        const auto sqlite = openSqlite(view);
        QVERIFY(sqlite);
        // An empty list in the last column means that SQLite is expected to give the same as Jet.
        QCOMPARE(bookList(*sqlite), sqliteTitles.isEmpty() ? titles : sqliteTitles);
        QCOMPARE(wept(*sqlite), 1);
    }
    // Comes after the SQLite half, so those checks run even in a build that then reports the row
    // as skipped.
    if (!JetDatabase::available())
        QSKIP("this build reads no Jet files");
    const auto jet = openJet(jetVariant(column, order));
    QVERIFY(jet);
    QCOMPARE(bookList(*jet), titles);
    QCOMPARE(wept(*jet), 1);
}

// The rows go function by function, then operator by operator. Whole numbers are expected without
// a decimal point, truth as -1 and falsehood as 0, and a failure as a text of its own, so that it
// cannot be taken for a value.
void TestStoredQueries::functionsGiveJetsValues_data()
{
    QTest::addColumn<QString>("expression"); // a Jet expression; up to 15 characters run on Jet too
    QTest::addColumn<QString>("value");      // the value as text, "(null)", or "fails: " and Jet's words
    const QString null = QStringLiteral("(null)");
    const QString invalidNull = QStringLiteral("fails: Invalid use of Null");
    const QString mismatch = QStringLiteral("fails: Type mismatch");
    const QString overflow = QStringLiteral("fails: Overflow");
    const QString invalidCall = QStringLiteral("fails: Invalid procedure call or argument");

    QTest::newRow("CStr of a real") << "CStr(2.5)"
                                    << "2.5";
    // The product is a real, which SQLite would write as "5.0".
    QTest::newRow("CStr of a whole real") << "CStr(2.5*2)"
                                          << "5";
    // The sum is 0.30000000000000004 as a double; cut to 15 significant digits it is 0.3.
    QTest::newRow("CStr with 15 digits") << "CStr(0.1+0.2)"
                                         << "0.3";
    QTest::newRow("CStr of a large real") << "CStr(1E+20)"
                                          << "1E+20";
    QTest::newRow("CStr of null") << "CStr(Null)" << invalidNull;
    // A half goes to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2. Other fractions go to
    // the nearest whole number.
    QTest::newRow("CInt rounds half to even, down") << "CInt(2.5)"
                                                    << "2";
    QTest::newRow("CInt rounds half to even, up") << "CInt(3.5)"
                                                  << "4";
    QTest::newRow("CInt rounds a negative half") << "CInt(-2.5)"
                                                 << "-2";
    QTest::newRow("CInt rounds to nearest") << "CInt(2.7)"
                                            << "3";
    QTest::newRow("CInt of a text") << "CInt(\"12.5\")"
                                    << "12";
    QTest::newRow("CInt of a text with blanks") << "CInt(\" 7 \")"
                                                << "7";
    // The range is checked after rounding: 32767.6 becomes 32768, one more than an Integer holds.
    QTest::newRow("CInt past 32767") << "CInt(32767.6)" << overflow;
    QTest::newRow("CInt at -32768") << "CInt(-32768)"
                                    << "-32768";
    QTest::newRow("CInt of a word") << "CInt(\"x\")" << mismatch;
    QTest::newRow("CInt of an empty text") << "CInt(\"\")" << mismatch;
    QTest::newRow("CInt of null") << "CInt(Null)" << invalidNull;
    QTest::newRow("CInt of a whole number past 32767") << "CInt(40000)" << overflow;
    QTest::newRow("CLng of a whole number past a Long") << "CLng(3000000000)" << overflow;
    // 40000.5 goes to the even 40000, which is too large for CInt but well within a Long's limit
    // of 2147483647.
    QTest::newRow("CLng past an Integer") << "CLng(40000.5)"
                                          << "40000";
    QTest::newRow("CLng past a Long") << "CLng(3E9)" << overflow;
    QTest::newRow("CDbl of a text") << "CDbl(\"1.5\")"
                                    << "1.5";
    QTest::newRow("CDbl of an exponent") << "CDbl(\"1e3\")"
                                         << "1000";
    QTest::newRow("CDbl of hexadecimal") << "CDbl(\"&H10\")"
                                         << "16";
    // Val reads as much of a number as it finds at the start and gives 0 when there is none, where
    // CInt refuses a word with a type mismatch.
    QTest::newRow("Val stops at a letter") << "Val(\"12ab\")"
                                           << "12";
    QTest::newRow("Val drops blanks") << "Val(\" 1 2 3\")"
                                      << "123";
    QTest::newRow("Val of a word") << "Val(\"x\")"
                                   << "0";
    // Four hexadecimal digits are read as a signed 16-bit number, so 65535 becomes 65535 - 65536 =
    // -1.
    QTest::newRow("Val of &HFFFF") << "Val(\"&HFFFF\")"
                                   << "-1";
    QTest::newRow("Val of an exponent") << "Val(\"1.5e2x\")"
                                        << "150";
    QTest::newRow("Val of null") << "Val(Null)" << invalidNull;
    // Str keeps a place for the sign, so a positive number starts with a blank.
    QTest::newRow("Str of a positive number") << "Str(5)"
                                              << " 5";
    QTest::newRow("Str of a negative number") << "Str(-5)"
                                              << "-5";
    QTest::newRow("Str of a text") << "Str(\"7\")"
                                   << " 7";
    // Str passes a null on, while CStr, CInt and Val refuse one.
    QTest::newRow("Str of null") << "Str(Null)" << null;
    QTest::newRow("Trim") << "Trim(\"  a  \")"
                          << "a";
    // Blanks alone are removed: the one at the end goes, the tab at the start stays.
    QTest::newRow("Trim leaves tabs") << "Trim(\"\ta \")"
                                      << "\ta";
    QTest::newRow("LTrim") << "LTrim(\"  a \")"
                           << "a ";
    QTest::newRow("RTrim") << "RTrim(\" a  \")"
                           << " a";
    QTest::newRow("Trim of null") << "Trim(Null)" << null;
    // SQLite's own upper and lower change just the ASCII letters, which would leave é as it is.
    QTest::newRow("UCase beyond ASCII") << "UCase(\"éa\")"
                                        << "ÉA";
    QTest::newRow("LCase beyond ASCII") << "LCase(\"ÉA\")"
                                        << "éa";
    QTest::newRow("Left") << "Left(\"abc\",2)"
                          << "ab";
    // The count is rounded like CInt, so 2.5 takes two characters.
    QTest::newRow("Left rounds its count") << "Left(\"abc\",2.5)"
                                           << "ab";
    QTest::newRow("Left past the end") << "Left(\"abc\",9)"
                                       << "abc";
    QTest::newRow("Left of a negative count") << "Left(\"abc\",-1)" << invalidCall;
    QTest::newRow("Left of null") << "Left(Null,1)" << null;
    // A null text gives null, but a null count is an error.
    QTest::newRow("Left with a null count") << "Left(\"a\",Null)" << invalidNull;
    QTest::newRow("Right") << "Right(\"abc\",2)"
                           << "bc";
    QTest::newRow("Mid") << "Mid(\"abcd\",2,2)"
                         << "bc";
    QTest::newRow("Mid to the end") << "Mid(\"abcd\",2)"
                                    << "bcd";
    // Positions start at 1. Starting past the last character gives an empty text, while 0 is
    // refused.
    QTest::newRow("Mid past the end") << "Mid(\"abcd\",5)"
                                      << "";
    QTest::newRow("Mid from 0") << "Mid(\"abcd\",0)" << invalidCall;
    QTest::newRow("Mid of a negative length") << "Mid(\"abcd\",1,-1)" << invalidCall;
    QTest::newRow("Mid with one argument")
        << "Mid(\"abcd\")"
        << "fails: Wrong number of arguments used with function in query expression";
    QTest::newRow("Len") << "Len(\"abc\")"
                         << "3";
    // The length is that of the number's text, "5"; the form "5.0" would give 3.
    QTest::newRow("Len of a real") << "Len(2.5*2)"
                                   << "1";
    QTest::newRow("Len of null") << "Len(Null)" << null;
    // The emoji lies beyond 16 bits and takes two units, so the length is 1 + 2.
    QTest::newRow("Len counts UTF-16 units") << "Len(\"a😀\")"
                                             << "3";
    QTest::newRow("InStr without regard to case") << "InStr(\"aBc\",\"b\")"
                                                  << "2";
    // The search starts at the third character, but the position is still counted from the
    // beginning of the text.
    QTest::newRow("InStr from a start") << "InStr(3,\"abab\",\"b\")"
                                        << "4";
    QTest::newRow("InStr not found") << "InStr(\"abc\",\"z\")"
                                     << "0";
    // An empty text is found right where the search starts.
    QTest::newRow("InStr of an empty text") << "InStr(2,\"abc\",\"\")"
                                            << "2";
    QTest::newRow("InStr binary") << "InStr(1,\"aBc\",\"b\",0)"
                                  << "0";
    QTest::newRow("InStr in null") << "InStr(Null,\"a\")" << null;
    QTest::newRow("InStr from 0") << "InStr(0,\"a\",\"a\")" << invalidCall;
    QTest::newRow("Replace without regard to case") << "Replace(\"aAa\",\"a\",\"x\")"
                                                    << "xxx";
    // The result begins at the start position, so the first "a" is dropped: "bab" becomes "cac".
    QTest::newRow("Replace from a start") << "Replace(\"abab\",\"b\",\"c\",2)"
                                          << "cac";
    QTest::newRow("Replace a count") << "Replace(\"aaaa\",\"a\",\"b\",1,2)"
                                     << "bbaa";
    // A count of -1 sets no limit, and the last 0 asks for a binary comparison, so the capital A
    // stays.
    QTest::newRow("Replace binary") << "Replace(\"aAa\",\"a\",\"x\",1,-1,0)"
                                    << "xAx";
    QTest::newRow("Replace in null") << "Replace(Null,\"a\",\"b\")" << invalidNull;
    QTest::newRow("Space") << "Space(3)"
                           << "   ";
    QTest::newRow("Space of a negative count") << "Space(-1)" << invalidCall;
    QTest::newRow("Space past its bound") << "Space(1E9)"
                                          << "fails: Out of string space";
    QTest::newRow("String of a text") << "String(3,\"ab\")"
                                      << "aaa";
    QTest::newRow("String of a code") << "String(2,65)"
                                      << "AA";
    // The code is taken modulo 256: 321 - 256 = 65, which is "A".
    QTest::newRow("String of a code past 255") << "String(2,321)"
                                               << "AA";
    QTest::newRow("String of null") << "String(2,Null)" << null;
    QTest::newRow("IIf") << "IIf(1=1,\"y\",\"n\")"
                         << "y";
    // A null condition counts as false, so the second value is taken.
    QTest::newRow("IIf of null") << "IIf(Null,\"y\",\"n\")"
                                 << "n";
    // CInt("x") would fail with a type mismatch, so the branch that is not chosen may not be
    // evaluated.
    QTest::newRow("IIf evaluates one branch") << "IIf(1=1,\"y\",CInt(\"x\"))"
                                              << "y";
    QTest::newRow("Nz") << "Nz(Null,\"d\")"
                        << "d";
    // The result is an empty text and not a null, which bookList would show as "(null)".
    QTest::newRow("Nz without a value") << "Nz(Null)"
                                        << "";
    QTest::newRow("IsNull of null") << "IsNull(Null)"
                                    << "-1";
    QTest::newRow("IsNull of a value") << "IsNull(1)"
                                       << "0";
    // Full Unicode upper case turns ß into SS and makes the text longer; here it has to stay a
    // single character.
    QTest::newRow("UCase keeps one character for one") << "UCase(\"straße\")"
                                                       << "STRAßE";
    QTest::newRow("UCase of a long text") << "Len(UCase(String(2000000,\"ß\")))"
                                          << "2000000";
    QTest::newRow("LCase beyond 16 bits") << "LCase(\"𐐀A\" & \"B\")"
                                          << "𐐨ab";
    // The text sought differs from the run of a's in its first character alone. A comparison from
    // the end backwards would go through 100000 characters at each of the 200000 possible starts.
    QTest::newRow("InStr of a text that nearly matches everywhere")
        << "InStr(String(300000,\"a\"),\"b\" & String(100000,\"A\"))"
        << "0";
    // The attempt at position 1 fails on its third character, and the match begins at position 2,
    // inside the part already compared.
    QTest::newRow("InStr after a partial match") << "InStr(\"aaab\",\"aab\")"
                                                 << "2";
    QTest::newRow("InStr beyond 16 bits without regard to case") << "InStr(\"x𐐀\",\"𐐨\")"
                                                                 << "2";
    // The result would have 100000 times 100000 characters, so the bound has to stop it before the
    // memory is taken.
    QTest::newRow("Replace past its bound") << "Replace(String(100000,\"a\"),\"a\",String(100000,\"b\"))"
                                            << "fails: Out of string space";
    // 4096 times 4096 is 16777216 characters, which still has to be allowed.
    QTest::newRow("Replace up to its bound") << "Len(Replace(String(4096,\"a\"),\"A\",String(4096,\"b\")))"
                                             << "16777216";
    // A match uses up its characters: two matches take four of the five a's, and the last one is
    // left over.
    QTest::newRow("Replace a count of overlapping texts") << "Replace(\"aaaaa\",\"aa\",\"b\",1,2)"
                                                          << "bba";
    // The operators, by Jet's precedence (^ above unary -, above * /, above \, above Mod, above + -,
    // above &, above the comparisons, above Not, And, Or).
    const QString divisionByZero = QStringLiteral("fails: Division by zero");
    // The first row is Genesis with ordinal 1. SQLite's own division of two integers would give 0.
    QTest::newRow("/ of whole numbers keeps the fraction") << "Ordinal/2"
                                                           << "0.5";
    QTest::newRow("/ of literals") << "43/2"
                                   << "21.5";
    QTest::newRow("/ that comes out whole") << "6/3"
                                            << "2";
    QTest::newRow("CInt of a half from /") << "CInt(43/2)"
                                           << "22";
    QTest::newRow("/ of a number in a text") << "\"9\"/2"
                                             << "4.5";
    QTest::newRow("/ of a word") << "\"x\"/2" << mismatch;
    QTest::newRow("/ by zero") << "1/0" << divisionByZero;
    // Zero by zero is reported as an overflow, unlike another number divided by zero.
    QTest::newRow("/ of zero by zero") << "0/0" << overflow;
    QTest::newRow("/ of null") << "Null/2" << null;
    QTest::newRow("\\ truncates") << "7\\2"
                                  << "3";
    QTest::newRow("\\ truncates toward zero") << "-7\\2"
                                              << "-3";
    // Both operands are rounded first: 7.5 to 8 and 2.5 to 2, and 8\2 is 4. Dividing before
    // rounding would give 3.
    QTest::newRow("\\ rounds its operands half to even") << "7.5\\2.5"
                                                         << "4";
    QTest::newRow("\\ by zero") << "5\\0" << divisionByZero;
    QTest::newRow("\\ past a Long") << "3E9\\2" << overflow;
    QTest::newRow("Mod rounds its operands") << "5.5 Mod 2"
                                             << "0";
    // 4.5 goes to the even 4, and 4 Mod 3 is 1.
    QTest::newRow("Mod of a half rounded down") << "4.5 Mod 3"
                                                << "1";
    QTest::newRow("Mod keeps the sign of the first") << "-7 Mod 3"
                                                     << "-1";
    // 6.7 is rounded to 7, and 19 - 2*7 leaves 5.
    QTest::newRow("Mod by a rounded real") << "19 Mod 6.7"
                                           << "5";
    QTest::newRow("Mod by zero") << "5 Mod 0" << divisionByZero;
    QTest::newRow("Mod of null") << "Null Mod 2" << null;
    // Read as 10 Mod 3, which is 1; with Mod first it would be 2*2 = 4.
    QTest::newRow("Mod below *") << "2*5 Mod 3"
                                 << "1";
    // Read as 9\2, which is 4; from left to right it would be 2/2 = 1.
    QTest::newRow("\\ below /") << "9\\4/2"
                                << "4";
    QTest::newRow("Mod below \\") << "7 Mod 5\\2"
                                  << "1";
    QTest::newRow("+ of two texts joins them") << "\"a\" + \"b\""
                                               << "ab";
    // One number among the operands is enough to make + add, with the text converted to a number.
    QTest::newRow("+ of a text and a number adds") << "\"1\" + 2.5"
                                                   << "3.5";
    QTest::newRow("+ of null") << "Null + \"a\"" << null;
    QTest::newRow("& of numbers") << "1 & 2.5"
                                  << "12.5";
    QTest::newRow("& below *") << "1 & 2*3"
                               << "16";
    // The sum comes first, so 2 and 2 are joined to "22"; joining first would give 1 + 12 = 13.
    QTest::newRow("& below +") << "1+1 & 2"
                               << "22";
    QTest::newRow("& takes null for empty") << "\"a\" & Null"
                                            << "a";
    // One null counts as empty, but with null on both sides the result is null.
    QTest::newRow("& of two nulls") << "Null & Null" << null;
    QTest::newRow("True") << "True"
                          << "-1";
    QTest::newRow("False") << "False"
                           << "0";
    QTest::newRow("CStr of True") << "CStr(True)"
                                  << "-1";
    QTest::newRow("a comparison that holds") << "1<2"
                                             << "-1";
    QTest::newRow("a comparison that fails") << "2<=1"
                                             << "0";
    // The texts are joined first and "12" equals "12". With the comparison first, 1 would be
    // joined to a 0.
    QTest::newRow("a comparison below &") << "1 & 2 = \"12\""
                                          << "-1";
    QTest::newRow("texts compare without regard to case") << "\"a\"=\"A\""
                                                          << "-1";
    QTest::newRow("a comparison with null") << "Null=1" << null;
    // SQLite's own comparisons give 1, which would not equal True's -1.
    QTest::newRow("a comparison compared with True") << "(1<2) = True"
                                                     << "-1";
    QTest::newRow("Like") << "\"ab\" Like \"A*\""
                          << "-1";
    QTest::newRow("Not Like") << "\"ab\" Not Like \"b*\""
                              << "-1";
    QTest::newRow("Is Null") << "Null Is Null"
                             << "-1";
    QTest::newRow("Between") << "2 Between 1 And 3"
                             << "-1";
    QTest::newRow("In") << "\"b\" In (\"a\",\"B\")"
                        << "-1";
    // Read as Not (1=2). With Not first, -2 would be compared with 2 and give 0.
    QTest::newRow("Not of a comparison") << "Not 1=2"
                                         << "-1";
    QTest::newRow("Not of a number is bitwise") << "Not 1"
                                                << "-2";
    QTest::newRow("And of comparisons") << "1<2 And 2<3"
                                        << "-1";
    // 5 is 101 and 3 is 011 in binary: And keeps 001, which is 1, and Or in a later row gives 111,
    // which is 7.
    QTest::newRow("And of numbers is bitwise") << "5 And 3"
                                               << "1";
    QTest::newRow("Or of numbers is bitwise") << "5 Or 3"
                                              << "7";
    // False decides an And whatever the other side is, as True decides an Or; otherwise the null
    // remains.
    QTest::newRow("Null And False") << "Null And False"
                                    << "0";
    QTest::newRow("Null And True") << "Null And True" << null;
    QTest::newRow("Null Or True") << "Null Or True"
                                  << "-1";
    // And binds first, leaving True Or False. With Or first the result would be 0.
    QTest::newRow("Or below And") << "True Or 1=1 And False"
                                  << "-1";
    QTest::newRow("IIf of a comparison") << "IIf(1>2,\"y\",\"n\")"
                                         << "n";
    // Reads a real column: the first three letters of Genesis in capitals, then its length, 7.
    QTest::newRow("on the title") << "UCase(Mid(BookTitle,1,3)) & Len(BookTitle)"
                                  << "GEN7";
}

// Turns the expression into SQL with JetQuery::toSql and reads it through an SQLite view. If the
// expression also fits into the Jet fixture, the same value is expected from there.
void TestStoredQueries::functionsGiveJetsValues()
{
    QFETCH(QString, expression);
    QFETCH(QString, value);
    // The parts of a stored query as toSql takes them: the expression stands as the column, Books
    // as the table and Books.Ordinal as the order, which puts Genesis in the first row.
    const std::vector<JetQuery::Part> parts = {
        {0, QString(), 0, QString(), QString()},
        {255, QString(), -1, QString(), QString()},
        {1, QString(), 1, QString(), QString()},
        {5, QString(), -1, QStringLiteral("Books"), QString()},
        {6, expression, -1, QString(), QString()},
        {11, QStringLiteral("Books.Ordinal"), -1, QString(), QString()},
    };
    const auto sqlite = openSqlite(JetQuery::toSql(parts, 0));
    QVERIFY(sqlite);
    QStringList rows = bookList(*sqlite);
    // The first row is enough, as the constant expressions give the same on the others. The list
    // is not empty, because Books has six rows and a failure adds a text.
    QCOMPARE(rows.front(), value);
    // An expression of more than 15 characters has no room in the Jet file. The test then returns
    // instead of skipping, so the SQLite half counts as passed.
    if (expression.size() > jetColumn.size() || !JetDatabase::available())
        return;
    const auto jet = openJet(jetVariant(expression, QString()));
    QVERIFY(jet);
    rows = bookList(*jet);
    QCOMPARE(rows.front(), value);
}

// A query that reads itself could be followed without end. It has to be noticed while the book
// list is being rebuilt, and named in the failure, while the open and the search for "wept" go on
// working.
void TestStoredQueries::queriesInARingFailTheBookListAlone()
{
    if (!JetDatabase::available())
        QSKIP("this build reads no Jet files");
    // small-ordered.mdb with its table Books made a stored query (Type 5 in MSysObjects) of the same
    // Id as qryBooktitles: qryBooktitles reads Books, which reads Books, and so on.
    QByteArray bytes = jetVariant(QString(), QString());
    // Both byte strings are 10 bytes long, so exchanging them moves nothing else in the file.
    const QByteArray booksTable = QByteArray::fromHex("180000000100000f0100"); // Id 24, ParentId, Type 1
    const QByteArray booksQuery = QByteArray::fromHex("090000800100000f0500"); // qryBooktitles' Id, Type 5
    // The bytes have to occur exactly once, or the exchange would miss the table's entry or change
    // another place as well.
    QCOMPARE(bytes.count(booksTable), 1);
    bytes.replace(booksTable, booksQuery);
    const auto jet = openJet(bytes);
    QVERIFY(jet);
    QCOMPARE(bookList(*jet), QStringList{"fails: the stored query Books cannot be rebuilt: it reads from "
                                         "itself (Books, Books)"});
    QCOMPARE(wept(*jet), 1);
}

// Runs without a display, and the moc file follows because this Q_OBJECT class too is declared in
// a .cpp file.
QTEST_GUILESS_MAIN(TestStoredQueries)
#include "tst_storedqueries.moc"
