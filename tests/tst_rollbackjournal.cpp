// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/engines/RollbackJournal.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// An SQLite bible.mdb whose writer died in the middle of a transaction, after its small cache had
// spilled changed pages into the file: their earlier contents are in bible.mdb-journal. The store
// reads the pair as SQLite reads it (the journal rolled back, in memory only), ignores a journal that
// SQLite ignores, and writes nothing beside the file.

namespace {

const char* const dieInTransaction = "--die-in-transaction";

// Runs `sql` on `db`; false, with SQLite's reason on the standard error, when it fails.
bool run(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    fprintf(stderr, "%s: %s\n", sql, error);
    sqlite3_free(error);
    return false;
}

// Run as a child of the tests: makes `path` with two committed verses and a table of notes over some
// sixty pages, then, in one transaction through a cache of a few pages, changes every note (so that
// the cache spills again and again, each time after a sync of the journal that starts a new header in
// it), adds a book and a hundred long verses and changes the two, and ends the process at once, the
// transaction open. `how` is "synced" (SQLite's default) or "unsynced" (synchronous off: the journal
// has one header, its record count left to the journal's size). With "commit", the transaction is
// committed in persist mode instead, which keeps the journal with its header zeroed.
int writeAndDie(const char* path, const char* how)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK)
        return 2;
    const bool commit = std::strcmp(how, "commit") == 0;
    if (!run(db, "PRAGMA page_size=1024;"
                 "CREATE TABLE BibleTable(BookTitle TEXT, Chapter INTEGER, Verse INTEGER, TextData TEXT);"
                 "CREATE TABLE Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT);"
                 "INSERT INTO Books VALUES(1, 'Genesis'), (43, 'John');"
                 "CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;"
                 "INSERT INTO BibleTable VALUES('Genesis', 1, 1, 'In the beginning God created the heaven "
                 "and the earth.');"
                 "INSERT INTO BibleTable VALUES('John', 11, 35, 'Jesus wept.');"
                 "CREATE TABLE Notes(Body TEXT);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                 "INSERT INTO Notes SELECT printf('%.*c', 900, 'n') FROM n;") ||
        !run(db, commit ? "PRAGMA journal_mode=PERSIST" : "PRAGMA cache_size=2") ||
        (std::strcmp(how, "unsynced") == 0 && !run(db, "PRAGMA synchronous=OFF")))
        return 2;
    if (!run(db, "BEGIN;"
                 "UPDATE Notes SET Body = Body || 'm';"
                 "INSERT INTO Books VALUES(19, 'Psalms');"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                 "INSERT INTO BibleTable SELECT 'Psalms', i, 1, printf('%.*c', 700, 'x') FROM n;"
                 "UPDATE BibleTable SET TextData = TextData || ' Selah.' WHERE BookTitle <> 'Psalms';"))
        return 2;
    if (commit) {
        const bool committed = run(db, "COMMIT");
        sqlite3_close(db);
        return committed ? 0 : 2;
    }
    std::_Exit(0);
}

// Makes the pair in `scratch` by a child that dies as writeAndDie() says; true when it did.
bool makePair(const QString& scratch, const QString& how)
{
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(dieInTransaction), scratch + QStringLiteral("/bible.mdb"), how});
    return child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == 0;
}

struct Answer {
    QString titles;
    QString verses;
    bool operator==(const Answer&) const = default;
};

char* toString(const Answer& answer)
{
    return QTest::toString(answer.titles + QStringLiteral(" | ") + answer.verses);
}

// The book list and every verse as the store gives them for the file in `folder`; "error" for a part
// that fails.
Answer storeAnswer(const QString& folder)
{
    Answer answer{QStringLiteral("error"), QStringLiteral("error")};
    ScriptureStore store;
    try {
        store.Open(ConnectionText::forFolder(folder));
    } catch (const Failure&) {
        return answer;
    }
    try {
        QStringList titles;
        RecordSet list;
        list.Open(Statement::bookTitleList(), store, 3, 1);
        for (; !list.Eof(); list.MoveNext())
            titles << list.Fields(0).Value().toText();
        answer.titles = titles.join(QLatin1Char(','));
    } catch (const Failure&) {
    }
    try {
        QStringList verses;
        RecordSet search;
        search.Open(Statement::versesMatching(QStringLiteral("%")), store, 3, 1);
        for (; !search.Eof(); search.MoveNext())
            verses << QStringLiteral("%1 %2:%3 %4")
                          .arg(search.Fields("BookTitle").Value().toText())
                          .arg(search.Fields("Chapter").Value().toInt16())
                          .arg(search.Fields("Verse").Value().toInt16())
                          .arg(search.Fields("TextData").Value().toText().size());
        answer.verses = verses.join(QLatin1Char(','));
    } catch (const Failure&) {
    }
    return answer;
}

// The same as SQLite itself gives it, on a copy of the folder's files (SQLite rolls the journal back on
// disk).
Answer sqliteAnswer(const QString& folder, const QString& scratch)
{
    copyFolderFiles(folder, scratch);
    sqlite3* db = nullptr;
    sqlite3_open((scratch + QStringLiteral("/bible.mdb")).toUtf8().constData(), &db);
    const auto rows = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        QStringList out;
        int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE ? out.join(QLatin1Char(',')) : QStringLiteral("error");
    };
    Answer answer;
    answer.titles = rows("SELECT BookTitle FROM qryBooktitles");
    answer.verses = rows("SELECT BookTitle || ' ' || Chapter || ':' || Verse || ' ' || length(TextData) "
                         "FROM BibleTable ORDER BY Chapter, Verse, rowid");
    sqlite3_close(db);
    return answer;
}

// Appends to `journal` the name of a super-journal, as a writer of a transaction over several files
// leaves it at the journal's end.
void nameSuperJournal(QByteArray& journal, const QByteArray& name)
{
    QByteArray tail;
    const auto put = [&tail](quint32 value) {
        for (int i = 0; i < 4; ++i)
            tail.append(char((value >> (24 - 8 * i)) & 0xFF));
    };
    put(1024 * 1024 + 1); // the pending-byte page of 1,024-byte pages: no page record
    tail.append(name);
    put(quint32(name.size()));
    quint32 sum = 0;
    for (const char c : name)
        sum += quint32(static_cast<signed char>(c));
    put(sum);
    tail.append("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    journal.append(tail);
}

// Makes `journal` say that `file` had `pages` pages before the transaction, and the file's page 1 say
// so too (the writer had not changed page 1, which SQLite changes at the commit), as if the
// transaction had cut the file short of free pages, which are not journaled.
void declareOriginalSize(QByteArray& journal, QByteArray& file, quint32 pages)
{
    QByteArray size(4, '\0');
    for (int i = 0; i < 4; ++i)
        size[i] = char((pages >> (24 - 8 * i)) & 0xFF);
    journal.replace(16, 4, size);
    file.replace(28, 4, size);
}

const Answer committed{QStringLiteral("Genesis,John"), QStringLiteral("Genesis 1:1 54,John 11:35 11")};

} // namespace

class TestRollbackJournal : public QObject {
    Q_OBJECT
private slots:
    void pairIsReadAsSqliteReadsIt_data();
    void pairIsReadAsSqliteReadsIt();
    void imageKeepsToWhatTheFilesHold();
    void nothingIsWrittenBesideTheFile();

private:
    QTemporaryDir m_dir;
};

void TestRollbackJournal::pairIsReadAsSqliteReadsIt_data()
{
    QTest::addColumn<QString>("writer"); // how the writer ended (writeAndDie)
    QTest::addColumn<QString>("change"); // what is done to the copied journal
    // What the store reads besides what SQLite reads: "committed" (the last committed verses), "other"
    // (not those), or "" (whatever SQLite reads).
    QTest::addColumn<QString>("reads");
    QTest::newRow("a writer killed after its cache spilled") << "synced"
                                                             << ""
                                                             << "committed";
    QTest::newRow("a writer without syncs killed") << "unsynced"
                                                   << ""
                                                   << "committed";
    QTest::newRow("a journal whose header is zeroed") << "synced"
                                                      << "zero header"
                                                      << "other";
    QTest::newRow("an empty journal") << "synced"
                                      << "empty"
                                      << "other";
    QTest::newRow("a journal cut inside a page record") << "synced"
                                                        << "cut"
                                                        << "";
    QTest::newRow("the first page record's checksum wrong") << "synced"
                                                            << "checksum"
                                                            << "";
    QTest::newRow("a super-journal named that is gone") << "synced"
                                                        << "super gone"
                                                        << "other";
    QTest::newRow("a super-journal named that is there") << "synced"
                                                         << "super there"
                                                         << "committed";
    QTest::newRow("an original size beyond the file") << "synced"
                                                      << "larger"
                                                      << "committed";
    QTest::newRow("a journal of another file") << "synced"
                                               << "foreign"
                                               << "";
    QTest::newRow("the journal a committed transaction kept") << "commit"
                                                              << ""
                                                              << "other";
}

void TestRollbackJournal::pairIsReadAsSqliteReadsIt()
{
    QFETCH(QString, writer);
    QFETCH(QString, change);
    QFETCH(QString, reads);
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString scratch = m_dir.path() + QStringLiteral("/writer-") + tag;
    const QString folder = m_dir.path() + QStringLiteral("/copy-") + tag;
    QVERIFY(makePair(scratch, writer));
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/bible.mdb"), contents(scratch + QStringLiteral("/bible.mdb")));
    QByteArray journal = contents(scratch + QStringLiteral("/bible.mdb-journal"));
    QVERIFY2(journal.size() >= 512 + 4 + 1024 + 4, qPrintable(QString::number(journal.size())));
    if (writer != QLatin1String("commit")) {
        // The writer did change the file: read alone, it is not what was committed.
        QVERIFY(sqliteAnswer(folder, m_dir.path() + QStringLiteral("/alone-") + tag) != committed);
    }

    if (change == QLatin1String("zero header"))
        journal.replace(0, 28, QByteArray(28, '\0'));
    else if (change == QLatin1String("empty"))
        journal.clear();
    else if (change == QLatin1String("cut"))
        journal.truncate(512 + 2 * (4 + 1024 + 4) + 100); // the third record of the first header
    else if (change == QLatin1String("checksum"))
        journal[512 + 4 + 1024 + 3] = char(journal[512 + 4 + 1024 + 3] ^ 1);
    else if (change == QLatin1String("super gone"))
        nameSuperJournal(journal, (m_dir.path() + QStringLiteral("/gone-mj01234567")).toUtf8());
    else if (change == QLatin1String("super there")) {
        const QString super = m_dir.path() + QStringLiteral("/there-mj01234567");
        writeFile(super, QByteArray("a journal of the transaction\0", 29));
        nameSuperJournal(journal, super.toUtf8());
    } else if (change == QLatin1String("larger")) {
        QByteArray file = contents(folder + QStringLiteral("/bible.mdb"));
        declareOriginalSize(journal, file, 262144); // 256 MB
        writeFile(folder + QStringLiteral("/bible.mdb"), file);
    } else if (change == QLatin1String("foreign")) {
        // Beside a file whose last transaction was committed, the journal another writer left.
        const QString other = m_dir.path() + QStringLiteral("/other-") + tag;
        QVERIFY(makePair(other, QStringLiteral("commit")));
        writeFile(folder + QStringLiteral("/bible.mdb"), contents(other + QStringLiteral("/bible.mdb")));
    }
    writeFile(folder + QStringLiteral("/bible.mdb-journal"), journal);

    const Answer store = storeAnswer(folder);
    const Answer sqlite = sqliteAnswer(folder, m_dir.path() + QStringLiteral("/sqlite-") + tag);
    QCOMPARE(store, sqlite);
    if (!reads.isEmpty())
        QCOMPARE(store == committed, reads == QLatin1String("committed"));
}

// A journal that says the file was far larger before the transaction, though neither the file nor the
// journal holds a page of that: the image is not a block of zeros of that size.
void TestRollbackJournal::imageKeepsToWhatTheFilesHold()
{
    const QString scratch = m_dir.path() + QStringLiteral("/larger");
    QVERIFY(makePair(scratch, QStringLiteral("synced")));
    QByteArray file = contents(scratch + QStringLiteral("/bible.mdb"));
    QByteArray journal = contents(scratch + QStringLiteral("/bible.mdb-journal"));
    declareOriginalSize(journal, file, 262144);
    QByteArray image = file;
    QVERIFY(RollbackJournal::apply(image, journal) > 0);
    QVERIFY2(image.size() <= file.size() + journal.size(), qPrintable(QString::number(image.size())));
    // The header's page count is the image's, so SQLite does not take the image for a truncated file.
    const auto* header = reinterpret_cast<const unsigned char*>(image.constData());
    QCOMPARE(qint64((header[28] << 24) | (header[29] << 16) | (header[30] << 8) | header[31]) * 1024,
             qint64(image.size()));
}

void TestRollbackJournal::nothingIsWrittenBesideTheFile()
{
    const QString scratch = m_dir.path() + QStringLiteral("/untouched-writer");
    const QString folder = m_dir.path() + QStringLiteral("/untouched");
    QVERIFY(makePair(scratch, QStringLiteral("synced")));
    QDir().mkpath(folder);
    for (const char* name : {"/bible.mdb", "/bible.mdb-journal"})
        writeFile(folder + QLatin1String(name), contents(scratch + QLatin1String(name)));
    const QByteArray file = contents(folder + QStringLiteral("/bible.mdb"));
    const QByteArray journal = contents(folder + QStringLiteral("/bible.mdb-journal"));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    QCOMPARE(storeAnswer(folder), committed);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"bible.mdb", "bible.mdb-journal"}));
    QCOMPARE(contents(folder + QStringLiteral("/bible.mdb")), file);
    QCOMPARE(contents(folder + QStringLiteral("/bible.mdb-journal")), journal);
}

int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], dieInTransaction) == 0)
        return writeAndDie(argv[2], argv[3]);
    QCoreApplication application(argc, argv);
    TestRollbackJournal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_rollbackjournal.moc"
