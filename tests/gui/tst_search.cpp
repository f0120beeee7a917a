// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/Form1.h"
#include "platform/widgets/ResultsBox.h"
#include "search/SearchProcedures.h"
#include "store/ScriptureStore.h"
#include "support/FakePlatform.h"
#include "support/FixtureDatabase.h"
#include "support/TestWindow.h"

#include <Settings.h>

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using FixtureDatabase::Verse;

namespace {

// Builds a results text the way Text1 holds it: a CR LF pair follows each line, the last one
// included, so two lines give two pairs. An empty list gives an empty string, which is what a
// search without matches leaves behind.
QString lines(const QStringList& each)
{
    QString text;
    for (const QString& line : each)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

// Drives the search and clear handlers through a FaultyWindow and checks what the user would see:
// Text1, the boxes shown, the mouse pointer and the number of event passes. Each test builds its
// own window, so nothing carries over from one to the next. Two hooks let a test act from within a
// running search: onPass runs in an event pass of the walk over the rows, onShow when a message
// box opens.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void entireBibleRunsByChapterAndVerseAcrossBooks_data();
    void entireBibleRunsByChapterAndVerseAcrossBooks();
    void withinOneBook_data();
    void withinOneBook();
    void searchText_data();
    void searchText();
    void blankSearchTextAsksForAWord_data();
    void blankSearchTextAsksForAWord();
    void pastedLineBreaksStayInTheSearchText();
    void hourglassFromTheOpenToTheEndOfTheWalk();
    void storeThatCannotAnswer_data();
    void storeThatCannotAnswer();
    void storeClosedInTheMiddleOfTheWalk();
    void failedMoveEndsTheWalk();
    void failedAssignmentKeepsThePreviousResults();
    void clearSearchEmptiesBothBoxesOnly();
    void clearSearchFailureStillEmptiesText2();
    void clearSearchInTheMiddleOfAWalk();
    void secondSearchInTheMiddleOfAWalk();
    void closingTheWindowInTheMiddleOfAWalk();
    void endingTheProgramInAPassStopsTheWalkThere();
};

void TestSearch::entireBibleRunsByChapterAndVerseAcrossBooks_data()
{
    // The order must not depend on how BibleTable is stored, so the same expectation is checked
    // against two table layouts.
    QTest::addColumn<bool>("clustered");
    QTest::newRow("table with rowid") << false;
    QTest::newRow("clustered table") << true;
}

void TestSearch::entireBibleRunsByChapterAndVerseAcrossBooks()
{
    QFETCH(bool, clustered);
    // The database hook fills the file at the path it is given. In the clustered layout the rows
    // are kept by the key (Chapter, Verse, BookOrdinal), while they are inserted book by book. A
    // search listing them as inserted would put Genesis 1:2 second and fail the comparison below.
    FaultyWindow window({.database = [&](const QString& path) {
        if (!clustered)
            return FixtureDatabase::writeSample(path);
        // The importer's shape, rows inserted in book order.
        FixtureDatabase::execute(
            path,
            QStringLiteral(
                "CREATE TABLE Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT);"
                "INSERT INTO Books VALUES(1,'Genesis'),(2,'Exodus'),(43,'John');"
                "CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;"
                "CREATE TABLE BibleTable(Chapter INTEGER, Verse INTEGER, BookOrdinal INTEGER, BookTitle TEXT,"
                " TextData TEXT, PRIMARY KEY(Chapter, Verse, BookOrdinal)) WITHOUT ROWID;"
                "INSERT INTO BibleTable VALUES(1,1,1,'Genesis','In the beginning God created.'),"
                "(1,2,1,'Genesis','And the earth was void.'),(2,1,1,'Genesis','Thus the heavens.'),"
                "(1,1,2,'Exodus','Now these are the names.'),(1,2,2,'Exodus','Reuben, Simeon.'),"
                "(1,1,43,'John','In the beginning was the Word.'),(3,16,43,'John','For God so loved.'),"
                "(11,35,43,'John','Jesus wept.');"));
    }});
    // A lone % matches whatever text a verse has, so the whole table is listed and its full order
    // can be seen.
    window.search(QStringLiteral("%"));
    const QStringList order = window.form.resultsText().split(QStringLiteral("\r\n"));
    QStringList references;
    // Keeps the first two words of a line, as in "John 11:35". This works because the titles in
    // these tables are single words; a title with spaces would be cut short.
    for (const QString& line : order)
        references << line.section(QLatin1Char(' '), 0, 1).section(QLatin1Char(' '), 0, 1);
    // Chapter comes first, then verse, then book: 1:1 of all three books stands before the first
    // 1:2. Chapters compare as numbers, so John 3:16 precedes 11:35, where a comparison as text
    // would turn them round. The empty last entry is what split() leaves after the closing line
    // break.
    QCOMPARE(references, (QStringList{"Genesis 1:1", "Exodus 1:1", "John 1:1", "Genesis 1:2", "Exodus 1:2",
                                      "Genesis 2:1", "John 3:16", "John 11:35", ""}));
    // The references above say nothing about the verse texts, so the last line is checked with its
    // text and its line break.
    QVERIFY(window.form.resultsText().endsWith(QStringLiteral("Jesus wept.\r\n")));
}

void TestSearch::withinOneBook_data()
{
    QTest::addColumn<QStringList>("books");
    QTest::addColumn<QString>("storedTitle"); // BibleTable's spelling of the first book
    QTest::addColumn<int>("selected");        // -1: the selector shows nothing
    QTest::addColumn<QString>("expected");
    QTest::newRow("same spelling") << QStringList{"Ruth", "John"} << "Ruth" << 0
                                   << lines({"Ruth 1:1 the ruth verse"});
    QTest::newRow("other letter case") << QStringList{"Song of Songs", "John"} << "SONG OF SONGS" << 0
                                       << lines({"SONG OF SONGS 1:1 the ruth verse"});
    QTest::newRow("title with apostrophe") << QStringList{"Paul's Letter", "John"} << "paul's letter" << 0
                                           << lines({"paul's letter 1:1 the ruth verse"});
    // Apocrypha can be picked in the selector but has no verses in BibleTable. The search must
    // then list nothing and still finish with "Done.", as it must when the selector shows nothing.
    QTest::newRow("title that is no book")
        << QStringList{"Ruth", "John", "Apocrypha"} << "Ruth" << 2 << QString();
    QTest::newRow("empty selector") << QStringList{"Ruth", "John"} << "Ruth" << -1 << QString();
}

void TestSearch::withinOneBook()
{
    QFETCH(QStringList, books);
    QFETCH(QString, storedTitle);
    QFETCH(int, selected);
    QFETCH(QString, expected);
    // The verse in John contains the searched word as well, so a search that ignored the chosen
    // book would list two lines instead of one.
    FaultyWindow window(books, {{storedTitle, 1, 1, QStringLiteral("the ruth verse")},
                                {QStringLiteral("John"), 1, 1, QStringLiteral("the john verse")}});
    // Text left by an earlier search must be gone afterwards, also in the rows where nothing is
    // found.
    window.form.setResultsText(QStringLiteral("earlier\r\n"));
    // The word is given in capitals while the verses have it in small letters, so a match also
    // shows that letter case is ignored in the text, not only in the title.
    window.searchBook(QStringLiteral("THE"), selected);
    QCOMPARE(window.form.resultsText(), expected);
    QCOMPARE(window.reportedLines(), QList<int>());
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Done.")});
}

void TestSearch::searchText_data()
{
    const QString longText(100000, QLatin1Char('w'));
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found"); // the verse texts listed, in order
    QTest::newRow("other letter case") << "GOD SO" << QStringList{"For God so loved the world."};
    // The spaces are part of the pattern: "The LORD's house." has none before its first word and
    // "[the] note" has brackets there, so neither is listed.
    QTest::newRow("spaces kept around a word")
        << " the " << QStringList{"In the beginning.", "For God so loved the world."};
    QTest::newRow("apostrophe") << "lord's" << QStringList{"The LORD's house."};
    // The % also matches the verse with empty text, hence the "" at the end. The verse in chapter
    // 2 without a text value is not matched; it would show up as a second "".
    QTest::newRow("only %") << "%"
                            << QStringList{"In the beginning.",
                                           "The LORD's house.",
                                           "Jesus wept.",
                                           "[the] note",
                                           "100% sure_ly",
                                           "¶ Élan vital",
                                           "For God so loved the world.",
                                           longText + "x",
                                           ""};
    // An underscore stands for exactly one character, so the list is the one for % without the
    // empty verse.
    QTest::newRow("lone _ needs one character") << "_" << QStringList{"In the beginning.",
                                                                      "The LORD's house.",
                                                                      "Jesus wept.",
                                                                      "[the] note",
                                                                      "100% sure_ly",
                                                                      "¶ Élan vital",
                                                                      "For God so loved the world.",
                                                                      longText + "x"};
    // The % in the search text covers "% sure_" of the verse, from after "100" up to "ly".
    QTest::newRow("% inside is a wildcard") << "100%ly" << QStringList{"100% sure_ly"};
    QTest::newRow("_ inside is one character") << "wep_." << QStringList{"Jesus wept."};
    // É takes two bytes in UTF-8. If the underscore stood for one byte, the pattern would still
    // match here only through the second byte, so the verse is listed in any case where "lan"
    // follows a character.
    QTest::newRow("_ is one letter, not one byte") << "_lan" << QStringList{"¶ Élan vital"};
    QTest::newRow("bracket is itself") << "[" << QStringList{"[the] note"};
    // Read as a list of letters, [th]e would match the "he" in several verses. The empty result
    // shows that brackets have no special meaning.
    QTest::newRow("bracket list is no list") << "[th]e" << QStringList();
    // The small é finds the capital É, so letter case is ignored beyond the ASCII letters too.
    QTest::newRow("paragraph mark") << "¶ é" << QStringList{"¶ Élan vital"};
    QTest::newRow("100,000 characters") << longText << QStringList{longText + "x"};
    // Only spaces count as blank. A tab is searched for like any other text, finds nothing and
    // ends with "Done." instead of the request to enter a word.
    QTest::newRow("tab is not blank") << "\t" << QStringList();
    QTest::newRow("no match") << "Melchizedek" << QStringList();
}

void TestSearch::searchText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    const QStringList texts{"In the beginning.",
                            "The LORD's house.",
                            "Jesus wept.",
                            "[the] note",
                            "100% sure_ly",
                            "¶ Élan vital",
                            "For God so loved the world.",
                            QString(100000, QLatin1Char('w')) + "x",
                            ""};
    QList<Verse> verses;
    // Verses are numbered from 1 in the order of the list, so the order of the results can be
    // compared directly with the order of the texts.
    for (int i = 0; i < texts.size(); ++i)
        verses << Verse{QStringLiteral("Ruth"), 1, i + 1, texts[i]};
    // A null value, unlike the empty string before it. No row of the table expects this verse, not
    // even the search for %.
    verses << Verse{QStringLiteral("Ruth"), 2, 1, QVariant()};
    FaultyWindow window({QStringLiteral("Ruth")}, verses);
    window.form.setResultsText(QStringLiteral("earlier\r\n"));
    window.search(text);
    // The search leaves the box as typed. For the long text this also shows that Text2 takes
    // 100,000 characters, more than the 32,767 a QLineEdit accepts by default.
    QCOMPARE(window.text2()->text(), text);
    QStringList listed;
    // Skipping empty parts drops only the piece after the last line break. The verse with empty
    // text is still counted, because its line carries the title and reference; cutting those two
    // words off leaves "".
    for (const QString& line : window.form.resultsText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        listed << line.section(QLatin1Char(' '), 2);
    QCOMPARE(listed, found);
    QCOMPARE(window.reportedLines(), QList<int>());
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Done.")});
}

void TestSearch::blankSearchTextAsksForAWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "    ";
}

void TestSearch::blankSearchTextAsksForAWord()
{
    QFETCH(QString, text);
    FaultyWindow window;
    window.form.show();
    // QApplication::focusWidget() reports a widget only while its window is active, so the focus
    // check at the end would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    // The focus starts on another control, so finding it in Text2 later proves that the handler
    // moved it.
    window.control<QWidget>("PushButton1")->setFocus();
    window.form.setResultsText(QStringLiteral("earlier\r\n"));
    // The pointer value 99 is a marker. A search sets 11 and then 0, so a 99 at the end shows that
    // the handler returned before touching the pointer.
    window.form.setMousePointer(99);
    window.form.store().Close(); // any statement reaching the database would now be reported
    window.search(text);
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Enter word to search.")});
    QCOMPARE(window.fake.messages.shown.front().style, 0);
    QCOMPARE(window.reportedLines(), QList<int>());
    QCOMPARE(window.form.resultsText(), QStringLiteral("earlier\r\n"));
    QCOMPARE(window.form.mousePointer(), 99);
    // The focus change may only arrive once events are processed, so the comparison is retried for
    // a while instead of made once.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.text2()));
}

void TestSearch::pastedLineBreaksStayInTheSearchText()
{
    // On other platforms the clipboard is shared with the user's programs, which could change it
    // during the test or lose their own content to it.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("pastes through the clipboard of the offscreen platform only");
    // The second verse has "one line" with a space. If the pasted line break were turned into a
    // space, that verse would be listed in place of the first.
    FaultyWindow window({QStringLiteral("Ruth")},
                        {{QStringLiteral("Ruth"), 1, 1, QStringLiteral("line one\r\nline two")},
                         {QStringLiteral("Ruth"), 1, 2, QStringLiteral("one line two")}});
    QGuiApplication::clipboard()->setText(QStringLiteral("one\r\nline"));
    window.text2()->paste();
    // The line edit keeps a pasted line break; the search looks for it as typed.
    QCOMPARE(window.text2()->text(), QStringLiteral("one\r\nline"));
    window.form.PushButton1_Click();
    // The verse keeps its own line break in Text1, so this single match takes up two lines there.
    QCOMPARE(window.form.resultsText(), QStringLiteral("Ruth 1:1 line one\r\nline two\r\n"));
}

void TestSearch::hourglassFromTheOpenToTheEndOfTheWalk()
{
    FaultyWindow window;
    QList<int> pointerInPasses;
    // Hover and mouse move handlers can run during a pass, as they would when the user moves the
    // mouse. They must leave the hourglass alone until the walk is over, so the pointer is read
    // after both have run.
    window.fake.events.onPass = [&](int) {
        window.form.PushButtonHover();
        window.form.BackgroundMouseMove();
        pointerInPasses << window.form.mousePointer();
    };
    int pointerAtDone = -1;
    QString resultsAtDone;
    // Records the state at the moment the box opens: by then the pointer must be back and all the
    // results must be in Text1, since the user sees both behind "Done.".
    window.fake.messages.onShow = [&](const ShownMessage&) {
        pointerAtDone = window.form.mousePointer();
        resultsAtDone = window.form.resultsText();
    };
    window.search(QStringLiteral("the"));
    QCOMPARE(window.fake.events.passes, 6); // once per row
    // The parentheses matter: this is a list of six elements that are all 11, whereas braces would
    // make the two elements 6 and 11.
    QCOMPARE(pointerInPasses, QList<int>(6, 11));
    QCOMPARE(pointerAtDone, 0);
    QCOMPARE(resultsAtDone.count(QStringLiteral("\r\n")), 6);
}

void TestSearch::storeThatCannotAnswer_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withinBook");
    // The two kinds of search open their results on different lines: 108 for the entire Bible and
    // 112 within a book. The reported line thus tells which branch was taken.
    QTest::addColumn<QList<int>>("reports");
    QTest::newRow("closed, entire Bible") << "closed" << false << QList<int>{108};
    QTest::newRow("closed, within a book") << "closed" << true << QList<int>{112};
    QTest::newRow("never opened") << "never opened" << false << QList<int>{108};
    QTest::newRow("released") << "released" << true << QList<int>{112};
}

void TestSearch::storeThatCannotAnswer()
{
    QFETCH(QString, how);
    QFETCH(bool, withinBook);
    QFETCH(QList<int>, reports);
    // For "never opened" the file is a database without the tables the program needs; the other
    // cases start from the usual sample.
    FaultyWindow window({.database = [&](const QString& path) {
        if (how == QLatin1String("never opened"))
            FixtureDatabase::execute(path, QStringLiteral("CREATE TABLE Other(x);"));
        else
            FixtureDatabase::writeSample(path);
    }});
    if (how == QLatin1String("closed"))
        window.form.store().Close();
    // The comma keeps both actions under the one condition. The program control is replaced
    // afterwards because a program that has ended runs no further search, and the test would then
    // see no report at all.
    if (how == QLatin1String("released"))
        window.form.Form_QueryUnload(), window.fake.program = FakeProgramControl();
    window.form.setResultsText(QStringLiteral("earlier\r\n"));
    // Shutting down makes event passes of its own, so the count is taken here and only the
    // difference is attributed to the search.
    const int passesBefore = window.fake.events.passes;
    if (withinBook)
        window.searchBook(QStringLiteral("the"), 0);
    else
        window.search(QStringLiteral("the"));
    // The walk over a result that never opened ends at once; the search ends as one without matches.
    QCOMPARE(window.reportedLines(), reports);
    QCOMPARE(window.fake.events.passes, passesBefore);
    QCOMPARE(window.form.resultsText(), QString());
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(window.form.mousePointer(), 0);
}

void TestSearch::storeClosedInTheMiddleOfTheWalk()
{
    FaultyWindow window;
    // The pass comes before the row is read. Closing the store in pass 2 therefore lets the first
    // row through and hits the second before anything of it is collected.
    window.fake.events.onPass = [&](int pass) {
        if (pass == 2)
            window.form.store().Close();
    };
    window.search(QStringLiteral("the"));
    // The row, the move and the test each fail once; the walk ends with what it had collected.
    QCOMPARE(window.reportedLines(), (QList<int>{120, 122, 116}));
    // The failing end test ends the loop. If it counted as "more rows to come", the walk would go
    // on and report the same lines again with each pass.
    QCOMPARE(window.fake.events.passes, 2);
    QCOMPARE(window.form.resultsText(),
             lines({"Genesis 1:1 In the beginning God created the heaven and the earth."}));
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(window.form.mousePointer(), 0);
}

void TestSearch::failedMoveEndsTheWalk()
{
    // The step to the second row fails inside the database.
    FaultyWindow window(QStringList{QStringLiteral("Ruth")},
                        {{QStringLiteral("Ruth"), 1, 1, QStringLiteral("alpha")},
                         {QStringLiteral("Ruth"), 1, 2, QStringLiteral("beta")},
                         {QStringLiteral("Ruth"), 1, 3, QStringLiteral("gamma")}});
    // The first step of the walk is the one from verse 1 to verse 2. The given text must come back
    // at the start of the report's prompt.
    window.fake.faults.failAt(FaultPlan::Op::MoveNext, 1, 1, QStringLiteral("integer overflow"));
    window.search(QStringLiteral("a"));
    // Only the step is reported: the end test after it answers normally and finds the walk over,
    // unlike with a closed store, where that test fails as well.
    QCOMPARE(window.reportedLines(), QList<int>{122});
    QVERIFY(window.fake.messages.shown.front().prompt.startsWith(QStringLiteral("integer overflow\r\n")));
    QCOMPARE(window.fake.events.passes, 1);
    QCOMPARE(window.form.resultsText(), lines({"Ruth 1:1 alpha"}));
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Done.")});
}

void TestSearch::failedAssignmentKeepsThePreviousResults()
{
    FaultyWindow window;
    window.form.setResultsText(QStringLiteral("earlier\r\n"));
    window.text2()->setText(QStringLiteral("wept"));
    // Set up after the earlier text is in place, so that the fault meets the assignment made by
    // the search and not the one made by the test.
    window.fake.faults.failAt(FaultPlan::Op::SetText1, 1, 1, QStringLiteral("Out of memory"));
    window.form.PushButton1_Click();
    QCOMPARE(window.reportedLines(), QList<int>{126});
    QCOMPARE(window.form.resultsText(), QStringLiteral("earlier\r\n"));
    // The lines after the failed assignment still run, so the pointer goes back and "Done."
    // appears although the new result was lost.
    QCOMPARE(window.form.mousePointer(), 0);
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Done.")});
}

void TestSearch::clearSearchEmptiesBothBoxesOnly()
{
    FaultyWindow window;
    // Searching within the third book leaves a scope and a selection other than the starting ones,
    // so it can be seen that clearing keeps them.
    window.searchBook(QStringLiteral("the"), 2);
    // Drops the "Done." of the search, so that the check at the end covers the two clear clicks
    // alone.
    window.fake.messages.shown.clear();
    window.form.setMousePointer(99);
    window.form.PushButton9_Click();
    QCOMPARE(window.form.resultsText(), QString());
    // What the box displays is checked apart from the text the form returns, since the two could
    // differ.
    QCOMPARE(window.control<ResultsBox>("Text1")->displayedText(), QString());
    QCOMPARE(window.text2()->text(), QString());
    QVERIFY(window.control<QRadioButton>("Option2")->isChecked());
    QCOMPARE(window.control<QComboBox>("cboBookTitle")->currentText(), QStringLiteral("John"));
    QCOMPARE(window.form.mousePointer(), 99);
    window.form.PushButton9_Click(); // both already empty
    QVERIFY(window.fake.messages.shown.empty());
}

void TestSearch::clearSearchFailureStillEmptiesText2()
{
    FaultyWindow window;
    window.form.setResultsText(QStringLiteral("earlier\r\n"));
    window.text2()->setText(QStringLiteral("wept"));
    window.fake.faults.failAt(FaultPlan::Op::SetText1);
    window.form.PushButton9_Click();
    // The report is the only box: clearing has no closing message of its own.
    QCOMPARE(window.fake.messages.shown.size(), std::size_t(1));
    QVERIFY(window.fake.messages.shown.front().prompt.contains(
        QStringLiteral("in Tessaryn2021/08/31.Form1.PushButton9_Click at line 100\r\r")));
    QCOMPARE(window.form.resultsText(), QStringLiteral("earlier\r\n"));
    QCOMPARE(window.text2()->text(), QString());
}

void TestSearch::clearSearchInTheMiddleOfAWalk()
{
    FaultyWindow window;
    // The start value must differ from the expected empty string, otherwise the check would also
    // pass if the third pass never came.
    QString text2AfterClear = QStringLiteral("unset");
    window.fake.events.onPass = [&](int pass) {
        if (pass == 3) {
            window.form.PushButton9_Click();
            // The joined text is empty only if both boxes are.
            text2AfterClear = window.text2()->text() + window.form.resultsText();
        }
    };
    window.search(QStringLiteral("the"));
    QCOMPARE(text2AfterClear, QString());
    // Found lines are collected apart from Text1 and assigned at the end, so clearing the box
    // halfway loses none of the 6. Emptying Text2 does not matter either, because the search text
    // was read when the result was opened.
    QCOMPARE(window.form.resultsText().count(QStringLiteral("\r\n")), 6); // the walk went on to its end
    QCOMPARE(window.text2()->text(), QString());
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Done.")});
}

void TestSearch::secondSearchInTheMiddleOfAWalk()
{
    FaultyWindow window;
    QStringList resultsAtDone;
    window.fake.messages.onShow = [&](const ShownMessage&) { resultsAtDone << window.form.resultsText(); };
    // The inner search makes passes of its own, which call this hook again. The test for pass 2
    // keeps them from starting yet another search.
    window.fake.events.onPass = [&](int pass) {
        if (pass == 2) {
            window.text2()->setText(QStringLiteral("wept"));
            window.form.PushButton1_Click();
        }
    };
    window.search(QStringLiteral("beginning"));
    const QString second = lines({"John 11:35 Jesus wept."});
    const QString first = lines({"Genesis 1:1 In the beginning God created the heaven and the earth.",
                                 "John 1:1 In the beginning was the Word."});
    // The inner search finishes first and shows its own result. The outer one then goes on with
    // its own rows and overwrites Text1, so the search started first has the last word.
    QCOMPARE(resultsAtDone, (QStringList{second, first}));
    QCOMPARE(window.form.resultsText(), first);
    QCOMPARE(window.plainPrompts(), (QStringList{QStringLiteral("Done."), QStringLiteral("Done.")}));
    QCOMPARE(window.reportedLines(), QList<int>());
    QCOMPARE(window.form.mousePointer(), 0);
}

void TestSearch::closingTheWindowInTheMiddleOfAWalk()
{
    FaultyWindow window;
    window.form.show();
    window.form.setResultsText(QStringLiteral("earlier\r\n"));
    // Closing the window runs two event passes, which call this hook again; the flag is set before
    // close() so that they do not close the window a second time.
    bool closing = false;
    window.fake.events.onPass = [&](int) {
        if (!closing) {
            closing = true;
            window.form.close();
        }
    };
    window.search(QStringLiteral("the"));
    QCOMPARE(window.fake.program.endCalls, 1);
    // Shutdown's own two passes ran; the walk did not go on after the first.
    QCOMPARE(window.fake.events.passes, 3);
    // The assignment to Text1 comes after the walk, so a walk broken off by shutdown leaves the
    // earlier text in place.
    QCOMPARE(window.form.resultsText(), QStringLiteral("earlier\r\n"));
    QVERIFY(window.fake.messages.shown.empty());
    window.form.PushButton1_Click(); // nothing runs once the program has ended
    QVERIFY(window.fake.messages.shown.empty());
}

// The program ended by an event handled in the walk's pass, with the store still open: no statement
// of the walk runs after that pass.
void TestSearch::endingTheProgramInAPassStopsTheWalkThere()
{
    FaultyWindow window;
    window.form.setResultsText(QStringLiteral("earlier\r\n"));
    // Ends the program without the shutdown steps, so nothing but the end of the program itself
    // can stop the walk.
    window.fake.events.onPass = [&](int) { window.fake.program.endProgram(); };
    window.search(QStringLiteral("the"));
    QCOMPARE(window.fake.events.passes, 1);
    QCOMPARE(window.form.resultsText(), QStringLiteral("earlier\r\n"));
    QVERIFY(window.fake.messages.shown.empty());
    // The store is still open, which rules out that the walk stopped because its data had gone.
    QCOMPARE(window.form.store().State(), 1);
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
