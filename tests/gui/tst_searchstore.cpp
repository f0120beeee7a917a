// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/Form1.h"
#include "store/ScriptureStore.h"
#include "support/FakePlatform.h"
#include "support/FixtureDatabase.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include <QtTest>

// Start Searching against what the file holds: a file rewritten during the walk, the quotes setting
// of the importer's metadata, search texts that cannot be encoded.

class TestSearchStore : public QObject {
    Q_OBJECT
private slots:
    void fileRewrittenInPlaceDuringTheWalk();
    // Qt Test pairs this slot with the one below by the _data suffix: it runs first and fills a
    // table, and the test then runs once for each row.
    void typographicQuotesFollowTheFile_data();
    void typographicQuotesFollowTheFile();
    void unpairedSurrogateMatchesNoVerse_data();
    void unpairedSurrogateMatchesNoVerse();
};

// The search yields to events once per verse, which gives the test a fixed point, pass 100 of
// 20000, at which to replace the file under the running walk. The walk must still report the old
// contents in full.
void TestSearchStore::fileRewrittenInPlaceDuringTheWalk()
{
    // The importer's layout, which the walk reads as it goes (no sort first), large enough that the
    // walk reads pages it has not read before when the file changes.
    constexpr int verses = 20000;
    // The recursive query counts i from 0 to 19999 and gives 100 verses to a chapter: i = 0 is
    // 1:1, i = 19999 is 200:100. WITHOUT ROWID stores the rows in primary key order, so reading by
    // chapter and verse needs no sort. The 200 dots on each verse bring the table to more than 4
    // MB.
    FaultyWindow window({.database = [](const QString& path) {
        FixtureDatabase::execute(
            path,
            QStringLiteral(
                "CREATE TABLE Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT);"
                "INSERT INTO Books VALUES(1, 'Genesis');"
                "CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;"
                "CREATE TABLE BibleTable(Chapter INTEGER NOT NULL, Verse INTEGER NOT NULL,"
                " BookOrdinal INTEGER NOT NULL, BookTitle TEXT, TextData TEXT,"
                " PRIMARY KEY(Chapter, Verse, BookOrdinal)) WITHOUT ROWID;"
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)"
                " INSERT INTO BibleTable SELECT 1 + i / 100, 1 + i % 100, 1, 'Genesis',"
                " 'And the word ' || i || ' of a long verse that fills the file ' || printf('%.200c', '.')"
                " FROM n;")
                .arg(verses));
    }});
    const QString path = window.folder.filePath(QStringLiteral("bible.mdb"));
    // The replacement is built in a folder of its own, so the window's file stays untouched until
    // pass 100.
    QTemporaryDir other;
    const QString replacement = other.path() + QStringLiteral("/bible.mdb");
    FixtureDatabase::writeSample(replacement);
    QFile source(replacement);
    QVERIFY(source.open(QIODevice::ReadOnly));
    // Read before the search starts, so that the callback has nothing to do but overwrite the
    // file.
    const QByteArray smaller = source.readAll();

    // The lambda holds path and smaller by reference; both outlive the two searches below.
    window.fake.events.onPass = [&](int pass) {
        if (pass != 100)
            return;
        // As `cp other/bible.mdb bible.mdb` does: the same file, truncated and written again.
        writeFile(path, smaller);
    };
    window.search(QStringLiteral("word"));
    // One pass per verse shows that the walk neither stopped at the rewrite nor started again.
    QCOMPARE(window.fake.events.passes, verses);
    // Every verse holds "word", and a result adds one line break to the text, so counting the
    // breaks counts the results.
    QCOMPARE(window.form.resultsText().count(QStringLiteral("\r\n")), verses);
    QVERIFY(window.reportedLines().isEmpty());
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Done.")});
    // The store goes on answering from what it read at start-up.
    window.search(QStringLiteral("word 19999 "));
    // The trailing space ties the text to the last verse, i = 19999, which the walk had not
    // reached at pass 100. The small sample now on disk cannot supply it.
    QCOMPARE(window.form.resultsText().count(QStringLiteral("\r\n")), 1);
}

void TestSearchStore::typographicQuotesFollowTheFile_data()
{
    // An empty cell leaves the Metadata table out altogether, which is a different case from a
    // table that holds 0 or 1.
    QTest::addColumn<QString>("keepQuotes"); // the Metadata row, or empty for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("results");
    // With 0 the file's quotes are ASCII, so the typed U+2019 has to be searched for as an
    // apostrophe to find "LORD's".
    QTest::newRow("made ASCII: typed right quote") << "0" << QString::fromUtf8("LORD’s") << 1;
    QTest::newRow("made ASCII: typed left quote") << "0" << QString::fromUtf8("LORD‘s") << 1;
    QTest::newRow("made ASCII: typed double quotes") << "0" << QString::fromUtf8("“Let there be”") << 1;
    QTest::newRow("made ASCII: typed ASCII") << "0" << QStringLiteral("LORD's") << 1;
    // With 1 the typed character is searched for as it stands. The verse holds an ASCII
    // apostrophe, so nothing matches; the next row shows that a file without metadata is treated
    // the same way.
    QTest::newRow("kept: typed right quote") << "1" << QString::fromUtf8("LORD’s") << 0;
    QTest::newRow("no metadata: typed right quote") << "" << QString::fromUtf8("LORD’s") << 0;
    QTest::newRow("no metadata: typed ASCII") << "" << QStringLiteral("LORD's") << 1;
}

void TestSearchStore::typographicQuotesFollowTheFile()
{
    QFETCH(QString, keepQuotes);
    QFETCH(QString, typed);
    QFETCH(int, results);
    FaultyWindow window({.database = [&](const QString& path) {
        FixtureDatabase::write(
            path, {QStringLiteral("Genesis"), QStringLiteral("Psalms")},
            {{QStringLiteral("Genesis"), 1, 3, QStringLiteral("And God said, \"Let there be\" light")},
             {QStringLiteral("Psalms"), 24, 1, QStringLiteral("The earth is the LORD's")}});
        // The value goes straight into the SQL text, which works because the rows hold only 0 and
        // 1.
        if (!keepQuotes.isEmpty())
            FixtureDatabase::execute(path,
                                     QStringLiteral("CREATE TABLE Metadata(Key TEXT PRIMARY KEY, Value TEXT);"
                                                    "INSERT INTO Metadata VALUES('KeepQuotes', '%1');")
                                         .arg(keepQuotes));
    }});
    window.search(typed);
    QCOMPARE(window.form.resultsText().count(QStringLiteral("\r\n")), results);
    // What the user typed stays in the search box.
    QCOMPARE(window.text2()->text(), typed);
}

void TestSearchStore::unpairedSurrogateMatchesNoVerse_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withinBook");
    QTest::addColumn<int>("results");
    // Half of a surrogate pair is a valid QChar but no character, so it has no UTF-8 form.
    const QString lone = QString(QChar(0xD800));
    QTest::newRow("high surrogate after a word") << QStringLiteral("LORD") + lone << false << 0;
    QTest::newRow("low surrogate alone") << QString(QChar(0xDC00)) << false << 0;
    QTest::newRow("within a book") << QStringLiteral("LORD") + lone << true << 0;
    // The emoji is also two QChars, a high and a low surrogate, but in the right order. It must
    // still be found, so refusing any text with a surrogate in it would fail here.
    QTest::newRow("a pair is one character")
        << QStringLiteral("LORD ") + QString::fromUtf8("😀") << false << 1;
    // Both verses hold the bare word, so the zeros above come from the surrogate and not from the
    // data.
    QTest::newRow("the word alone") << QStringLiteral("LORD") << false << 2;
}

void TestSearchStore::unpairedSurrogateMatchesNoVerse()
{
    QFETCH(QString, typed);
    QFETCH(bool, withinBook);
    QFETCH(int, results);
    // The first verse is a trap: a conversion that put '?' in place of the lone surrogate would
    // turn the search into "LORD?" and find 23:1.
    FaultyWindow window(
        {QStringLiteral("Psalms")},
        {{QStringLiteral("Psalms"), 23, 1, QStringLiteral("The LORD? is my shepherd")},
         {QStringLiteral("Psalms"), 24, 1, QStringLiteral("The LORD ") + QString::fromUtf8("😀")}});
    // Index 0 is Psalms, the only book in the database.
    if (withinBook)
        window.searchBook(typed, 0);
    else
        window.search(typed);
    // A text that cannot be encoded is not an error: the search ends with "Done." like any other
    // that finds nothing.
    QVERIFY(window.reportedLines().isEmpty());
    QCOMPARE(window.form.resultsText().count(QStringLiteral("\r\n")), results);
    QCOMPARE(window.plainPrompts(), QStringList{QStringLiteral("Done.")});
}

// Supplies main() and the application object. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(TestSearchStore)
#include "tst_searchstore.moc"
