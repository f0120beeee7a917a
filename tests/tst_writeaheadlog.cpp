// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/engines/WriteAheadLog.h"
#include "support/FixtureDatabase.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <sqlite3.h>

// An SQLite bible.mdb in WAL mode whose last commits are still in bible.mdb-wal, copied while the
// program that wrote it still has it open: the store answers with those commits, as SQLite does, and
// ignores a log that is damaged or another file's, as SQLite does; it writes nothing beside the file.

namespace {

class Writer {
public:
    explicit Writer(const QString& path, int pageSize = 4096)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            qFatal("cannot make %s", qPrintable(path));
        run(QStringLiteral("PRAGMA page_size=%1; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;")
                .arg(pageSize));
    }
    ~Writer() { sqlite3_close(m_db); }
    void run(const QString& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), error);
    }

private:
    sqlite3* m_db = nullptr;
};

void insertVerse(Writer& writer, const QString& title, int chapter, int verse, const QString& text)
{
    writer.run(QStringLiteral("INSERT INTO BibleTable VALUES('%1', %2, %3, '%4')")
                   .arg(title)
                   .arg(chapter)
                   .arg(verse)
                   .arg(text));
}

// Writes into `folder` a bible.mdb whose main file holds Genesis 1:1 and whose log holds two more
// commits, John 11:35 ("Jesus wept.") and then John 3:16, of several frames; copies both files while the
// writer is open.
void writeCopiedWhileOpen(const QString& folder, const QString& scratch, int pageSize = 4096)
{
    QDir().mkpath(scratch);
    const QString path = scratch + QStringLiteral("/bible.mdb");
    Writer writer(path, pageSize);
    writer.run(QStringLiteral(
        "CREATE TABLE BibleTable(BookTitle TEXT, Chapter INTEGER, Verse INTEGER, TextData TEXT);"
        "CREATE TABLE Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT);"
        "INSERT INTO Books VALUES(1, 'Genesis');"
        "CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;"
        "INSERT INTO BibleTable VALUES('Genesis', 1, 1, 'In the beginning God created the heaven and the "
        "earth.');"
        "PRAGMA wal_checkpoint(TRUNCATE);"));
    writer.run(QStringLiteral("BEGIN; INSERT INTO Books VALUES(43, 'John');"));
    insertVerse(writer, QStringLiteral("John"), 11, 35, QStringLiteral("Jesus wept."));
    writer.run(QStringLiteral("COMMIT"));
    // Longer than a page: the second commit writes the table's page, overflow pages and then page 1.
    insertVerse(writer, QStringLiteral("John"), 3, 16,
                QStringLiteral("For God so loved the world") + QString(pageSize + 1904, QLatin1Char('.')));
    QDir().mkpath(folder);
    for (const char* name : {"/bible.mdb", "/bible.mdb-wal"})
        writeFile(folder + QLatin1String(name), contents(scratch + QLatin1String(name)));
}

// Makes the last frame of `log`, a commit, declare `pages` as the database's size, with the checksum
// that makes SQLite take it.
void declareSize(QByteArray& log, quint32 pages)
{
    const auto word = [&log](qsizetype at) {
        const auto* b = reinterpret_cast<const unsigned char*>(log.constData() + at);
        return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
    };
    const auto put = [&log](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            log[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    const bool bigEndianWords = (word(0) & 1) != 0;
    const qsizetype pageSize = word(8);
    const qsizetype frame = 24 + pageSize;
    const qsizetype last = log.size() - frame;
    QVERIFY(word(last + 4) != 0);
    put(last + 4, pages);
    // The running checksum goes on from the frame before (or the log's header).
    const qsizetype before = last == 32 ? 24 : last - frame + 16;
    quint32 first = word(before);
    quint32 second = word(before + 4);
    const auto native = [&](qsizetype at) {
        const auto* b = reinterpret_cast<const unsigned char*>(log.constData() + at);
        return bigEndianWords ? word(at)
                              : (quint32(b[3]) << 24) | (quint32(b[2]) << 16) | (quint32(b[1]) << 8) | b[0];
    };
    const auto add = [&](qsizetype at, qsizetype count) {
        for (qsizetype i = 0; i < count; i += 8) {
            first += native(at + i) + second;
            second += native(at + i + 4) + first;
        }
    };
    add(last, 8);
    add(last + 24, pageSize);
    put(last + 16, first);
    put(last + 20, second);
}

struct Answer {
    QStringList titles;
    QStringList verses;
};

// The book list and every verse, as the store gives them for the file in `folder`.
Answer storeAnswer(const QString& folder)
{
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(folder));
    Answer answer;
    RecordSet titles;
    titles.Open(Statement::bookTitleList(), store, 3, 1);
    for (; !titles.Eof(); titles.MoveNext())
        answer.titles << titles.Fields(0).Value().toText();
    RecordSet verses;
    verses.Open(Statement::versesMatching(QStringLiteral("%")), store, 3, 1);
    for (; !verses.Eof(); verses.MoveNext())
        answer.verses << QStringLiteral("%1 %2:%3")
                             .arg(verses.Fields("BookTitle").Value().toText())
                             .arg(verses.Fields("Chapter").Value().toInt16())
                             .arg(verses.Fields("Verse").Value().toInt16());
    return answer;
}

// The same as SQLite itself gives it, on a copy of the folder's files (SQLite writes beside them).
Answer sqliteAnswer(const QString& folder, const QString& scratch)
{
    copyFolderFiles(folder, scratch);
    Answer answer;
    sqlite3* db = nullptr;
    sqlite3_open((scratch + QStringLiteral("/bible.mdb")).toUtf8().constData(), &db);
    const auto rows = [&](const char* sql, QStringList& out) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    };
    rows("SELECT BookTitle FROM qryBooktitles", answer.titles);
    rows("SELECT BookTitle || ' ' || Chapter || ':' || Verse FROM BibleTable ORDER BY Chapter, Verse, rowid",
         answer.verses);
    sqlite3_close(db);
    return answer;
}

} // namespace

class TestWriteAheadLog : public QObject {
    Q_OBJECT
private slots:
    void logIsReadAsSqliteReadsIt_data();
    void logIsReadAsSqliteReadsIt();
    void nothingIsWrittenBesideTheFile();

private:
    QTemporaryDir m_dir;
};

void TestWriteAheadLog::logIsReadAsSqliteReadsIt_data()
{
    QTest::addColumn<QString>("change"); // what is done to the copied log
    QTest::addColumn<QStringList>("verses");
    QTest::addColumn<bool>("asSqlite"); // SQLite reads the same from the two files
    QTest::addColumn<int>("pageSize");
    const QStringList all = {"Genesis 1:1", "John 3:16", "John 11:35"};
    const QStringList first = {"Genesis 1:1", "John 11:35"};
    const QStringList mainFile = {"Genesis 1:1"};
    QTest::newRow("both commits in the log") << "" << all << true << 4096;
    QTest::newRow("no log") << "remove" << mainFile << true << 4096;
    QTest::newRow("the last commit frame cut off") << "cut last frame" << first << true << 4096;
    QTest::newRow("a byte of the last page changed") << "damage last page" << first << true << 4096;
    QTest::newRow("a byte of the first page changed") << "damage first page" << mainFile << true << 4096;
    QTest::newRow("the last frame with other salts") << "salt last frame" << first << true << 4096;
    QTest::newRow("a header whose checksum is wrong") << "damage header" << mainFile << true << 4096;
    QTest::newRow("another magic number") << "magic" << mainFile << true << 4096;
    QTest::newRow("the log of a file of another page size") << "foreign" << mainFile << false << 4096;
    QTest::newRow("an empty log") << "empty" << mainFile << true << 4096;
    QTest::newRow("a log shorter than its header") << "short" << mainFile << true << 4096;
    // The header's page size field holds 1 for 65,536.
    QTest::newRow("both commits in a log of 64 KiB pages") << "" << all << true << 65536;
    // SQLite reads pages that neither file holds as zeros: the image leaves them out.
    QTest::newRow("the last commit declaring 262,144 pages") << "declare larger" << all << true << 4096;
}

void TestWriteAheadLog::logIsReadAsSqliteReadsIt()
{
    QFETCH(QString, change);
    QFETCH(QStringList, verses);
    QFETCH(bool, asSqlite);
    QFETCH(int, pageSize);
    const QString folder =
        m_dir.path() + QStringLiteral("/copy-") + QString::fromLatin1(QTest::currentDataTag());
    writeCopiedWhileOpen(
        folder, m_dir.path() + QStringLiteral("/writer-") + QString::fromLatin1(QTest::currentDataTag()),
        pageSize);
    const QString logPath = folder + QStringLiteral("/bible.mdb-wal");
    QByteArray log = contents(logPath);
    const qsizetype frame = 24 + pageSize;
    QVERIFY(log.size() >= 32 + 5 * frame); // two frames of the first commit, three or more of the second
    QCOMPARE((log.size() - 32) % frame, 0);
    if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(logPath));
    } else {
        if (change == QLatin1String("cut last frame"))
            log.chop(frame);
        else if (change == QLatin1String("damage last page"))
            log[log.size() - 100] = char(log[log.size() - 100] ^ 1);
        else if (change == QLatin1String("damage first page"))
            log[32 + 24 + 100] = char(log[32 + 24 + 100] ^ 1);
        else if (change == QLatin1String("salt last frame"))
            log[log.size() - frame + 8] = char(log[log.size() - frame + 8] ^ 1);
        else if (change == QLatin1String("damage header"))
            log[12] = char(log[12] ^ 1);
        else if (change == QLatin1String("magic"))
            log[3] = char(0x84);
        else if (change == QLatin1String("empty"))
            log.clear();
        else if (change == QLatin1String("short"))
            log.truncate(31);
        else if (change == QLatin1String("declare larger")) {
            declareSize(log, 262144);
            // Read from the image of the two files, not only through the store.
            QByteArray image = contents(folder + QStringLiteral("/bible.mdb"));
            const qsizetype fileSize = image.size();
            QCOMPARE(WriteAheadLog::apply(image, log), 2);
            QVERIFY2(image.size() <= fileSize + log.size(), qPrintable(QString::number(image.size())));
        } else if (change == QLatin1String("foreign")) {
            const QString other =
                m_dir.path() + QStringLiteral("/other-") + QString::fromLatin1(QTest::currentDataTag());
            QDir().mkpath(other);
            Writer writer(other + QStringLiteral("/bible.mdb"), 1024);
            writer.run(QStringLiteral("CREATE TABLE BibleTable(BookTitle, Chapter, Verse, TextData);"
                                      "INSERT INTO BibleTable VALUES('Jude', 1, 1, 'Jude, the servant');"));
            log = contents(other + QStringLiteral("/bible.mdb-wal"));
            QVERIFY(!log.isEmpty());
        }
        writeFile(logPath, log);
    }
    const Answer store = storeAnswer(folder);
    QCOMPARE(store.verses, verses);
    QCOMPARE(store.titles, verses.size() > 1 ? (QStringList{"Genesis", "John"}) : (QStringList{"Genesis"}));
    // What SQLite itself reads from the same two files. Given another file's log of another page size,
    // SQLite reads that other file; the store, which knows the log cannot be this file's (the page size
    // of a file in WAL mode never changes), reads the file.
    const Answer sqlite = sqliteAnswer(folder, m_dir.path() + QStringLiteral("/sqlite-") +
                                                   QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(store.verses == sqlite.verses && store.titles == sqlite.titles, asSqlite);
}

void TestWriteAheadLog::nothingIsWrittenBesideTheFile()
{
    const QString folder = m_dir.path() + QStringLiteral("/untouched");
    writeCopiedWhileOpen(folder, m_dir.path() + QStringLiteral("/untouched-writer"));
    const QByteArray file = contents(folder + QStringLiteral("/bible.mdb"));
    const QByteArray log = contents(folder + QStringLiteral("/bible.mdb-wal"));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    QCOMPARE(storeAnswer(folder).verses.size(), 3);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"bible.mdb", "bible.mdb-wal"}));
    QCOMPARE(contents(folder + QStringLiteral("/bible.mdb")), file);
    QCOMPARE(contents(folder + QStringLiteral("/bible.mdb-wal")), log);
}

QTEST_GUILESS_MAIN(TestWriteAheadLog)
#include "tst_writeaheadlog.moc"
