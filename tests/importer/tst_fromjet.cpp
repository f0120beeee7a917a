/*
 * Runs the lumenquill-import program on small Jet fixtures in temporary folders and checks its
 * exit code, its messages and the files it leaves. A good conversion is tested twice: by SQL on
 * the new database, and by reading both databases through ScriptureStore and RecordSet and
 * comparing the bytes they yield. A bad input must give its own exit code and message and add
 * nothing to the output folder. Each case has folders of its own, so no state passes between
 * cases.
 */
#include "MdbQuery.h"

#include "search/ResultLine.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/engines/JetDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// lumenquill-import --from-jet: a Jet bible.mdb becomes the SQLite form, and the program shows the
// same lines from either.

namespace {

struct Run {
    int exitCode;
    QString errors;
};

// Starts the real program and waits up to 60 seconds for it. Only the exit code and standard error
// come back; standard output is not kept.
Run import(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(LUMENQUILL_IMPORT_EXE), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Reads a statement's result the way the program does and joins the rows into one byte array, so
// two databases can be compared with a single QCOMPARE. A statement without rows gives an empty
// array, which is why the caller first checks that the Jet side is not empty.
QByteArray lines(const QString& folder, const Statement& statement)
{
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(folder));
    RecordSet result;
    result.Open(statement, store, 3, 1);
    QByteArray out;
    while (!result.Eof()) {
        ResultLine::append(out, result.Fields("BookTitle").Value(), result.Fields("Chapter").Value(),
                           result.Fields("Verse").Value(), result.Fields("TextData").Value());
        result.MoveNext();
    }
    return out;
}

} // namespace

class TestFromJet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void convertsTablesOrderAndText_data();
    void convertsTablesOrderAndText();
    void failuresLeaveNothing_data();
    void failuresLeaveNothing();
};

void TestFromJet::initTestCase()
{
    // A skip in initTestCase makes Qt Test skip the test functions too, so a build without Jet
    // support reports skips and no failures.
    if (!JetDatabase::available())
        QSKIP("this build reads no Jet files");
}

void TestFromJet::convertsTablesOrderAndText_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("books");
    QTest::addColumn<int>("verses");
    QTest::newRow("ordered query") << "small-ordered.mdb"
                                   << QStringList{"Genesis", "Psalms",  "Matthew",
                                                  "John",    "Hebrews", "Revelation of John"}
                                   << 11;
    // The expected titles are not in Bible order here: John stands before Genesis. The conversion
    // has to keep the order the Jet query gives and may not sort the books itself.
    QTest::newRow("query without an order")
        << "small-plain.mdb"
        << QStringList{"John", "Genesis", "Revelation of John", "Psalms", "Matthew", "Hebrews"} << 11;
    QTest::newRow("accented text") << "small-spanish.mdb"
                                   << QStringList{"Genesis", "Psalms", "John", "Revelation of John"} << 4;
}

void TestFromJet::convertsTablesOrderAndText()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, books);
    QFETCH(int, verses);
    QTemporaryDir dir;
    // A store is opened by folder, so the two databases, both named bible.mdb, need a folder each.
    QDir().mkpath(dir.path() + QStringLiteral("/jet"));
    QDir().mkpath(dir.path() + QStringLiteral("/sqlite"));
    const QString jet = dir.path() + QStringLiteral("/jet/bible.mdb");
    QVERIFY(QFile::copy(QFINDTESTDATA(QStringLiteral("../fixtures/jet/") + fixture), jet));
    const Run run = import(
        {QStringLiteral("--from-jet"), QStringLiteral("-q"), jet, dir.path() + QStringLiteral("/sqlite")});
    QCOMPARE(run.exitCode, 0);
    const QString output = dir.path() + QStringLiteral("/sqlite/bible.mdb");
    MdbQuery db(output);
    QCOMPARE(db.column(QStringLiteral("SELECT BookTitle FROM qryBooktitles")), books);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM BibleTable")), QString::number(verses));
    // SQLite keeps the text of the CREATE statement in sqlite_schema. WITHOUT ROWID means the rows
    // are stored in primary key order, and a plain table would fail here.
    QVERIFY(db.value(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'BibleTable'"))
                .contains("WITHOUT ROWID"));
    QCOMPARE(db.value(QStringLiteral("SELECT Value FROM Metadata WHERE Key = 'KeepQuotes'")),
             QStringLiteral("0"));
    // Hidden files are listed as well, so a temporary file left under a dotted name would fail the
    // comparison.
    QCOMPARE(QDir(dir.path() + QStringLiteral("/sqlite")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"bible.mdb"});
    // The program shows the same lines from either file (small-ordered.mdb's verse without a book
    // title is the one left out: it holds no "d").
    for (const Statement& statement : {Statement::versesMatching(QStringLiteral("%d%")),
                                       Statement::versesInBook(books.front(), QStringLiteral("%"))}) {
        const QByteArray fromJet = lines(dir.path() + QStringLiteral("/jet"), statement);
        QVERIFY(!fromJet.isEmpty());
        QCOMPARE(lines(dir.path() + QStringLiteral("/sqlite"), statement), fromJet);
    }
}

void TestFromJet::failuresLeaveNothing_data()
{
    QTest::addColumn<QString>("input"); // "missing", "text", "truncated", "exists"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such file") << "missing" << 3 << "no file named";
    QTest::newRow("not a database") << "text" << 1 << "cannot read the book list";
    QTest::newRow("truncated Jet file") << "truncated" << 1 << "truncated";
    QTest::newRow("output exists") << "exists" << 6 << "exists";
}

// Builds the input a row names from the bytes of a good fixture: replaced by plain text, cut to
// 5000 bytes, left whole, or not written at all for "missing". In the "exists" row the input is
// good and only the output file stands in the way.
void TestFromJet::failuresLeaveNothing()
{
    QFETCH(QString, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/in.mdb");
    QFile fixture(QFINDTESTDATA("../fixtures/jet/small-ordered.mdb"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    if (input == QLatin1String("text"))
        bytes = "not a database\n";
    if (input == QLatin1String("truncated"))
        bytes.truncate(5000);
    // The block ends the life of the QFile, which closes it and writes out its buffer before the
    // importer starts as another process.
    if (input != QLatin1String("missing")) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QDir().mkpath(dir.path() + QStringLiteral("/out"));
    if (input == QLatin1String("exists")) {
        QFile existing(dir.path() + QStringLiteral("/out/bible.mdb"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
    }
    const Run run = import({QStringLiteral("--from-jet"), source, dir.path() + QStringLiteral("/out")});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    // The "exists" row expects the file that the test put there and no second one beside it; the
    // other rows expect an empty folder.
    QCOMPARE(QDir(dir.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden),
             input == QLatin1String("exists") ? QStringList{"bible.mdb"} : QStringList());
}

// Needs no display: the guiless main creates a QCoreApplication. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFromJet)
#include "tst_fromjet.moc"
