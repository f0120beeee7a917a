// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "support/FixtureDatabase.h"
#include "support/TestFiles.h"

#include <QtTest>

namespace {

// Reads from the current row onward and leaves the record set at its end, so a second call on the
// same result would give an empty list. Title Genesis, chapter 1 and verse 2 become "Genesis 1:2".
// The list keeps the order of the rows, which is what the ordering tests compare.
QStringList titlesOf(RecordSet& result)
{
    QStringList titles;
    while (!result.Eof()) {
        titles << QStringLiteral("%1 %2:%3")
                      .arg(result.Fields("BookTitle").Value().toText())
                      .arg(result.Fields("Chapter").Value().toInt16())
                      .arg(result.Fields("Verse").Value().toInt16());
        result.MoveNext();
    }
    return titles;
}

} // namespace

// Qt Test runs the private slots in the order declared, calls init before each test and each data
// row, and takes the rows from the slot of the same name ending in _data. The tests that open a
// store write an SQLite file named bible.mdb, open it through ConnectionText::forFolder and walk a
// Statement's rows with a RecordSet. They pass 3 and 1 as the last arguments of RecordSet::Open;
// recordSetMisuseFails shows other pairs being refused. State() is 0 when closed and 1 when open.
class TestScriptureStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void connectionTextIsExact();
    void connectionTextSurvivesSemicolonsInTheFolder();
    void opensTheFileItNamesReadOnly();
    void openFails_data();
    void openFails();
    void missingObjectsFailWhereTheyAreUsed_data();
    void missingObjectsFailWhereTheyAreUsed();
    void chapterAndVerseStoredAsTextOrderAsNumbers();
    void walModeFileInAReadOnlyFolderOpensAndWritesNothing();
    void fileRewrittenAfterTheOpenDoesNotReachTheStore();
    void quotesSettingComesFromMetadata_data();
    void quotesSettingComesFromMetadata();
    void stateAndCloseFollowTheConnection();
    void matchingThroughSql_data();
    void matchingThroughSql();
    void titleEqualityIgnoresCaseAndNullNeverMatches();
    void wholeBibleRunsByChapterThenVerseAcrossBooks();
    void clusteredTableKeepsCanonicalOrderWithoutSorting();
    void severalRecordSetsOpenAtOnce();
    void aRecordSetOpenedAgainReadsItsNewResult();
    void valuesKeptAcrossRowsStayAsRead_data();
    void valuesKeptAcrossRowsStayAsRead();
    void fieldsByNameAnyCaseAndByPosition();
    void recordSetMisuseFails();
    void closingTheStoreClosesItsRecordSets();

private:
    // One temporary folder serves the whole run and is deleted with its contents when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_folder;
    // The file name has to be bible.mdb, because forFolder puts that name after the folder it is
    // given.
    QString m_path;
};

// The folder's name needs both the function and the row's tag: with the function alone, the rows
// of openFails would find one another's files. A test without data has a null tag, which adds
// nothing to the name.
void TestScriptureStore::init()
{
    // The replace acts on the tag alone, so the row "zero bytes" of openFails gets the folder
    // case-openFailszero-bytes.
    m_folder = m_dir.path() + QStringLiteral("/case-") + QString::fromLatin1(QTest::currentTestFunction()) +
               QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    QDir().mkpath(m_folder);
    m_path = m_folder + QStringLiteral("/bible.mdb");
}

// Compares the whole text character by character, including the empty password at its end, then
// parses it back. The folder and the file name are joined by the platform's own separator, hence
// the two branches.
void TestScriptureStore::connectionTextIsExact()
{
#ifdef Q_OS_WIN
    QCOMPARE(
        ConnectionText::forFolder(QStringLiteral("C:\\lq")),
        QStringLiteral(
            "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\lq\\bible.mdb;JET OLEDB:Database Password="));
    QCOMPARE(ConnectionText::parse(ConnectionText::forFolder(QStringLiteral("C:\\lq"))).dataSource,
             QStringLiteral("C:\\lq\\bible.mdb"));
#else
    QCOMPARE(
        ConnectionText::forFolder(QStringLiteral("/opt/lq")),
        QStringLiteral(
            "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/lq/bible.mdb;JET OLEDB:Database Password="));
    const ConnectionText::Parts parts =
        ConnectionText::parse(ConnectionText::forFolder(QStringLiteral("/opt/lq")));
    QCOMPARE(parts.provider, QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    QCOMPARE(parts.dataSource, QStringLiteral("/opt/lq/bible.mdb"));
    // QString's comparison treats null and empty as equal, so parse may give either for a password
    // with nothing after its equals sign.
    QCOMPARE(parts.password, QString());
#endif
}

// Semicolons separate the parts of a connection text, so a parser that cut at the first one would
// look for a path ending in "/a" and fail. The blank and the letters beyond ASCII have to survive
// as well.
void TestScriptureStore::connectionTextSurvivesSemicolonsInTheFolder()
{
    const QString folder = m_folder + QStringLiteral("/a;b c;Ünï");
    QDir().mkpath(folder);
    FixtureDatabase::writeSample(folder + QStringLiteral("/bible.mdb"));
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(folder));
    QCOMPARE(store.State(), 1);
}

// Takes the file's write permission away and compares its bytes before and after a full open,
// query and close. An open that asked for write access would be refused by the file system for an
// ordinary user.
void TestScriptureStore::opensTheFileItNamesReadOnly()
{
    FixtureDatabase::writeSample(m_path);
    // Read before the store touches the file; the lambda's QFile closes on return, so no handle of
    // the test's own is left open.
    const QByteArray before = [&] {
        QFile f(m_path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        ScriptureStore store;
        store.Open(ConnectionText::forFolder(m_folder));
        RecordSet result;
        result.Open(Statement::versesMatching(QStringLiteral("%God%")), store, 3, 1);
        QCOMPARE(titlesOf(result).size(), 2);
        store.Close();
    }
    QFile after(m_path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    // These are the names SQLite gives its rollback journal and write-ahead log, which would
    // appear here if the store had opened the file for writing.
    QVERIFY(!QFile::exists(m_path + QStringLiteral("-journal")));
    QVERIFY(!QFile::exists(m_path + QStringLiteral("-wal")));
}

// The shape picks a branch in openFails; "none" matches no branch there, which leaves the folder
// empty.
void TestScriptureStore::openFails_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("expected"); // a part of the description
    QTest::newRow("no file") << "none"
                             << "Could not find file";
    QTest::newRow("a folder") << "folder"
                              << "is a folder";
    // SQLite by itself takes a zero-byte file for a new, empty database, so the store has to
    // refuse this one explicitly.
    QTest::newRow("zero bytes") << "empty"
                                << "file is not a database";
    QTest::newRow("text file") << "text"
                               << "file is not a database";
    QTest::newRow("truncated") << "truncated"
                               << "malformed";
    // The header is right here, so the failure has to come from the pages behind it, and its
    // wording differs from that for a text file.
    QTest::newRow("sqlite header, then garbage") << "garbage"
                                                 << "malformed";
    QTest::newRow("ace file") << "ace"
                              << "Access 2007 or later (ACE, .accdb) database";
}

// Builds the broken file, then expects Open to throw a Failure whose description contains the
// given words. The state has to be 0 afterwards: a failed open may not leave a half-open store.
void TestScriptureStore::openFails()
{
    QFETCH(QString, shape);
    QFETCH(QString, expected);
    if (shape == "folder") {
        QDir().mkpath(m_path);
    } else if (shape == "empty") {
        writeFile(m_path, QByteArray());
    } else if (shape == "text") {
        // One line is 67 bytes, less than SQLite's 100-byte header; four make 268, so the file is
        // refused for its contents and not for being short.
        writeFile(
            m_path,
            QByteArray("Genesis 1:1 In the beginning God created the heaven and the earth.\n").repeated(4));
    } else if (shape == "truncated") {
        FixtureDatabase::write(m_path, {"Genesis"}, {});
        // The blob alone takes 50000 bytes, so cutting the file in half removes at least 25000
        // bytes of pages and still leaves the header whole.
        FixtureDatabase::execute(m_path,
                                 "CREATE TABLE Filler(x); INSERT INTO Filler VALUES(randomblob(50000));");
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() / 2));
    } else if (shape == "garbage") {
        // The length is given because the header's 16th byte is a zero; without it the constructor
        // would stop there and take 15 bytes.
        QByteArray bytes("SQLite format 3\0", 16);
        bytes += QByteArray(8192, '\x5a');
        writeFile(m_path, bytes);
    } else if (shape == "ace") {
        QByteArray ace(4096, '\0');
        // The text is 15 bytes long and replaces 15, so the block stays at 4096 bytes with the
        // signature at offset 4.
        ace.replace(4, 15, "Standard ACE DB");
        writeFile(m_path, ace);
    }
    ScriptureStore store;
    try {
        store.Open(ConnectionText::forFolder(m_folder));
        QFAIL("Open succeeded");
    } catch (const Failure& failure) {
        QVERIFY2(failure.description().contains(expected), qPrintable(failure.description()));
    }
    QCOMPARE(store.State(), 0);
}

// A file that lacks a table, view or column still opens; the failure belongs to the statement that
// needs the missing object. Each row gives the failure of the title list and that of the verse
// searches separately, so a missing view may not disturb the searches, nor a missing table the
// list.
void TestScriptureStore::missingObjectsFailWhereTheyAreUsed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("titles"); // what the book-title list fails with, or empty
    QTest::addColumn<QString>("verses"); // what both verse searches fail with, or empty
    const QString bible = "CREATE TABLE BibleTable(BookTitle, Chapter, Verse, TextData);"
                          "INSERT INTO BibleTable VALUES('Genesis', 1, 1, 'In the beginning');";
    const QString books = "CREATE VIEW qryBooktitles AS SELECT 'Genesis';";
    QTest::newRow("no qryBooktitles") << bible << "no such table: qryBooktitles"
                                      << "";
    QTest::newRow("no BibleTable") << books << ""
                                   << "no such table: BibleTable";
    QTest::newRow("no TextData") << books + "CREATE TABLE BibleTable(BookTitle, Chapter, Verse);"
                                 << ""
                                 << "no such column: TextData";
    QTest::newRow("no Verse") << books + "CREATE TABLE BibleTable(BookTitle, Chapter, TextData);"
                              << ""
                              << "no such column: Verse";
    QTest::newRow("no BookTitle") << books + "CREATE TABLE BibleTable(Chapter, Verse, TextData);"
                                  << ""
                                  << "no such column: BookTitle";
    // The unrelated table gives the file some content: with no statement run, SQLite would leave
    // it at zero bytes, and openFails expects such a file to be refused.
    QTest::newRow("an empty database") << "CREATE TABLE Other(x);"
                                       << "no such table: qryBooktitles"
                                       << "no such table: BibleTable";
}

void TestScriptureStore::missingObjectsFailWhereTheyAreUsed()
{
    QFETCH(QString, sql);
    QFETCH(QString, titles);
    QFETCH(QString, verses);
    FixtureDatabase::execute(m_path, sql);
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    QCOMPARE(store.State(), 1);
    // Gives the reason of the failure, or an empty text when the statement opens. A record set
    // that throws but still reports itself open gives "left open", which neither branch of the
    // checks below accepts.
    const auto failureOf = [&](const Statement& statement) -> QString {
        RecordSet result;
        try {
            result.Open(statement, store, 3, 1);
        } catch (const Failure& failure) {
            return result.State() == 0 ? failure.description() : QStringLiteral("left open");
        }
        return QString();
    };
    const QString titleFailure = failureOf(Statement::bookTitleList());
    // An empty expectation means that the statement has to succeed, not that its failure goes
    // unchecked.
    QVERIFY2(titles.isEmpty() ? titleFailure.isEmpty() : titleFailure.contains(titles),
             qPrintable(titleFailure));
    // The search through the whole Bible and the search in one book are separate statements, so
    // both are tried against the same missing object.
    for (const Statement& statement :
         {Statement::versesMatching(QStringLiteral("%")),
          Statement::versesInBook(QStringLiteral("Genesis"), QStringLiteral("%"))}) {
        const QString verseFailure = failureOf(statement);
        QVERIFY2(verses.isEmpty() ? verseFailure.isEmpty() : verseFailure.contains(verses),
                 qPrintable(verseFailure));
    }
}

// With the numbers stored as text, a plain sort would give 1:10, 1:2, 10:1, 9:10, 9:9, since "10"
// sorts before "9". The expected order shows that both searches compare chapter and verse as
// numbers. The book is asked for as "job" while the rows say "Job".
void TestScriptureStore::chapterAndVerseStoredAsTextOrderAsNumbers()
{
    FixtureDatabase::execute(m_path, "CREATE VIEW qryBooktitles AS SELECT 'Job';"
                                     "CREATE TABLE BibleTable(BookTitle TEXT, Chapter TEXT, Verse VARCHAR(5),"
                                     " TextData TEXT);"
                                     "INSERT INTO BibleTable VALUES('Job','10','1','a'),('Job','9','10','a'),"
                                     "('Job','9','9','a'),('Job','1','2','a'),('Job','1','10','a');");
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    for (const Statement& statement : {Statement::versesMatching(QStringLiteral("%")),
                                       Statement::versesInBook(QStringLiteral("job"), QStringLiteral("%"))}) {
        RecordSet result;
        result.Open(statement, store, 3, 1);
        QCOMPARE(titlesOf(result), QStringList({"Job 1:2", "Job 1:10", "Job 9:9", "Job 9:10", "Job 10:1"}));
    }
}

// SQLite normally needs to create side files beside a database in WAL mode, and would try to roll
// back a journal it finds there. Neither is possible in a folder without write permission, so the
// store has to read the file without them and leave both files as they are.
void TestScriptureStore::walModeFileInAReadOnlyFolderOpensAndWritesNothing()
{
    FixtureDatabase::writeSample(m_path);
    FixtureDatabase::execute(m_path, "PRAGMA journal_mode = WAL;");
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Bytes 18 and 19 of an SQLite header are the write and read versions; 2 in both means WAL.
    // This confirms that the fixture really is in that mode before the test relies on it.
    QCOMPARE(before.mid(18, 2), QByteArray("\x02\x02"));
    // A hot journal beside the file, as a writer that died leaves one.
    writeFile(m_path + QStringLiteral("-journal"), QByteArray(512, '\x01'));
    // Without write permission on the folder, an ordinary user can neither create nor delete files
    // in it, though existing ones can still be read.
    QVERIFY(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner));
    // Runs on every way out, including the early return of a failed check; otherwise the temporary
    // folder could not be removed.
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    {
        ScriptureStore store;
        store.Open(ConnectionText::forFolder(m_folder));
        RecordSet result;
        result.Open(Statement::versesMatching(QStringLiteral("%God%")), store, 3, 1);
        QCOMPARE(titlesOf(result), QStringList({"Genesis 1:1", "John 3:16"}));
        store.Close();
    }
    // entryList sorts by name, so the order is fixed. The list shows both that no side file was
    // added and that the journal was not deleted.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList({"bible.mdb", "bible.mdb-journal"}));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// Overwrites the file in place with 100 bytes that are no database. A result already open and a
// query opened afterwards both have to give the old rows, so what Open takes from the file must be
// enough for later statements too.
void TestScriptureStore::fileRewrittenAfterTheOpenDoesNotReachTheStore()
{
    FixtureDatabase::writeSample(m_path);
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    RecordSet result;
    result.Open(Statement::versesMatching(QStringLiteral("%")), store, 3, 1);
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(100, 'x'));
    file.close();
    QCOMPARE(titlesOf(result).size(), 8);
    RecordSet later;
    later.Open(Statement::versesInBook(QStringLiteral("Exodus"), QStringLiteral("%")), store, 3, 1);
    QCOMPARE(titlesOf(later), QStringList({"Exodus 1:1", "Exodus 1:2"}));
}

// Just the value 0 turns the conversion on. A value of 1, a missing row and a missing table give
// false, so an ordinary file without metadata opens normally.
void TestScriptureStore::quotesSettingComesFromMetadata_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("ascii");
    // The Module row comes first, so a lookup that took the first row instead of the one with the
    // right key would fail here.
    QTest::newRow("KeepQuotes 0") << "CREATE TABLE Metadata(Key TEXT, Value TEXT);"
                                     "INSERT INTO Metadata VALUES('Module','KJV'),('KeepQuotes','0');"
                                  << true;
    QTest::newRow("KeepQuotes 1") << "CREATE TABLE Metadata(Key TEXT, Value TEXT);"
                                     "INSERT INTO Metadata VALUES('KeepQuotes','1');"
                                  << false;
    QTest::newRow("no KeepQuotes row") << "CREATE TABLE Metadata(Key TEXT, Value TEXT);" << false;
    QTest::newRow("no Metadata table") << "" << false;
}

// The setting belongs to the open file: it is false before Open, follows the metadata while open,
// and goes back to false on Close, so it cannot carry over to the next file.
void TestScriptureStore::quotesSettingComesFromMetadata()
{
    QFETCH(QString, sql);
    QFETCH(bool, ascii);
    FixtureDatabase::writeSample(m_path);
    if (!sql.isEmpty())
        FixtureDatabase::execute(m_path, sql);
    ScriptureStore store;
    QCOMPARE(store.quotesMadeAscii(), false);
    store.Open(ConnectionText::forFolder(m_folder));
    QCOMPARE(store.quotesMadeAscii(), ascii);
    store.Close();
    QCOMPARE(store.quotesMadeAscii(), false);
}

// Closing a closed store and opening an open one both throw. The second Open leaves the first
// connection in place, since the Close after it still succeeds. A record set cannot be opened on a
// store that has been closed.
void TestScriptureStore::stateAndCloseFollowTheConnection()
{
    FixtureDatabase::writeSample(m_path);
    ScriptureStore store;
    QCOMPARE(store.State(), 0);
    QVERIFY_THROWS_EXCEPTION(Failure, store.Close());
    store.Open(ConnectionText::forFolder(m_folder));
    QCOMPARE(store.State(), 1);
    QVERIFY_THROWS_EXCEPTION(Failure, store.Open(ConnectionText::forFolder(m_folder)));
    store.Close();
    QCOMPARE(store.State(), 0);
    RecordSet result;
    QVERIFY_THROWS_EXCEPTION(Failure, result.Open(Statement::bookTitleList(), store, 3, 1));
}

// In these patterns % stands for a run of characters, possibly empty, and _ for exactly one; the
// rest is literal and compared without regard to case.
void TestScriptureStore::matchingThroughSql_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("rows");
    QTest::newRow("small letters") << "%jesus wept%" << 1;
    QTest::newRow("capitals") << "%JESUS WEPT%" << 1;
    QTest::newRow("non-ascii case") << "%ÉGLISE%" << 1;
    QTest::newRow("underscore is one multi-byte letter") << "%l'_glise%" << 1;
    // É takes two bytes in UTF-8, so matching by bytes would accept two underscores for it and
    // give 1 here.
    QTest::newRow("two underscores are not one letter") << "%l'__glise%" << 0;
    QTest::newRow("apostrophe") << "%LORD's%" << 1;
    // A bracket opens a character set in Jet's own Like, but here it has to match itself.
    QTest::newRow("bracket") << "%[%" << 1;
    // Needs at least one character, so of the six verses the null and the empty text drop out and
    // 4 remain.
    QTest::newRow("lone underscore: every verse with text") << "%_%" << 4;
    // Needs no character at all, so the empty text counts and just the null is left out, which
    // makes 5.
    QTest::newRow("percent only: every non-null text") << "%%%" << 5;
}

void TestScriptureStore::matchingThroughSql()
{
    QFETCH(QString, pattern);
    QFETCH(int, rows);
    FixtureDatabase::write(m_path, {"Genesis", "John"},
                           {{"Genesis", 1, 1, "the LORD's house"},
                            {"Genesis", 1, 2, "see [note]"},
                            {"Genesis", 1, 3, QVariant()},
                            {"Genesis", 1, 4, ""},
                            {"John", 1, 1, "l'Église est là"},
                            {"John", 11, 35, "Jesus wept."}});
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    RecordSet result;
    result.Open(Statement::versesMatching(pattern), store, 3, 1);
    QCOMPARE(titlesOf(result).size(), rows);
}

// Equality covers the whole title: a beginning such as "Song" or an extra blank at the end finds
// nothing. The row without a book checks that a null title is not taken for the empty one.
void TestScriptureStore::titleEqualityIgnoresCaseAndNullNeverMatches()
{
    FixtureDatabase::write(m_path, {"Song of Solomon", "Ésaïe"},
                           {{"Song of Solomon", 1, 1, "The song of songs"},
                            {"Ésaïe", 1, 1, "Vision d'Ésaïe"},
                            {QVariant(), 1, 2, "no book"}});
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    const QList<QPair<QString, int>> cases = {
        {"song of solomon", 1}, {"SONG OF SOLOMON", 1}, {"ésaïe", 1}, {"ÉSAÏE", 1}, {"Song", 0}, {"", 0},
        {"Song of Solomon ", 0}};
    for (const auto& [title, rows] : cases) {
        RecordSet result;
        result.Open(Statement::versesInBook(title, QStringLiteral("%")), store, 3, 1);
        QVERIFY2(titlesOf(result).size() == rows, qPrintable(title));
    }
}

// Chapter 1 verse 1 of each book comes before verse 2 of any. Within one chapter and verse the
// books keep their canonical order, so Genesis precedes Exodus although the alphabet would swap
// them.
void TestScriptureStore::wholeBibleRunsByChapterThenVerseAcrossBooks()
{
    FixtureDatabase::writeSample(m_path);
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    RecordSet result;
    result.Open(Statement::versesMatching(QStringLiteral("%")), store, 3, 1);
    QCOMPARE(titlesOf(result), QStringList({"Genesis 1:1", "Exodus 1:1", "John 1:1", "Genesis 1:2",
                                            "Exodus 1:2", "Genesis 2:1", "John 3:16", "John 11:35"}));
}

// John's 1:1 is inserted first but has ordinal 43, so it has to follow Genesis (1) and Exodus (2)
// in the result. The view reads its titles from Books, while the verses carry their own copy.
void TestScriptureStore::clusteredTableKeepsCanonicalOrderWithoutSorting()
{
    // The importer's layout: clustered on chapter, verse and book ordinal, rows inserted out of order.
    FixtureDatabase::execute(m_path,
                             "CREATE TABLE Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT);"
                             "CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;"
                             "CREATE TABLE BibleTable(Chapter INTEGER NOT NULL, Verse INTEGER NOT NULL,"
                             " BookOrdinal INTEGER NOT NULL, BookTitle TEXT, TextData TEXT,"
                             " PRIMARY KEY(Chapter, Verse, BookOrdinal)) WITHOUT ROWID;"
                             "INSERT INTO Books VALUES(1,'Genesis'),(2,'Exodus'),(43,'John');"
                             "INSERT INTO BibleTable VALUES(1,1,43,'John','a'),(1,1,2,'Exodus','a'),"
                             "(2,1,1,'Genesis','a'),(1,1,1,'Genesis','a'),(1,2,1,'Genesis','a');");
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    RecordSet result;
    result.Open(Statement::versesMatching(QStringLiteral("%a%")), store, 3, 1);
    QCOMPARE(titlesOf(result),
             QStringList({"Genesis 1:1", "Exodus 1:1", "John 1:1", "Genesis 1:2", "Genesis 2:1"}));
}

// Opens two more record sets on the same store at each step of an outer walk. The outer one has to
// keep its place while they are opened, read and destroyed: 6 outer rows times John's 3 verses
// make 18.
void TestScriptureStore::severalRecordSetsOpenAtOnce()
{
    FixtureDatabase::writeSample(m_path);
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    RecordSet outer;
    outer.Open(Statement::versesMatching(QStringLiteral("%the%")), store, 3, 1);
    int outerRows = 0;
    int innerRows = 0;
    while (!outer.Eof()) {
        RecordSet inner;
        inner.Open(Statement::versesInBook(QStringLiteral("John"), QStringLiteral("%")), store, 3, 1);
        RecordSet titles;
        titles.Open(Statement::bookTitleList(), store, 3, 1);
        innerRows += titlesOf(inner).size();
        QCOMPARE(titles.Fields(0).Value().toText(), QStringLiteral("Genesis"));
        ++outerRows;
        outer.MoveNext();
    }
    QCOMPARE(outerRows, 6);
    QCOMPARE(innerRows, 18);
}

// The first result is closed before its end and the same object opened on another statement. The
// fields have to come from the new row, John 11:35, with nothing left from the old one.
void TestScriptureStore::aRecordSetOpenedAgainReadsItsNewResult()
{
    FixtureDatabase::writeSample(m_path);
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    RecordSet result;
    result.Open(Statement::versesMatching(QStringLiteral("%beginning%")), store, 3, 1);
    QCOMPARE(result.Fields("TextData").Value().toText(),
             QStringLiteral("In the beginning God created the heaven and the earth."));
    result.Close();
    result.Open(Statement::versesInBook(QStringLiteral("John"), QStringLiteral("%wept%")), store, 3, 1);
    QCOMPARE(result.Fields("TextData").Value().toText(), QStringLiteral("Jesus wept."));
    QCOMPARE(result.Fields("Verse").Value().toInt16(), 35);
}

// A value is a copy: one still held when the walk moves on keeps the row it was read from, whether
// or not the next row's value is read, and of whatever length it is; and texts come out as UTF-8 and
// match the same in whichever encoding the file stores them.
void TestScriptureStore::valuesKeptAcrossRowsStayAsRead_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("UTF-8") << "UTF-8";
    QTest::newRow("UTF-16le") << "UTF-16le";
    QTest::newRow("UTF-16be") << "UTF-16be";
}

void TestScriptureStore::valuesKeptAcrossRowsStayAsRead()
{
    QFETCH(QString, encoding);
    FixtureDatabase::execute(m_path,
                             QStringLiteral("PRAGMA encoding = '%1';"
                                            "CREATE TABLE Metadata(Key TEXT PRIMARY KEY, Value TEXT);")
                                 .arg(encoding));
    // The second text is much shorter than its neighbours, so a value that merely pointed into a
    // reused buffer would show up as a changed or cut text.
    FixtureDatabase::write(m_path, {QStringLiteral("Genesis")},
                           {{QStringLiteral("Genesis"), 1, 1, QStringLiteral("a long first verse, été")},
                            {QStringLiteral("Genesis"), 1, 2, QStringLiteral("a")},
                            {QStringLiteral("Genesis"), 1, 3, QStringLiteral("a third, longer than both")}});
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    RecordSet accented;
    accented.Open(Statement::versesMatching(QStringLiteral("%ÉTÉ%")), store, 3, 1);
    QCOMPARE(accented.Fields("Verse").Value().toInt16(), 1);
    accented.Close();
    RecordSet result;
    result.Open(Statement::versesMatching(QStringLiteral("%a%")), store, 3, 1);
    QList<FieldValue> kept;
    QStringList readAtOnce;
    while (!result.Eof()) {
        // This copy is not converted to text until the walk is over, while the one below is read
        // at once; both ways have to give the same texts.
        kept << result.Fields("TextData").Value();
        readAtOnce << result.Fields("TextData").Value().toText();
        result.MoveNext();
    }
    QStringList keptTexts;
    for (const FieldValue& value : kept)
        keptTexts << value.toText();
    const QStringList expected{QStringLiteral("a long first verse, été"), QStringLiteral("a"),
                               QStringLiteral("a third, longer than both")};
    QCOMPARE(keptTexts, expected);
    QCOMPARE(readAtOnce, expected);
}

// Position 0 is the book title, and names are found whatever their case. An unknown name or a
// position past the last column throws from Fields itself, before a value is asked for.
void TestScriptureStore::fieldsByNameAnyCaseAndByPosition()
{
    FixtureDatabase::writeSample(m_path);
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    RecordSet result;
    result.Open(Statement::versesMatching(QStringLiteral("%wept%")), store, 3, 1);
    QCOMPARE(result.Fields("textdata").Value().toText(), QStringLiteral("Jesus wept."));
    QCOMPARE(result.Fields("BOOKTITLE").Value().toText(), QStringLiteral("John"));
    QCOMPARE(result.Fields(0).Value().toText(), QStringLiteral("John"));
    QVERIFY_THROWS_EXCEPTION(Failure, result.Fields("Testament"));
    QVERIFY_THROWS_EXCEPTION(Failure, result.Fields(9));
}

// Calls on a closed record set throw instead of reporting an end. A refused Open leaves the object
// usable, since a proper Open succeeds right after two refusals.
void TestScriptureStore::recordSetMisuseFails()
{
    FixtureDatabase::writeSample(m_path);
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    RecordSet result;
    QCOMPARE(result.State(), 0);
    QVERIFY_THROWS_EXCEPTION(Failure, result.Eof());
    QVERIFY_THROWS_EXCEPTION(Failure, result.MoveNext());
    QVERIFY_THROWS_EXCEPTION(Failure, result.Close());
    QVERIFY_THROWS_EXCEPTION(Failure, result.Open(Statement::bookTitleList(), store, 2, 1));
    QVERIFY_THROWS_EXCEPTION(Failure, result.Open(Statement::bookTitleList(), store, 3, 3));
    // A search without matches is no failure: it opens with Eof already true. Reading a field or
    // moving on from there throws, while Close works as usual.
    result.Open(Statement::versesMatching(QStringLiteral("no such words")), store, 3, 1);
    QVERIFY(result.Eof());
    QVERIFY_THROWS_EXCEPTION(Failure, result.Fields("TextData").Value());
    QVERIFY_THROWS_EXCEPTION(Failure, result.MoveNext());
    result.Close();
    QCOMPARE(result.State(), 0);
}

// The store is closed and destroyed while a result is still unread. The record set outlives it, so
// it has to have been closed along with it and then throw like any closed one, without reaching
// for the store.
void TestScriptureStore::closingTheStoreClosesItsRecordSets()
{
    FixtureDatabase::writeSample(m_path);
    // Held by pointer so that it can be destroyed before the record set; as a plain local declared
    // first it would go last.
    auto store = std::make_unique<ScriptureStore>();
    store->Open(ConnectionText::forFolder(m_folder));
    RecordSet result;
    result.Open(Statement::versesMatching(QStringLiteral("%")), *store, 3, 1);
    store->Close();
    store.reset();
    QCOMPARE(result.State(), 0);
    QVERIFY_THROWS_EXCEPTION(Failure, result.Eof());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestScriptureStore)
#include "tst_scripturestore.moc"
