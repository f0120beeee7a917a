// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "search/ResultLine.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/engines/JetDatabase.h"
#include "store/engines/SqliteDatabase.h"
#include "store/engines/VerseArray.h"
#include "support/FixtureDatabase.h"

#include <QtTest>

#include <sqlite3.h>

#include <stdexcept>

// The same statements on every engine give the same result lines, byte for byte: a genuine Jet file
// and the SQLite file that holds the same rows, each searched in place (over the verses read once, at
// open) and by SQLite's statements.

namespace {

// small-ordered.mdb's tables, row for row and in its order, written as an SQLite file.
void writeSqliteTwin(const QString& path)
{
    // ID is an INTEGER PRIMARY KEY and so SQLite's rowid, which makes the numbers 1 to 13 below
    // the table's own order, the one that settles ties in chapter and verse.
    FixtureDatabase::execute(
        path,
        QStringLiteral(
            "CREATE TABLE Books(Ordinal INTEGER, BookTitle TEXT);"
            "INSERT INTO Books VALUES(1,'Genesis'),(19,'Psalms'),(40,'Matthew'),(43,'John'),(58,'Hebrews'),"
            "(66,'Revelation of John');"
            "CREATE VIEW qryBooktitles AS SELECT Books.BookTitle FROM Books ORDER BY Books.Ordinal;"
            "CREATE TABLE BibleTable(ID INTEGER PRIMARY KEY, BookTitle TEXT, Chapter INTEGER, Verse INTEGER,"
            " TextData TEXT);"));
    // The rows are out of chapter and verse order on purpose of the checks: Genesis 1:3 stands
    // first and has no text, so no pattern finds it, while row 13 has text but no title and is
    // found only by a search of the entire Bible. The expected counts in the tests below rest on
    // these 13 rows.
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

// The standard backend, with the verse searches run as SQL statements.
class SqlSearches : public StoreBackend {
public:
    std::unique_ptr<StoreDatabase> open(const QString& path) override
    {
        std::unique_ptr<StoreDatabase> database = StoreBackend::standard()->open(path);
        // Done before the database is handed over, so that the store's first search already runs
        // as a statement.
        SqliteDatabase::searchBySqlite(*database);
        return database;
    }
};

// The standard backend, keeping a pointer to the database it opened last (owned by its store).
class Watched : public StoreBackend {
public:
    std::unique_ptr<StoreDatabase> open(const QString& path) override
    {
        std::unique_ptr<StoreDatabase> database = StoreBackend::standard()->open(path);
        // Taken before ownership passes to the caller. The pointer is good only while the store
        // keeps this database, and a further open replaces it.
        last = database.get();
        return database;
    }
    // Null until the first open, so a store has to be opened before this is read.
    StoreDatabase* last = nullptr;
};

// In place, the store's verse array is waited for, so that every search is walked over it.
std::unique_ptr<ScriptureStore> openStore(const QString& folder, bool inPlace)
{
    if (!inPlace) {
        auto store = std::make_unique<ScriptureStore>(std::make_shared<SqlSearches>());
        store->Open(ConnectionText::forFolder(folder));
        return store;
    }
    // Held here as well as by the store, because the database is reached through the backend once
    // Open has run.
    const auto backend = std::make_shared<Watched>();
    auto store = std::make_unique<ScriptureStore>(backend);
    store->Open(ConnectionText::forFolder(folder));
    // Called for its waiting alone; the array it returns is dropped here. It has to follow Open,
    // which is what sets `last`.
    SqliteDatabase::versesInPlace(*backend->last);
    return store;
}

// Runs the statement and writes each row as the program's result line, ended by CR LF. Columns are
// fetched by name, so their order in the table and further columns make no difference. The record
// set is local and the bytes are returned by value, so the lines outlive both it and the store.
QByteArray resultLines(ScriptureStore& store, const Statement& statement)
{
    RecordSet result;
    result.Open(statement, store, 3, 1);
    QByteArray lines;
    // Eof is asked before the first row is read, so a search without a match gives an empty array.
    while (!result.Eof()) {
        ResultLine::append(lines, result.Fields("BookTitle").Value(), result.Fields("Chapter").Value(),
                           result.Fields("Verse").Value(), result.Fields("TextData").Value());
        result.MoveNext();
    }
    return lines;
}

// Every column of every row: its name, its type and its text (or "null"), one row a line.
QByteArray everyValue(ScriptureStore& store, const Statement& statement)
{
    RecordSet result;
    result.Open(statement, store, 3, 1);
    QByteArray rows;
    while (!result.Eof()) {
        for (int c = 0; c < result.columnCount(); ++c) {
            const FieldValue value = result.Fields(c).Value();
            // The type's number goes in front of the text, so two values that read alike but
            // differ in type give different bytes. Fields are taken by position, which brings in
            // columns the result lines leave out, such as Note in the odd file.
            rows += QByteArray::number(int(value.type())) + '=' +
                    (value.isNull() ? QByteArray("null") : value.toText().toUtf8()) + '|';
        }
        // One line feed a row lets the callers count rows by counting line feeds; the fixtures
        // hold no text with a line feed in it.
        rows += '\n';
        result.MoveNext();
    }
    return rows;
}

using Shape = Statement::Shape;

// Each verse search from its parameters, as its factory takes them; a shape without a case here is a
// compiler warning, and wants rows of its own in sameLinesOnEvery's table.
Statement statementOf(Shape shape, const QStringList& parameters)
{
    switch (shape) {
    case Shape::BookTitleList:
        // The list of titles is no verse search and takes no parameters, so it leaves the switch
        // for the throw below.
        break;
    case Shape::VersesMatching:
        // value() gives an empty string for an index beyond the list, where operator[] would
        // assert or read past its end.
        return Statement::versesMatching(parameters.value(0));
    case Shape::VersesInBook:
        return Statement::versesInBook(parameters.value(0), parameters.value(1));
    }
    // Also reached by a number that is no Shape at all, since the test data carry the shape as an
    // int and cast it back.
    throw std::logic_error("not a verse search");
}

// Tells a null title from an empty one: QString() asks for the entire Bible, while "" would ask
// for a book whose title is empty. The data rows rely on this and write QString() where no book is
// meant.
Statement statementFor(const QString& title, const QString& pattern)
{
    return title.isNull() ? Statement::versesMatching(pattern) : Statement::versesInBook(title, pattern);
}

} // namespace

// Opens the shared stores once in initTestCase, which Qt Test runs before the other slots, and
// then puts the same statements to each of them. The stores stay open from test to test, so a test
// must leave the shared files as they are; those that need other tables make a folder of their own
// under m_dir.
class TestBackends : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameLinesOnEvery_data();
    void sameLinesOnEvery();
    void oddValuesAlikeInPlaceAndBySqlite_data();
    void oddValuesAlikeInPlaceAndBySqlite();
    void interleavedTitlesKeepTheirBooks();
    void aVerseTableBeyondTheBoundIsLeftToSqlite_data();
    void aVerseTableBeyondTheBoundIsLeftToSqlite();
    void severalResultsOpenAtOnceOnEvery_data();
    void severalResultsOpenAtOnceOnEvery();
    void titlesNeitherTextNorNullCompareAsSqliteDoes_data();
    void titlesNeitherTextNorNullCompareAsSqliteDoes();
    void textsWholeOnAPageAreNotCopied_data();
    void textsWholeOnAPageAreNotCopied();
    void aStoreLetGoWhileItsVersesAreReadIsNoHarm();

private:
    // Declared before the stores and therefore destroyed after them, so their files are closed by
    // the time the folder is removed.
    QTemporaryDir m_dir;
    QString m_oddFolder;
    // Each store with the name that a failure reports. The first one is the reference the others
    // are compared with.
    std::vector<std::pair<QByteArray, std::unique_ptr<ScriptureStore>>> m_engines;
    std::unique_ptr<ScriptureStore> m_oddInPlace;
    std::unique_ptr<ScriptureStore> m_oddBySqlite;
};

// Lays out one folder for each kind of file and opens it twice, in place and by SQL. Where the Jet
// reader is not available m_engines holds two stores instead of four, and the tests that walk over
// it simply have fewer to compare.
void TestBackends::initTestCase()
{
    const QString sqliteFolder = m_dir.path() + QStringLiteral("/sqlite");
    QDir().mkpath(sqliteFolder);
    // The SQLite file takes the name bible.mdb too, as the store is given only a folder and the
    // name in it is the same for both kinds.
    writeSqliteTwin(sqliteFolder + QStringLiteral("/bible.mdb"));
    m_engines.emplace_back("sqlite, in place", openStore(sqliteFolder, true));
    m_engines.emplace_back("sqlite, by SQL", openStore(sqliteFolder, false));
    if (JetDatabase::available()) {
        const QString jetFolder = m_dir.path() + QStringLiteral("/jet");
        QDir().mkpath(jetFolder);
        // A copy is opened, not the fixture itself. If the copying fails, initTestCase fails and
        // Qt Test runs none of the tests.
        QVERIFY(QFile::copy(QFINDTESTDATA("fixtures/jet/small-ordered.mdb"),
                            jetFolder + QStringLiteral("/bible.mdb")));
        m_engines.emplace_back("jet, in place", openStore(jetFolder, true));
        m_engines.emplace_back("jet, by SQL", openStore(jetFolder, false));
    }

    // Values a hand-made file may hold: chapters as text (in a column without a numeric type, ordered
    // as numbers), as reals and null; titles that differ in case and beyond ASCII; an extra column;
    // ties in chapter and verse kept in the table's order.
    m_oddFolder = m_dir.path() + QStringLiteral("/odd");
    QDir().mkpath(m_oddFolder);
    const QString odd = m_oddFolder + QStringLiteral("/bible.mdb");
    // Ten rows, nine of them with text. Chapter and Verse have no declared type, so SQLite keeps
    // '10' as text and 2.5 as a real instead of converting them. The last verse number is 2^32 +
    // 1, which would read as 1 if it were cut to 32 bits.
    FixtureDatabase::execute(
        odd,
        QStringLiteral("CREATE TABLE Books(Ordinal INTEGER, BookTitle TEXT);"
                       "INSERT INTO Books VALUES(1,'Éxodo'),(2,'Juan');"
                       "CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;"
                       "CREATE TABLE BibleTable(BookTitle TEXT, Chapter, Verse, TextData TEXT, Note BLOB);"
                       "INSERT INTO BibleTable VALUES"
                       "('Éxodo','10',1,'Y dijo Dios: Sea la luz',x'00ff'),"
                       "('ÉXODO','9',2,'ÉL ES EL SEÑOR',NULL),"
                       "('éxodo',2.5,1,'Σοφία καὶ ΣΟΦΊΑΣ',3),"
                       "('Juan',NULL,1,'En el principio era el Verbo',2.25),"
                       "('Juan',1,1,'',NULL),"
                       "(NULL,1,1,'Sin libro',NULL),"
                       "('Juan',1,1,NULL,NULL),"
                       "('Juan','3',16,'Porque de tal manera amó Dios al mundo',NULL),"
                       "('juan ',3,16,'Con un espacio',NULL),"
                       "('Juan',4,4294967297,'Un número que no cabe en 32 bits',NULL);"));
    // Both stores read the same file, so a difference between them can come only from the way the
    // search is run.
    m_oddInPlace = openStore(m_oddFolder, true);
    m_oddBySqlite = openStore(m_oddFolder, false);
}

// The line counts follow from the 13 rows of the twin. "%" gives 12, since the verse without text
// matches nothing, and "%_%" gives 12 as well because no text there is empty.
void TestBackends::sameLinesOnEvery_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<int>("lines");
    QTest::newRow("every verse with text") << int(Shape::VersesMatching) << QStringList{"%"} << 12;
    QTest::newRow("a run of %") << int(Shape::VersesMatching) << QStringList{"%%%"} << 12;
    QTest::newRow("one character at least") << int(Shape::VersesMatching) << QStringList{"%_%"} << 12;
    QTest::newRow("small letters") << int(Shape::VersesMatching) << QStringList{"%jesus wept%"} << 1;
    QTest::newRow("capitals") << int(Shape::VersesMatching) << QStringList{"%THE LORD%"} << 3;
    QTest::newRow("apostrophe") << int(Shape::VersesMatching) << QStringList{"%LORD's%"} << 1;
    // The order of the words counts: Psalms 110:4 and Hebrews 5:6 have the priest before the name,
    // Genesis 14:18 has the name first and is left out.
    QTest::newRow("two words apart") << int(Shape::VersesMatching) << QStringList{"%priest%melchi%"} << 2;
    // Only Melchisedec in Hebrews fits, with the s under the "_"; Melchizedek ends in another
    // letter than the pattern asks for.
    QTest::newRow("_ is one character") << int(Shape::VersesMatching) << QStringList{"%Melchi_edec%"} << 1;
    QTest::newRow("brackets are ordinary") << int(Shape::VersesMatching) << QStringList{"%[a]%"} << 0;
    QTest::newRow("whole value") << int(Shape::VersesMatching) << QStringList{"Jesus wept."} << 1;
    QTest::newRow("no match") << int(Shape::VersesMatching) << QStringList{"%Nebuchadnezzar%"} << 0;
    // All but two of the 12 verses with text contain "the": "Jesus wept." and the verse without a
    // title do not. The ten come from several books, so their order is that of chapter and verse,
    // not of the books.
    QTest::newRow("chapter and verse across books")
        << int(Shape::VersesMatching) << QStringList{"%the%"} << 10;
    // Half a surrogate pair is no character and has no valid UTF-8 form, so the engines must agree
    // on finding nothing instead of failing.
    QTest::newRow("unpaired surrogate")
        << int(Shape::VersesMatching) << QStringList{QString(QChar(0xD800))} << 0;
    // The title is compared whole and without regard to case: John 3:16 and 11:35 are found, the
    // verse of Revelation of John is not.
    QTest::newRow("book in other case") << int(Shape::VersesInBook) << QStringList{"JOHN", "%"} << 2;
    QTest::newRow("book, pattern") << int(Shape::VersesInBook) << QStringList{"psalms", "%lord%"} << 3;
    QTest::newRow("book with spaces")
        << int(Shape::VersesInBook) << QStringList{"revelation of john", "%"} << 1;
    QTest::newRow("not a book") << int(Shape::VersesInBook) << QStringList{"Revelation", "%"} << 0;
    // An empty title does not stand for a missing one, so the verse whose title is null stays out.
    QTest::newRow("empty title") << int(Shape::VersesInBook) << QStringList{"", "%"} << 0;
    QTest::newRow("title with an unpaired surrogate")
        << int(Shape::VersesInBook) << QStringList{QString(QChar(0xDC00)), "%"} << 0;
}

void TestBackends::sameLinesOnEvery()
{
    QFETCH(int, shape);
    QFETCH(QStringList, parameters);
    QFETCH(int, lines);
    const Statement statement = statementOf(Shape(shape), parameters);
    // Taken from the first engine, the SQLite file searched in place. The loop compares this one
    // with itself too, which also shows that a repeated search gives the same lines.
    const QByteArray first = resultLines(*m_engines.front().second, statement);
    for (const auto& [name, store] : m_engines) {
        QVERIFY2(resultLines(*store, statement) == first, name.constData());
        QVERIFY2(everyValue(*store, statement) == everyValue(*m_engines.front().second, statement) ||
                     name.startsWith("jet"),
                 name.constData()); // a Jet file's own columns are its own
    }
    // Compared as a QByteArray, by content; two plain char pointers would be compared by address.
    // The check pins the order: Matthew has a 1:1 as well, and Genesis comes before it because its
    // row stands earlier in the table.
    if (QTest::currentDataTag() == QByteArrayLiteral("every verse with text"))
        QCOMPARE(first.left(first.indexOf("\r\n")),
                 QByteArray("Genesis 1:1 In the beginning God created the heaven and "
                            "the earth."));
    // Checked on the first engine alone, as the loop has shown the others equal to it. Without
    // this count, engines that all found nothing would pass.
    QCOMPARE(int(first.count("\r\n")), lines);
}

void TestBackends::oddValuesAlikeInPlaceAndBySqlite_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("rows");
    // Nine of the ten rows: a null text does not match even "%", an empty one does.
    QTest::newRow("every row with text") << QString() << "%" << 9;
    QTest::newRow("beyond ASCII, other case") << QString() << "%él es el señor%" << 1;
    // Capital sigma has two small forms. The pattern ends in the one used at the end of a word and
    // has to match the capital that closes ΣΟΦΊΑΣ.
    QTest::newRow("final sigma") << QString() << "%σοφίας%" << 1;
    // The ó of "amó" takes two bytes in UTF-8, and "_" has to pass over both as one character.
    QTest::newRow("_ over a two-byte letter") << QString() << "%am_ Dios%" << 1;
    // A pattern without characters matches the empty text and nothing else, in particular not the
    // null one.
    QTest::newRow("empty text") << QString() << "" << 1;
    QTest::newRow("book beyond ASCII") << "éxodo"
                                       << "%" << 3;
    // Juan has five rows, of which the one with a null text drops out. The row titled "juan " is
    // not among them, because the trailing space counts.
    QTest::newRow("book in capitals") << "JUAN"
                                      << "%" << 4;
    QTest::newRow("title with a space is another") << "juan "
                                                   << "%" << 1;
}

void TestBackends::oddValuesAlikeInPlaceAndBySqlite()
{
    QFETCH(QString, title);
    QFETCH(QString, pattern);
    QFETCH(int, rows);
    const Statement statement = statementFor(title, pattern);
    // Compares all the columns with their types, not only the result lines, so a chapter kept as
    // text must come back as text from both ways of searching.
    const QByteArray inPlace = everyValue(*m_oddInPlace, statement);
    QCOMPARE(inPlace, everyValue(*m_oddBySqlite, statement));
    QCOMPARE(int(inPlace.count('\n')), rows);
}

void TestBackends::interleavedTitlesKeepTheirBooks()
{
    // Titles of one length, each book's verses interleaved with the others' by chapter and verse, in a
    // table laid out as the importer writes it (keyed by chapter, verse and book, without rowid): every
    // line keeps its own book's title.
    const QString folder = m_dir.path() + QStringLiteral("/interleaved");
    QDir().mkpath(folder);
    QStringList books{QStringLiteral("Matthew"), QStringLiteral("I Peter"), QStringLiteral("Genesis")};
    // The number is padded to two digits, "Book 01" to "Book 60", which gives every title seven
    // characters like the three above. A mix-up of titles then cannot show as a wrong length, only
    // as a wrong name.
    for (int book = 1; book <= 60; ++book)
        books << QStringLiteral("Book %1").arg(book, 2, 10, QLatin1Char('0'));
    QString sql = QStringLiteral(
        "CREATE TABLE BibleTable(Chapter INTEGER NOT NULL, Verse INTEGER NOT NULL, BookOrdinal INTEGER NOT "
        "NULL, BookTitle TEXT NOT NULL, TextData TEXT NOT NULL, PRIMARY KEY(Chapter, Verse, BookOrdinal)) "
        "WITHOUT ROWID;");
    QByteArray expected;
    for (int chapter = 1; chapter <= 2; ++chapter) {
        for (int verse = 1; verse <= 3; ++verse) {
            for (int book = 0; book < books.size(); ++book) {
                const QString text = QStringLiteral("%1 says %2:%3").arg(books[book]).arg(chapter).arg(verse);
                // The book's index serves as BookOrdinal, so the key orders the rows by chapter,
                // verse and place in the list, just as these loops run.
                sql += QStringLiteral("INSERT INTO BibleTable VALUES(%1,%2,%3,'%4','%5');")
                           .arg(chapter)
                           .arg(verse)
                           .arg(book)
                           .arg(books[book], text);
                // Built in the order the search must return, 2 * 3 * 63 = 378 lines. Each text
                // names its own book, as in "Matthew 1:1 Matthew says 1:1", so a line with another
                // book's title differs from what is expected.
                expected += QStringLiteral("%1 %2:%3 %4\r\n")
                                .arg(books[book])
                                .arg(chapter)
                                .arg(verse)
                                .arg(text)
                                .toUtf8();
            }
        }
    }
    FixtureDatabase::execute(folder + QStringLiteral("/bible.mdb"), sql);
    for (const bool inPlace : {true, false}) {
        const std::unique_ptr<ScriptureStore> store = openStore(folder, inPlace);
        QCOMPARE(resultLines(*store, Statement::versesMatching(QStringLiteral("%says%"))), expected);
    }
}

void TestBackends::aVerseTableBeyondTheBoundIsLeftToSqlite_data()
{
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("held");
    // 1 << 20 is 1,048,576 bytes, far more than the 13 verses need.
    QTest::newRow("within the bound") << (qint64(1) << 20) << true;
    QTest::newRow("its texts alone are beyond it") << qint64(600) << false;
    QTest::newRow("nothing fits") << qint64(0) << false;
}

void TestBackends::aVerseTableBeyondTheBoundIsLeftToSqlite()
{
    QFETCH(qint64, maxBytes);
    QFETCH(bool, held);
    sqlite3* db = nullptr;
    const QByteArray path = (m_dir.path() + QStringLiteral("/sqlite/bible.mdb")).toUtf8();
    QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Loads the array directly with a bound of the test's choosing, without a store. A null result
    // is how load says that the table is not held.
    const std::shared_ptr<const VerseArray> verses = VerseArray::load(
        db, "SELECT * FROM BibleTable ORDER BY Chapter, Verse, rowid", QByteArray(), maxBytes);
    // Closed before the array is looked at, so the row count must not depend on the connection.
    sqlite3_close(db);
    QCOMPARE(verses != nullptr, held);
    // Every row counts, those with a null text or a null title included.
    if (verses)
        QCOMPARE(verses->rowCount(), std::size_t(13));
}

void TestBackends::severalResultsOpenAtOnceOnEvery_data()
{
    QTest::addColumn<int>("engine");
    // The rows come from the stores that were opened, so the Jet ones appear only where they
    // exist. This works because Qt Test runs initTestCase before it asks for a test's data.
    for (std::size_t i = 0; i < m_engines.size(); ++i)
        QTest::newRow(m_engines[i].first.constData()) << int(i);
}

void TestBackends::severalResultsOpenAtOnceOnEvery()
{
    QFETCH(int, engine);
    ScriptureStore& store = *m_engines[std::size_t(engine)].second;
    RecordSet outer;
    outer.Open(Statement::versesMatching(QStringLiteral("%God%")), store, 3, 1);
    QByteArray lines;
    // The outer result stays open and halfway read while two more are opened on the same store in
    // each pass. If they shared a position, the outer loop would skip verses or end early.
    while (!outer.Eof()) {
        RecordSet titles;
        titles.Open(Statement::bookTitleList(), store, 3, 1);
        // Only the first title, Genesis, is read; the rest of the list is left unread when
        // `titles` goes out of scope at the end of the pass.
        lines += titles.Fields(0).Value().utf8() + ' ';
        lines +=
            resultLines(store, Statement::versesInBook(QStringLiteral("John"), QStringLiteral("%wept%")));
        ResultLine::append(lines, outer.Fields("BookTitle").Value(), outer.Fields("Chapter").Value(),
                           outer.Fields("Verse").Value(), outer.Fields("TextData").Value());
        outer.MoveNext();
    }
    // Four verses contain "God": Genesis 1:1, 1:2 and 14:18 and John 3:16. Each pass puts the
    // title Genesis in front of the inner search's one line.
    QCOMPARE(int(lines.count("Genesis John 11:35 Jesus wept.\r\n")), 4);
    // By chapter, Genesis 14:18 comes after John 3:16 and so ends the outer result, which shows
    // that it was read to its end.
    QVERIFY(lines.endsWith(
        "Genesis 14:18 And Melchizedek king of Salem brought forth bread and wine: and he was the "
        "priest of the most high God.\r\n"));
}

void TestBackends::titlesNeitherTextNorNullCompareAsSqliteDoes_data()
{
    // A title column without a type keeps a blob as a blob and a number as a number, and SQLite's "="
    // finds neither equal to the title asked for, however they spell it.
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    // One row, the title stored as text; the blob is found only when no title is asked for, which
    // is why the last case gives all four rows.
    QTest::newRow("a blob that spells the book") << "Juan" << 1;
    QTest::newRow("a number that spells the book") << "5" << 1;
    QTest::newRow("the entire Bible") << QString() << 4;
}

void TestBackends::titlesNeitherTextNorNullCompareAsSqliteDoes()
{
    QFETCH(QString, title);
    QFETCH(int, rows);
    const QString folder = m_dir.path() + QStringLiteral("/untyped-titles");
    // The test runs once for each data row, but the tables can be created only once, so later runs
    // use the file the first one wrote.
    if (!QFile::exists(folder + QStringLiteral("/bible.mdb"))) {
        QDir().mkpath(folder);
        FixtureDatabase::execute(
            folder + QStringLiteral("/bible.mdb"),
            QStringLiteral("CREATE TABLE BibleTable(BookTitle, Chapter, Verse, TextData TEXT);"
                           "INSERT INTO BibleTable VALUES"
                           "('Juan',1,1,'texto'),"
                           "(x'4a75616e',1,2,'un blob'),"
                           "(5,1,3,'un número'),"
                           "('5',1,4,'un texto');"));
    }
    const Statement statement = statementFor(title, QStringLiteral("%"));
    // The temporary store lives to the end of the full expression, and everyValue returns bytes of
    // its own, so nothing refers to the store afterwards.
    const QByteArray inPlace = everyValue(*openStore(folder, true), statement);
    QCOMPARE(inPlace, everyValue(*openStore(folder, false), statement));
    QCOMPARE(int(inPlace.count('\n')), rows);
}

void TestBackends::textsWholeOnAPageAreNotCopied_data()
{
    // Texts that lie whole on a page of the file are read where they lie in the image of the file the
    // store holds; one that runs over onto further pages, or one that SQLite converts (a file stored as
    // UTF-16), is copied, as are the titles (each once). A table without rowid keeps rows in its
    // interior pages too, between those of its leaves.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("inImage");
    QTest::addColumn<int>("copied");
    // The encoding has to be set before the first table is created, as SQLite fixes it from then
    // on. The null text and the empty one count neither as lying in the image nor as copied bytes.
    const QString fewRows = QStringLiteral(
        "PRAGMA encoding = '%1';"
        "CREATE TABLE BibleTable(BookTitle TEXT, Chapter INTEGER, Verse INTEGER, TextData TEXT);"
        "INSERT INTO BibleTable VALUES"
        "('Genesis',1,1,'short one'),"
        "('Genesis',1,2,'%2'),"
        "('Exodus',1,1,NULL),"
        "('Exodus',2,1,'');");
    // Longer than a page of 4096 bytes, SQLite's usual default, so it runs over onto further
    // pages.
    const QString longText(6000, QLatin1Char('x'));
    // 7 + 6 = 13 bytes: Genesis stands in two rows but is copied once.
    const int titles = int(std::strlen("GenesisExodus"));
    // "short one" is the single text read in place; 13 bytes of titles and the long text make 6013
    // copied.
    QTest::newRow("UTF-8") << fewRows.arg(QStringLiteral("UTF-8"), longText) << 1 << titles + 6000;
    // Nothing can be read in place here, so the nine bytes of "short one" are copied too: 13 + 9 +
    // 6000 = 6022. The counts are those of the converted text, one byte a letter.
    QTest::newRow("UTF-16") << fewRows.arg(QStringLiteral("UTF-16le"), longText) << 0
                            << titles + int(std::strlen("short one")) + 6000;
    QString manyPages =
        QStringLiteral("BEGIN;CREATE TABLE BibleTable(Chapter INTEGER, Verse INTEGER, BookTitle TEXT, "
                       "TextData TEXT, PRIMARY KEY(Chapter, Verse)) WITHOUT ROWID;");
    // Fifty verses a chapter give 40 chapters and no key twice: i = 0 is 1:1, i = 1999 is 40:50.
    // The surrounding BEGIN and COMMIT make one transaction of the 2000 inserts, where each would
    // otherwise be its own.
    for (int i = 0; i < 2000; ++i)
        manyPages += QStringLiteral("INSERT INTO BibleTable VALUES(%1,%2,'Psalms','Verse %3 of a table laid "
                                    "out over many pages, its rows ordered by their chapter and verse.');")
                         .arg(i / 50 + 1)
                         .arg(i % 50 + 1)
                         .arg(i);
    manyPages += QStringLiteral("COMMIT;");
    QTest::newRow("without rowid, over many pages") << manyPages << 2000 << int(std::strlen("Psalms"));
}

void TestBackends::textsWholeOnAPageAreNotCopied()
{
    QFETCH(QString, sql);
    QFETCH(int, inImage);
    QFETCH(int, copied);
    // The data row's name goes into the folder's, so each row writes a new file and the CREATE
    // TABLE never meets an existing one.
    const QString folder =
        m_dir.path() + QStringLiteral("/image-") + QString::fromLatin1(QTest::currentDataTag());
    QDir().mkpath(folder);
    FixtureDatabase::execute(folder + QStringLiteral("/bible.mdb"), sql);
    const auto backend = std::make_shared<Watched>();
    ScriptureStore store(backend);
    store.Open(ConnectionText::forFolder(folder));
    // The array is asked for through the watched backend, and the shared pointer keeps it alive
    // while it is examined.
    const std::shared_ptr<const VerseArray> verses = SqliteDatabase::versesInPlace(*backend->last);
    // A null array would mean that the table was left to SQLite; the test stops here before it is
    // dereferenced.
    QVERIFY(verses);
    QCOMPARE(int(verses->valuesInImage()), inImage);
    QCOMPARE(int(verses->copiedBytes()), copied);
    const Statement every = Statement::versesMatching(QStringLiteral("%"));
    // Reading in place must not change a value, so the rows are compared with those that SQLite's
    // own statements return.
    QCOMPARE(everyValue(store, every), everyValue(*openStore(folder, false), every));
    QCOMPARE(resultLines(store, every), resultLines(*openStore(folder, false), every));
}

void TestBackends::aStoreLetGoWhileItsVersesAreReadIsNoHarm()
{
    // The verse array of a file is read beside the start-up; a store closed or let go before its
    // first search, or searched at once, neither waits forever nor leaves anything behind.
    const QString folder = m_dir.path() + QStringLiteral("/sqlite");
    const Statement statement = Statement::versesMatching(QStringLiteral("%the%"));
    // Found by SQL, so the expected lines do not depend on the reading that this test interrupts.
    const QByteArray expected = resultLines(*openStore(folder, false), statement);
    for (int i = 0; i < 20; ++i) {
        // Made anew in each of the 20 passes and destroyed at its end. Seven passes search at
        // once, seven close the store first, and the other six leave everything to the destructor.
        ScriptureStore store;
        store.Open(ConnectionText::forFolder(folder));
        if (i % 3 == 0)
            QCOMPARE(resultLines(store, statement), expected);
        else if (i % 3 == 1)
            store.Close();
    }
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBackends)
#include "tst_backends.moc"
