/*
 * Runs the same statements against a Jet file and an SQLite file with equal rows and compares the
 * bytes of the lines they give. initTestCase prepares both databases and opens one store on each;
 * the tests share those two stores, so they depend on it having run. resultLines turns a statement
 * into text by walking its record set, and the data rows supply title, pattern and the expected
 * number of lines. A second test keeps several record sets open on one store at the same time.
 */
#include "common/Failure.h"
#include "search/ResultLine.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/engines/JetDatabase.h"
#include "support/FixtureDatabase.h"

#include <QtTest>

// The same statements on a genuine Jet file and on the SQLite file that holds the same rows give the
// same result lines, byte for byte.

namespace {

// small-ordered.mdb's tables, row for row and in its order, written as an SQLite file.
void writeSqliteTwin(const QString& path)
{
    FixtureDatabase::execute(
        path,
        QStringLiteral(
            "CREATE TABLE Books(Ordinal INTEGER, BookTitle TEXT);"
            "INSERT INTO Books VALUES(1,'Genesis'),(19,'Psalms'),(40,'Matthew'),(43,'John'),(58,'Hebrews'),"
            "(66,'Revelation of John');"
            "CREATE VIEW qryBooktitles AS SELECT Books.BookTitle FROM Books ORDER BY Books.Ordinal;"
            "CREATE TABLE BibleTable(ID INTEGER PRIMARY KEY, BookTitle TEXT, Chapter INTEGER, Verse INTEGER,"
            " TextData TEXT);"));
    // ID 1 has no text and ID 13 no title. The pattern % therefore matches 12 of the 13 rows,
    // because NULL is LIKE nothing. IDs 1 to 3 hold Genesis 1:3, 1:1 and 1:2, so table order and
    // verse order differ.
    FixtureDatabase::execute(
        path,
        QStringLiteral(
            "INSERT INTO BibleTable VALUES"
            "(1,'Genesis',1,3,NULL),"
            "(2,'Genesis',1,1,'In the beginning God created the heaven and the earth.'),"
            "(3,'Genesis',1,2,'And the earth was without form, and void; and darkness was upon the face of "
            "the deep. "
            "And the Spirit of God moved upon the face of the waters.'),"
            "(4,'Genesis',14,18,'And Melchizedek king of Salem brought forth bread and wine: and he was the "
            "priest of "
            "the most high God.'),"
            "(5,'Psalms',23,1,'The LORD is my shepherd; I shall not want.'),"
            "(6,'Psalms',24,1,'The earth is the LORD''s, and the fulness thereof; the world, and they that "
            "dwell "
            "therein.'),"
            "(7,'Psalms',110,4,'The LORD hath sworn, and will not repent, Thou art a priest for ever after "
            "the order "
            "of Melchizedek.'),"
            "(8,'Matthew',1,1,'The book of the generation of Jesus Christ, the son of David, the son of "
            "Abraham.'),"
            "(9,'John',3,16,'For God so loved the world, that he gave his only begotten Son, that whosoever "
            "believeth in him should not perish, but have everlasting life.'),"
            "(10,'John',11,35,'Jesus wept.'),"
            "(11,'Hebrews',5,6,'As he saith also in another place, Thou art a priest for ever after the "
            "order of "
            "Melchisedec.'),"
            "(12,'Revelation of John',22,21,'The grace of our Lord Jesus Christ be with you all. Amen.'),"
            "(13,NULL,1,2,'A verse whose book title is empty.');"));
}

QByteArray resultLines(ScriptureStore& store, const Statement& statement)
{
    RecordSet result;
    // The loop reads before it moves, so it relies on Open leaving the set on its first record. A
    // statement without matches gives empty bytes.
    result.Open(statement, store, 3, 1);
    QByteArray lines;
    while (!result.Eof()) {
        ResultLine::append(lines, result.Fields("BookTitle").Value(), result.Fields("Chapter").Value(),
                           result.Fields("Verse").Value(), result.Fields("TextData").Value());
        result.MoveNext();
    }
    return lines;
}

} // namespace

class TestBackends : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameLinesOnBoth_data();
    void sameLinesOnBoth();
    void severalResultsOpenAtOnceOnBoth_data();
    void severalResultsOpenAtOnceOnBoth();

private:
    QTemporaryDir m_dir;
    QString m_jetFolder;
    QString m_sqliteFolder;
    // The stores are declared after m_dir and so are destroyed before it, while the folder with
    // their files still exists.
    std::unique_ptr<ScriptureStore> m_jet;
    std::unique_ptr<ScriptureStore> m_sqlite;
};

void TestBackends::initTestCase()
{
    // A skip in initTestCase skips the test functions as well, so they never reach the stores
    // while these are still null.
    if (!JetDatabase::available())
        QSKIP("this build reads no Jet files");
    m_jetFolder = m_dir.path() + QStringLiteral("/jet");
    m_sqliteFolder = m_dir.path() + QStringLiteral("/sqlite");
    QDir().mkpath(m_jetFolder);
    QDir().mkpath(m_sqliteFolder);
    QVERIFY(QFile::copy(QFINDTESTDATA("fixtures/jet/small-ordered.mdb"),
                        m_jetFolder + QStringLiteral("/bible.mdb")));
    // The SQLite file is named bible.mdb too, since forFolder is given just a folder; the two
    // folders keep the files apart.
    writeSqliteTwin(m_sqliteFolder + QStringLiteral("/bible.mdb"));
    m_jet = std::make_unique<ScriptureStore>();
    m_jet->Open(ConnectionText::forFolder(m_jetFolder));
    m_sqlite = std::make_unique<ScriptureStore>();
    m_sqlite->Open(ConnectionText::forFolder(m_sqliteFolder));
}

void TestBackends::sameLinesOnBoth_data()
{
    QTest::addColumn<QString>("title"); // null: the entire Bible; otherwise the book
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("lines");
    QTest::newRow("every verse with text") << QString() << "%" << 12;
    QTest::newRow("a run of %") << QString() << "%%%" << 12;
    QTest::newRow("one character at least") << QString() << "%_%" << 12;
    QTest::newRow("small letters") << QString() << "%jesus wept%" << 1;
    QTest::newRow("capitals") << QString() << "%THE LORD%" << 3;
    QTest::newRow("apostrophe") << QString() << "%LORD's%" << 1;
    // The words must come in this order: Psalms 110:4 and Hebrews 5:6 match, while Genesis 14:18
    // names Melchizedek before the priest and does not.
    QTest::newRow("two words apart") << QString() << "%priest%melchi%" << 2;
    // Only the spelling Melchisedec in Hebrews 5:6 fits; Melchizedek ends in k, where the pattern
    // wants c.
    QTest::newRow("_ is one character") << QString() << "%Melchi_edec%" << 1;
    // No text holds a bracket, so 0 lines are right. Read as a set of characters, [a] would match
    // nearly all the verses.
    QTest::newRow("brackets are ordinary") << QString() << "%[a]%" << 0;
    QTest::newRow("whole value") << QString() << "Jesus wept." << 1;
    QTest::newRow("no match") << QString() << "%Nebuchadnezzar%" << 0;
    QTest::newRow("chapter and verse across books") << QString() << "%the%" << 10;
    // Titles are compared whole but without regard to case: John's two verses come back, and
    // Revelation of John stays out.
    QTest::newRow("book in other case") << "JOHN"
                                        << "%" << 2;
    QTest::newRow("book, pattern") << "psalms"
                                   << "%lord%" << 3;
    QTest::newRow("book with spaces") << "revelation of john"
                                      << "%" << 1;
    QTest::newRow("not a book") << "Revelation"
                                << "%" << 0;
    QTest::newRow("empty title") << ""
                                 << "%" << 0;
}

void TestBackends::sameLinesOnBoth()
{
    QFETCH(QString, title);
    QFETCH(QString, pattern);
    QFETCH(int, lines);
    // A null title and a title that matches no book are different cases: the first searches all
    // books, the second gives no lines.
    const Statement statement =
        title.isNull() ? Statement::versesMatching(pattern) : Statement::versesInBook(title, pattern);
    const QByteArray jet = resultLines(*m_jet, statement);
    const QByteArray sqlite = resultLines(*m_sqlite, statement);
    QCOMPARE(jet, sqlite);
    // Equal results could still be equally wrong, so this row also pins the first line. It is
    // Genesis 1:1, ID 2 in the table.
    if (QTest::currentDataTag() == QByteArrayLiteral("every verse with text"))
        QCOMPARE(jet.left(jet.indexOf("\r\n")),
                 QByteArray("Genesis 1:1 In the beginning God created the heaven and "
                            "the earth."));
    QCOMPARE(int(jet.count("\r\n")), lines);
}

void TestBackends::severalResultsOpenAtOnceOnBoth_data()
{
    QTest::addColumn<bool>("onJet");
    QTest::newRow("jet") << true;
    QTest::newRow("sqlite") << false;
}

void TestBackends::severalResultsOpenAtOnceOnBoth()
{
    QFETCH(bool, onJet);
    ScriptureStore& store = onJet ? *m_jet : *m_sqlite;
    RecordSet outer;
    // Four verses hold God: Genesis 1:1, 1:2 and 14:18, and John 3:16. This set stays open while
    // each round opens two more on the same store, which must not disturb its position.
    outer.Open(Statement::versesMatching(QStringLiteral("%God%")), store, 3, 1);
    QByteArray lines;
    while (!outer.Eof()) {
        RecordSet titles;
        titles.Open(Statement::bookTitleList(), store, 3, 1);
        lines += titles.Fields(0).Value().utf8() + ' ';
        lines +=
            resultLines(store, Statement::versesInBook(QStringLiteral("John"), QStringLiteral("%wept%")));
        ResultLine::append(lines, outer.Fields("BookTitle").Value(), outer.Fields("Chapter").Value(),
                           outer.Fields("Verse").Value(), outer.Fields("TextData").Value());
        outer.MoveNext();
    }
    // Each round adds the first book title, then the one verse of John with "wept", then the outer
    // verse. The joined text appears 4 times only if the inner sets start afresh in each of the 4
    // rounds.
    QCOMPARE(int(lines.count("Genesis John 11:35 Jesus wept.\r\n")), 4);
    // Genesis 14:18 is expected last although John 3:16 has the higher ID: the outer verses come
    // by chapter, 3 before 14, and not in table order.
    QVERIFY(lines.endsWith(
        "Genesis 14:18 And Melchizedek king of Salem brought forth bread and wine: and he was the "
        "priest of the most high God.\r\n"));
}

QTEST_GUILESS_MAIN(TestBackends)
#include "tst_backends.moc"
