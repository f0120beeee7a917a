// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ImporterRun.h"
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

// Runs lumenquill-import --from-jet on Jet fixtures and checks the SQLite file or the failure that
// comes of it. A converted file is examined twice: with plain SQL through MdbQuery, and through
// ScriptureStore and RecordSet, where lines() renders a query's rows into one byte array so that
// the Jet and SQLite forms can be compared whole, order included. The failure rows check the exit
// code, the message and what the output folder holds afterwards. Where JetDatabase is not
// available, initTestCase() skips all of it.
QByteArray lines(const QString& folder, const Statement& statement)
{
    ScriptureStore store;
    // The store is opened by folder, not by file, so the two forms of one database need a folder
    // each.
    store.Open(ConnectionText::forFolder(folder));
    RecordSet result;
    result.Open(statement, store, 3, 1);
    QByteArray out;
    while (!result.Eof()) {
        ResultLine::append(out, result.Fields("BookTitle").Value(), result.Fields("Chapter").Value(),
                           result.Fields("Verse").Value(), result.Fields("TextData").Value());
        // Eof() depends on this step; without it the loop would add the first row forever.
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
    if (!JetDatabase::available())
        QSKIP("this build reads no Jet files");
}

void TestFromJet::convertsTablesOrderAndText_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("books");
    QTest::addColumn<int>("verses");
    // small-ordered.mdb holds a verse without a book title, which only --skip-unlisted leaves out.
    QTest::newRow("ordered query") << "small-ordered.mdb" << QStringList{"--skip-unlisted"}
                                   << QStringList{"Genesis", "Psalms",  "Matthew",
                                                  "John",    "Hebrews", "Revelation of John"}
                                   << 11;
    // This list starts with John, so a converter that sorted the books instead of keeping the
    // order of the query would fail here.
    QTest::newRow("query without an order")
        << "small-plain.mdb" << QStringList{}
        << QStringList{"John", "Genesis", "Revelation of John", "Psalms", "Matthew", "Hebrews"} << 11;
    QTest::newRow("accented text") << "small-spanish.mdb" << QStringList{}
                                   << QStringList{"Genesis", "Psalms", "John", "Revelation of John"} << 4;
}

void TestFromJet::convertsTablesOrderAndText()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, books);
    QFETCH(int, verses);
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/jet"));
    QDir().mkpath(dir.path() + QStringLiteral("/sqlite"));
    const QString jet = dir.path() + QStringLiteral("/jet/bible.mdb");
    // The importer gets a copy, which keeps the fixture itself out of its reach.
    QVERIFY(QFile::copy(QFINDTESTDATA(QStringLiteral("../fixtures/jet/") + fixture), jet));
    QFETCH(QStringList, options);
    // The last argument is a folder; the importer puts its bible.mdb inside it.
    const ImporterRun run = runImporter(QStringList{QStringLiteral("--from-jet"), QStringLiteral("-q")} +
                                        options + QStringList{jet, dir.path() + QStringLiteral("/sqlite")});
    QCOMPARE(run.exitCode, 0);
    const QString output = dir.path() + QStringLiteral("/sqlite/bible.mdb");
    MdbQuery db(output);
    // The SELECT has no ORDER BY on purpose: the order has to come from qryBooktitles itself.
    QCOMPARE(db.column(QStringLiteral("SELECT BookTitle FROM qryBooktitles")), books);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM BibleTable")), QString::number(verses));
    // sqlite_schema holds the CREATE statement as text, which is how the table's form can be
    // checked.
    QVERIFY(db.value(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'BibleTable'"))
                .contains("WITHOUT ROWID"));
    // No row passes --keep-quotes, so the setting must be recorded as off.
    QCOMPARE(db.value(QStringLiteral("SELECT Value FROM Metadata WHERE Key = 'KeepQuotes'")),
             QStringLiteral("0"));
    // Hidden files are listed too, so a journal or temporary file left behind would show.
    QCOMPARE(QDir(dir.path() + QStringLiteral("/sqlite")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"bible.mdb"});
    // The program shows the same lines from either file (small-ordered.mdb's verse without a book
    // title is the one left out: it holds no "d").
    for (const Statement& statement : {Statement::versesMatching(QStringLiteral("%d%")),
                                       Statement::versesInBook(books.front(), QStringLiteral("%"))}) {
        const QByteArray fromJet = lines(dir.path() + QStringLiteral("/jet"), statement);
        // Two empty results would be equal and prove nothing, so the Jet side must yield some
        // lines first.
        QVERIFY(!fromJet.isEmpty());
        QCOMPARE(lines(dir.path() + QStringLiteral("/sqlite"), statement), fromJet);
    }
}

void TestFromJet::failuresLeaveNothing_data()
{
    QTest::addColumn<QString>("input"); // "missing", "text", "truncated", "exists", "ordered" (as it is)
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such file") << "missing" << 3 << "no file named";
    QTest::newRow("not a database") << "text" << 1 << "cannot read the book list";
    QTest::newRow("truncated Jet file") << "truncated" << 1 << "truncated";
    QTest::newRow("output exists") << "exists" << 6 << "exists";
    // The fixture is used unchanged here and no --skip-unlisted is given, so its one verse without
    // a book title must stop the conversion.
    QTest::newRow("a verse of no listed book")
        << "ordered" << 1 << "1 verses of BibleTable belong to no book that qryBooktitles lists";
}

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
    // The "exists" and "ordered" rows match neither condition and keep the fixture's bytes as they
    // are.
    if (input == QLatin1String("text"))
        bytes = "not a database\n";
    if (input == QLatin1String("truncated"))
        bytes.truncate(5000);
    // For "missing" the source path is passed on without a file behind it.
    if (input != QLatin1String("missing")) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QDir().mkpath(dir.path() + QStringLiteral("/out"));
    if (input == QLatin1String("exists")) {
        QFile existing(dir.path() + QStringLiteral("/out/bible.mdb"));
        // Opening for writing is enough to create an empty file, and it is closed at the end of
        // the block.
        QVERIFY(existing.open(QIODevice::WriteOnly));
    }
    const ImporterRun run =
        runImporter({QStringLiteral("--from-jet"), source, dir.path() + QStringLiteral("/out")});
    // The "exists" row feeds in the same bytes as "ordered", which ends with 1; getting 6 shows
    // that the existing output is reported ahead of the unlisted verse.
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // For "exists" the earlier file must still be there and be the only one; the other rows must
    // leave the folder empty.
    QCOMPARE(QDir(dir.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden),
             input == QLatin1String("exists") ? QStringList{"bible.mdb"} : QStringList());
}

QTEST_GUILESS_MAIN(TestFromJet)
#include "tst_fromjet.moc"
