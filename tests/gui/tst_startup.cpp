// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/ApplicationTitle.h"
#include "common/Failure.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include <Settings.h>

#include <QComboBox>
#include <QtTest>

namespace {

// A program folder with what `options` puts in it (the sample database unless they say otherwise), the
// folder named as the program is given it, and the window not started yet.
struct Program : TestWindow<> {
    // `options` is taken by value and passed through notStarted, so the window is built with
    // loading off. Each test can then arrange its fakes and files before it calls Form_Load
    // itself, or shut down without ever loading.
    explicit Program(TestWindowOptions options = {}) : TestWindow(notStarted(std::move(options))) {}
    QComboBox* books() { return control<QComboBox>(QStringLiteral("cboBookTitle")); }

private:
    // Static because it runs while the base class is still being built, when no Program object
    // exists yet. It overrides `load` even if the caller set it.
    static TestWindowOptions notStarted(TestWindowOptions options)
    {
        options.load = false;
        return options;
    }
};

} // namespace

// Each test builds its own Program, prepares fakes and files, calls the form's handlers directly
// and then reads what the fakes recorded: messages, random seeds, opened pages, event passes and
// calls to end the program. Qt Test runs a slot ending in `_data` first and then the slot of the
// same name once per row.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void missingDatabaseEndsTheProgram_data();
    void missingDatabaseEndsTheProgram();
    void goodStart();
    void startsThroughLinksToTheData();
    void unopenableDatabaseIsReportedThenTheBookList();
    void handCursor_data();
    void handCursor();
    void visitHomePage_data();
    void visitHomePage();
    void browserThatCannotStartIsReportedAt120();
    void titleCut_data();
    void titleCut();
    void bookList_data();
    void bookList();
    void shutdownWithOpenConnection();
    void shutdownAfterFailedOpenOnlyReleases();
    void shutdownWithoutConnectionObjectReportsTwiceAt100();
    void closingTheWindowShutsDownAndNothingRunsAfter();
};

// In each of these shapes no regular file can be reached at the database path. The test branches
// on the exact strings, so a new shape needs a branch there too.
void TestStartup::missingDatabaseEndsTheProgram_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("no file") << "none";
    QTest::newRow("a folder of that name") << "folder";
    QTest::newRow("a dangling link") << "link";
    QTest::newRow("a link to a folder") << "folder link";
}

void TestStartup::missingDatabaseEndsTheProgram()
{
    QFETCH(QString, shape);
#ifdef Q_OS_WIN
    // The suffix matches both "link" and "folder link"; the other two shapes still run on Windows.
    if (shape.endsWith(QLatin1String("link")))
        QSKIP("QFile::link makes a shell shortcut on Windows, an ordinary file");
#endif
    // The cursor file is supplied on purpose. Without it, the later check that no custom pointer
    // was loaded would pass even if start-up had gone on.
    Program program({.database = nullptr, .cursor = TestFolder::shippedCursor()});
    const QString path = program.folder.filePath(QStringLiteral("bible.mdb"));
    if (shape == "folder")
        QDir().mkpath(path);
    // gone.mdb is never created, so the link points at nothing.
    if (shape == "link")
        QFile::link(program.folder.filePath(QStringLiteral("gone.mdb")), path);
    if (shape == "folder link") {
        // The target folder is made first, so this link does resolve, but to a folder and not to a
        // file.
        QDir().mkpath(program.folder.filePath(QStringLiteral("a-folder")));
        QFile::link(program.folder.filePath(QStringLiteral("a-folder")), path);
    }

    program.form.Form_Load();
    // QCOMPARE returns from the test when it fails, so the size check also guards the `shown[0]`
    // below.
    QCOMPARE(program.fake.messages.shown.size(), std::size_t(1));
    const ShownMessage& message = program.fake.messages.shown[0];
    QCOMPARE(message.prompt, path + QStringLiteral(" not found."));
    QCOMPARE(message.style, 0);
    QCOMPARE(message.title, std::nullopt);
    // The application title is still the full name. A start that succeeds cuts it to "Lumenquill",
    // as goodStart checks, so this shows that the cut was not reached.
    QCOMPARE(program.application.title(), QStringLiteral("Lumenquill Software"));
    // The fake only records the call and Form_Load still returns here, which is what lets the test
    // look at the form afterwards.
    QCOMPARE(program.fake.program.endCalls, 1);
    QVERIFY(program.fake.program.ended());
    // Nothing else of start-up ran.
    QCOMPARE(program.form.windowTitle(), QString());
    QCOMPARE(program.books()->count(), 0);
    QVERIFY(program.fake.random.seeds.empty());
    QVERIFY(!program.form.pointer().hasCustomImage());
    QVERIFY(!program.form.isVisible());
}

void TestStartup::goodStart()
{
    Program program({.cursor = TestFolder::shippedCursor()});
    program.form.Form_Load();
    QVERIFY(program.fake.messages.shown.empty());
    QVERIFY(!program.fake.program.ended());
    // The caption keeps the full name while the application title loses its last word, so the two
    // must not be set from the same value.
    QCOMPARE(program.form.windowTitle(), QStringLiteral("Lumenquill Software"));
    QCOMPARE(program.application.title(), QStringLiteral("Lumenquill"));
    const QList<QSize> sizes = program.form.windowIcon().availableSizes();
    for (int side : {32, 48, 128, 256})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    QVERIFY(program.form.pointer().hasCustomImage());
    QCOMPARE(program.form.mousePointer(), 0);
    // Genesis before Exodus shows that the list keeps the database's order; an alphabetical list
    // would begin with Exodus.
    QCOMPARE(program.bookTitles(), QStringList({"Genesis", "Exodus", "John"}));
    QCOMPARE(program.books()->currentIndex(), 0);
    // A build with home page visits seeds the generator once per start, whether or not the draw
    // then leads to a visit. A build without them leaves it alone.
    QCOMPARE(program.fake.random.seeds.size(), std::size_t(Settings::homePageVisit ? 1 : 0));
}

void TestStartup::startsThroughLinksToTheData()
{
    // As installed: the data lives in another folder, with links to it in the program's folder.
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shell shortcut on Windows, not a link the file system follows");
#endif
    // Declared before `program`, so it is destroyed after it and the link targets outlast the
    // window that uses them.
    const TestFolder data;
    FixtureDatabase::writeSample(data.filePath(QStringLiteral("bible.mdb")));
    data.write(QStringLiteral("HAND-M.CUR"), TestFolder::shippedCursor());
    // No sample database is written here, because QFile::link does not replace a file that already
    // has the link's name.
    Program program({.database = nullptr});
    for (const QString& name : {QStringLiteral("bible.mdb"), QStringLiteral("HAND-M.CUR")})
        QVERIFY(QFile::link(data.filePath(name), program.folder.filePath(name)));
    program.form.Form_Load();
    QVERIFY(program.fake.messages.shown.empty());
    QCOMPARE(program.bookTitles(), QStringList({"Genesis", "Exodus", "John"}));
    QVERIFY(program.form.pointer().hasCustomImage());
}

void TestStartup::unopenableDatabaseIsReportedThenTheBookList()
{
    Program program({.database = nullptr});
    program.folder.write(QStringLiteral("bible.mdb"),
                         "not a database at all, just some words that fill the header and more");
    program.form.Form_Load();
    // Two reports from one start: opening fails at 110, start-up carries on, and the book list
    // then fails at 138 for want of an open database. The order of the list is part of the check.
    QCOMPARE(program.reportTexts(), QStringList({"110", "138"}));
    // This opening text is SQLite's own error message; the program's location and the request for
    // a screenshot follow it.
    QVERIFY(program.fake.messages.shown[0].prompt.startsWith("file is not a database"));
    QVERIFY(
        program.fake.messages.shown[0].prompt.contains("\r\nin Tessaryn2021/08/31.Form1.Form_Load at line "
                                                       "110\r\rPlease email screenshot of this message to "));
    QCOMPARE(program.books()->count(), 0);
    // The caption is set although the database could not be opened, and the program is not ended.
    // Only a database that is not found ends it.
    QCOMPARE(program.form.windowTitle(), QStringLiteral("Lumenquill Software"));
    QVERIFY(!program.fake.program.ended());
    QCOMPARE(program.form.mousePointer(), 0);
}

void TestStartup::handCursor_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("reported");
    // False in every row here. The cursor that does load is covered by goodStart.
    QTest::addColumn<bool>("loaded");
    // A missing cursor file is passed over silently, while a file that is there but unusable is
    // reported.
    QTest::newRow("no file") << QByteArray() << false << false;
    QTest::newRow("not a cursor") << QByteArray("this is a text file, not a cursor image") << true << false;
    // The length 6 is given because the literal holds null bytes; without it QByteArray would stop
    // at the first one and be empty, which the test takes to mean no file.
    QTest::newRow("an icon, not a cursor")
        << QByteArray("\0\0\1\0\1\0", 6) + QByteArray(64, '\0') << true << false;
}

void TestStartup::handCursor()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reported);
    QFETCH(bool, loaded);
    // Empty content becomes nullopt, so no cursor file is written. A row therefore cannot describe
    // a cursor file of zero length.
    Program program({.cursor = content.isEmpty() ? std::nullopt : std::optional<QByteArray>(content)});
    program.form.Form_Load();
    QCOMPARE(program.reportTexts(), reported ? QStringList({"118"}) : QStringList());
    QCOMPARE(program.form.pointer().hasCustomImage(), loaded);
    QCOMPARE(program.books()->count(), 3); // start-up went on
}

void TestStartup::visitHomePage_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<bool>("visits");
    QTest::newRow("n=1") << 0.0 << false;
    QTest::newRow("n=6") << 0.0599 << false;
    QTest::newRow("n=7 low") << 0.06 << true;
    QTest::newRow("n=7 high") << 0.0699 << true;
    QTest::newRow("n=8") << 0.07 << false;
    QTest::newRow("n=100") << 0.9999 << false;
}

void TestStartup::visitHomePage()
{
    QFETCH(double, draw);
    QFETCH(bool, visits);
    Program program;
    // Set before Form_Load, since the draw is made during start-up.
    program.fake.random.nextDraw = draw;
    program.form.Form_Load();
    if constexpr (!Settings::homePageVisit) {
        // Built with LUMENQUILL_HOME_PAGE_VISIT=OFF (the sanitizer build in CI): no draw, no visit.
        QCOMPARE(program.fake.browser.opened, QStringList());
        QCOMPARE(program.fake.random.seeds.size(), std::size_t(0));
        return;
    }
    QCOMPARE(program.fake.browser.opened,
             visits ? QStringList({QString::fromUtf8(Settings::homePageAddress)}) : QStringList());
    // The seed count is one in the rows without a visit too, because seeding comes before the
    // decision.
    QCOMPARE(program.fake.random.seeds.size(), std::size_t(1));
    // The seed is a time of day in seconds: 24 * 60 * 60 = 86400, with the upper end excluded.
    QVERIFY(program.fake.random.seeds[0] >= 0 && program.fake.random.seeds[0] < 86400);
}

void TestStartup::browserThatCannotStartIsReportedAt120()
{
    Program program;
    // Any draw from 0.06 up to but not including 0.07 leads to a visit, so 0.065 makes sure the
    // browser is asked and can refuse.
    program.fake.random.nextDraw = 0.065;
    program.fake.browser.refuse = true;
    program.form.Form_Load();
    // Without home page visits the browser is never asked, so its refusal has no effect and
    // nothing is reported.
    QCOMPARE(program.reportTexts(), Settings::homePageVisit ? QStringList({"120"}) : QStringList());
    QCOMPARE(program.books()->count(), 3);
}

// The last word always goes, even from a short name, and further words go while more than 40
// characters remain. The nine words have 53 characters; cutting leaves 47, then 41, then 35, which
// is six words.
void TestStartup::titleCut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("product") << "Lumenquill Software"
                             << "Lumenquill";
    QTest::newRow("three words") << "Alpha Beta Gamma"
                                 << "Alpha Beta";
    QTest::newRow("nine five-letter words") << "aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh iiiii"
                                            << "aaaaa bbbbb ccccc ddddd eeeee fffff";
    // 20 + 1 + 20 + 2 = 43 characters. The first cut leaves 41, one too many, so the second block
    // goes as well.
    QTest::newRow("41 characters is cut again")
        << QString(20, 'a') + ' ' + QString(20, 'b') + " c" << QString(20, 'a');
    // One character shorter than the row above: the first cut leaves 19 + 1 + 20 = 40, which is
    // allowed to stand.
    QTest::newRow("40 characters stops")
        << QString(19, 'a') + ' ' + QString(20, 'b') + " c" << QString(19, 'a') + ' ' + QString(20, 'b');
}

void TestStartup::titleCut()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFrom(name), title);
}

void TestStartup::bookList_data()
{
    QTest::addColumn<QStringList>("titles"); // "<null>" stores NULL
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("reports");
    QTest::newRow("database order, not alphabetical")
        << QStringList{"Genesis", "Exodus", "Acts"} << QStringList{"Genesis", "Exodus", "Acts"} << 0
        << QStringList();
    QTest::newRow("duplicates and apostrophes kept")
        << QStringList{"Song", "Song", "Paul's Letter"} << QStringList{"Song", "Song", "Paul's Letter"} << 0
        << QStringList();
    // The fill stops at the NULL. The two titles before it stay listed, "Numbers" is never
    // reached, and nothing is selected because the fill did not finish.
    QTest::newRow("null title in third row") << QStringList{"Genesis", "Exodus", "<null>", "Numbers"}
                                             << QStringList{"Genesis", "Exodus"} << -1 << QStringList{"138"};
    // A view without rows counts as a failure and is reported, not shown as an empty list in
    // silence.
    QTest::newRow("no rows") << QStringList() << QStringList() << -1 << QStringList{"138"};
}

void TestStartup::bookList()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, listed);
    QFETCH(int, selected);
    QFETCH(QStringList, reports);
    QString values;
    // Builds the rows of one INSERT. "Song", "Paul's Letter" becomes (1, 'Song'),(2, 'Paul''s
    // Letter'); the ordinal is the position in the list, which the view sorts by.
    for (int i = 0; i < titles.size(); ++i) {
        // The doubling of quotes is done on a copy, because QString::replace changes the string it
        // is called on.
        const QString title = titles[i] == "<null>" ? QStringLiteral("NULL")
                                                    : "'" + QString(titles[i]).replace("'", "''") + "'";
        values += QStringLiteral("%1(%2, %3)").arg(i ? "," : "").arg(i + 1).arg(title);
    }
    Program program({.database = [&](const QString& path) {
        // With no titles the INSERT is left out altogether, since VALUES needs at least one row.
        // BibleTable stays empty because no search is made here.
        FixtureDatabase::execute(
            path, "CREATE TABLE BibleTable(BookTitle, Chapter, Verse, TextData);"
                  "CREATE TABLE Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT);"
                  "CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;" +
                      (values.isEmpty() ? QString() : "INSERT INTO Books VALUES" + values + ";"));
    }});
    program.form.Form_Load();
    QCOMPARE(program.bookTitles(), listed);
    QCOMPARE(program.books()->currentIndex(), selected);
    QCOMPARE(program.reportTexts(), reports);
    // The pointer must be back to 0 after a failed fill as well as after a complete one.
    QCOMPARE(program.form.mousePointer(), 0);
}

void TestStartup::shutdownWithOpenConnection()
{
    Program program;
    program.form.Form_Load();
    program.form.Form_QueryUnload();
    QVERIFY(program.fake.messages.shown.empty());
    QCOMPARE(program.fake.events.passes, 2);
    QCOMPARE(program.fake.program.endCalls, 1);
    // Shutting down lets go of the store, so asking the form for it afterwards throws.
    QVERIFY_THROWS_EXCEPTION(Failure, program.form.store());
}

void TestStartup::shutdownAfterFailedOpenOnlyReleases()
{
    // The empty file exists, so start-up gets past the check for a missing database and on to
    // opening it.
    Program program({.database = [](const QString& path) { writeFile(path, QByteArray()); }});
    program.form.Form_Load();
    // Drops the reports from start-up, so the check below sees only what the shutdown itself says.
    program.fake.messages.shown.clear();
    program.form.Form_QueryUnload();
    QVERIFY(program.fake.messages.shown.empty());
    QCOMPARE(program.fake.program.endCalls, 1);
}

void TestStartup::shutdownWithoutConnectionObjectReportsTwiceAt100()
{
    Program program({.database = nullptr});
    program.form.Form_QueryUnload();
    QCOMPARE(program.reportTexts(), QStringList({"100", "100"}));
    QVERIFY(program.fake.messages.shown[0].prompt.contains("Form1.Form_QueryUnload at line 100"));
    QCOMPARE(program.fake.events.passes, 2);
    QCOMPARE(program.fake.program.endCalls, 1);
}

void TestStartup::closingTheWindowShutsDownAndNothingRunsAfter()
{
    Program program;
    program.form.Form_Load();
    program.form.show();
    // Goes through Qt's close handling instead of calling Form_QueryUnload directly, to show that
    // the two are connected.
    QVERIFY(program.form.close());
    QCOMPARE(program.fake.program.endCalls, 1);
    // A search normally ends with a "Done." message, so an empty message list shows that the click
    // did nothing after the end.
    program.form.PushButton12_Click();
    program.form.PushButton1_Click();
    QVERIFY(program.fake.messages.shown.empty());
}

// The test class is declared in this source file, so moc's output has to be included after it.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
