// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/JetReaderHost.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/engines/JetDatabase.h"
#include "store/engines/JetHeader.h"
#include "support/TestFiles.h"

#include <QtTest>

#ifdef LUMENQUILL_HAVE_JET
#include "store/engines/ChildProcess.h"
#endif

// The store on genuine Jet 4 files: the book list from the stored query, the searches, read-only,
// and damaged or unsupported files failing the open with a description.

namespace {

// Stops the whole run when a fixture cannot be opened, since no result after that would mean
// anything.
QByteArray fixture(const QString& name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/jet/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Runs the stored query through the store and keeps its order, which the callers compare. The end
// is tested before the first field is read, so an empty result gives an empty list.
QStringList titlesOf(ScriptureStore& store)
{
    RecordSet result;
    result.Open(Statement::bookTitleList(), store, 3, 1);
    QStringList titles;
    while (!result.Eof()) {
        titles << result.Fields(0).Value().toText();
        result.MoveNext();
    }
    return titles;
}

// Writes each verse as one line, such as "John 11:35 Jesus wept.", which the tests compare as a
// whole. A null title becomes "(null)", so that it cannot be confused with an empty one.
QStringList versesOf(ScriptureStore& store, const Statement& statement)
{
    RecordSet result;
    result.Open(statement, store, 3, 1);
    QStringList lines;
    while (!result.Eof()) {
        lines << QStringLiteral("%1 %2:%3 %4")
                     .arg(result.Fields("BookTitle").Value().isNull()
                              ? QStringLiteral("(null)")
                              : result.Fields("BookTitle").Value().toText())
                     .arg(result.Fields("Chapter").Value().toInt16())
                     .arg(result.Fields("Verse").Value().toInt16())
                     .arg(result.Fields("TextData").Value().toText());
        result.MoveNext();
    }
    return lines;
}

// `bytes` with the UTF-16 spelling of `name` changed to `other` (of the same length), wherever it is.
QByteArray renamed(QByteArray bytes, const QString& name, const QString& other)
{
    // Each UTF-16 unit takes two bytes, hence the doubled sizes. Keeping the length the same
    // leaves everything else in the file at its offset, so only the name is changed and no
    // structure is damaged.
    const QByteArray from(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    const QByteArray to(reinterpret_cast<const char*>(other.utf16()), other.size() * 2);
    // Without this, a name that is not in the fixture would leave the file untouched and the test
    // would run on an undamaged database.
    if (!bytes.contains(from))
        qFatal("no %s in the fixture", qPrintable(name));
    return bytes.replace(from, to);
}

// The program, lumenquill, built beside the tests, and its reader of Jet files.
QString programExecutable()
{
    return hostPath(QStringLiteral(LUMENQUILL_EXECUTABLE));
}
QString readerExecutable()
{
    return hostPath(QStringLiteral(LUMENQUILL_JET_READER));
}

} // namespace

// QSKIP ends the test function it is written in, so this is a macro.
#define REQUIRE_JET()                                                                                        \
    if (!JetDatabase::available())                                                                           \
    QSKIP("this build reads no Jet files")

// Most tests follow one path: init() makes an empty folder, the test writes a fixture or a changed
// copy of one as bible.mdb, and a store opens that folder. The reader tests lower down go past the
// store and run the reader's process directly, to check its limits and its two output streams. The
// reader's path is one setting for the whole process, so a test that changes it has to put it
// back.
class TestJetStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void bookListComesFromTheStoredQuery_data();
    void bookListComesFromTheStoredQuery();
    void searchesGiveTheStoredText_data();
    void searchesGiveTheStoredText();
    void fileIsReadOnlyAndUnchanged();
    void statementsBeforeTheVersesAreFilledGiveTheSameRows_data();
    void statementsBeforeTheVersesAreFilledGiveTheSameRows();
    void fileReadAheadGivesTheOpenItsRows_data();
    void fileReadAheadGivesTheOpenItsRows();
    void missingObjectsFailWhereTheyAreUsed_data();
    void missingObjectsFailWhereTheyAreUsed();
    void damagedOrUnsupportedFilesFailTheOpen_data();
    void damagedOrUnsupportedFilesFailTheOpen();
    void readerThatFailsBecomesAFailure_data();
    void readerThatFailsBecomesAFailure();
    void readerAnswersInBinary_data();
    void readerAnswersInBinary();
    void readerWarningsComeFromItsStandardError();
    void readerThatCannotStartIsAFailure();
    void damagedBytesNeverCrashTheProgram();
    void jet3FileWhenOneIsGiven();
    void buildWithoutLibmdbRefusesJetFiles();

private:
    // One temporary directory serves the whole class and is removed with it; m_folder and m_path
    // are set anew by init() for every data row.
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_path;
    // Gives an empty text when the open succeeds. After a failure the store must also report
    // itself closed; if it does not, the text returned is one that no test expects, so the
    // caller's check fails.
    QString openFailure()
    {
        ScriptureStore store;
        try {
            store.Open(ConnectionText::forFolder(m_folder));
        } catch (const Failure& failure) {
            return store.State() == 0 ? failure.description() : QStringLiteral("open after a failure");
        }
        return QString();
    }
};

void TestJetStore::init()
{
    // Data tags contain spaces, commas and colons, so their hash goes into the folder's name
    // instead. Each row thus starts without the bible.mdb of the row before it.
    m_folder = m_dir.path() + QStringLiteral("/case-") + QString::fromLatin1(QTest::currentTestFunction()) +
               QString::number(qHash(QString::fromLatin1(QTest::currentDataTag())));
    QDir().mkpath(m_folder);
    // As the program names it: native separators ("C:\...\bible.mdb" on Windows).
    m_folder = QDir::toNativeSeparators(m_folder);
    // The failure tests look for this exact path in the description, so it needs the same
    // separators as the path the store makes from the folder.
    m_path = QDir::toNativeSeparators(m_folder + QStringLiteral("/bible.mdb"));
}

void TestJetStore::bookListComesFromTheStoredQuery_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("titles");
    // Who reads the file: the tests' reader host; the program's own reader, lumenquill-jet-reader, as
    // the program starts it; or the program itself, as it serves when no reader is beside it.
    QTest::addColumn<QString>("reader");
    // An empty path leaves the reader as it is already set. Three readers times three files make
    // nine rows, and the titles must not depend on who reads.
    const std::pair<const char*, QString> readers[] = {{"the tests' reader", QString()},
                                                       {"the program's reader", readerExecutable()},
                                                       {"the program reads", programExecutable()}};
    for (const auto& [reader, path] : readers) {
        // addRow formats the reader into the tag, which keeps the tags of the nine rows distinct.
        QTest::addRow("ordered by Ordinal, %s", reader)
            << "small-ordered.mdb"
            << QStringList{"Genesis", "Psalms", "Matthew", "John", "Hebrews", "Revelation of John"} << path;
        // The stored query of this file has no order, so the titles come as the table has them,
        // with John first.
        QTest::addRow("no order: the table's order, %s", reader)
            << "small-plain.mdb"
            << QStringList{"John", "Genesis", "Revelation of John", "Psalms", "Matthew", "Hebrews"} << path;
        QTest::addRow("spanish text, english titles, %s", reader)
            << "small-spanish.mdb" << QStringList{"Genesis", "Psalms", "John", "Revelation of John"} << path;
    }
}

void TestJetStore::bookListComesFromTheStoredQuery()
{
    REQUIRE_JET();
    QFETCH(QString, file);
    QFETCH(QStringList, titles);
    QFETCH(QString, reader);
    writeFile(m_path, fixture(file));
    // The setting outlives this test, so the old value is kept and the guard puts it back on every
    // way out, including a comparison that returns early.
    const QString before = JetReaderHost::executable();
    if (!reader.isEmpty())
        JetReaderHost::setExecutable(reader);
    const auto restore = qScopeGuard([&] { JetReaderHost::setExecutable(before); });
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    QCOMPARE(titlesOf(store), titles);
}

// An empty title searches the entire Bible. An empty list of lines does not mean that nothing is
// found: it asks the test to check the order of the verses and not their text.
void TestJetStore::searchesGiveTheStoredText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title"); // empty: the entire Bible
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("lines");
    // The capital Á of the pattern has to match both "Jehová" and "JEHOVÁ", so ignoring case must
    // reach beyond the ASCII letters.
    QTest::newRow("accents, other case")
        << "small-spanish.mdb"
        << ""
        << "%JEHOVÁ%"
        << QStringList{"Genesis 2:9 Y había Jehová Dios hecho nacer de la tierra todo árbol "
                       "delicioso á la vista, y bueno para comer: también el árbol de "
                       "vida en medio del huerto, y el árbol de ciencia del bien y del mal.",
                       "Psalms 23:1 Salmo de David. JEHOVÁ es mi pastor; nada me faltará."};
    // The title ignores case as well: "JOHN" has to find the book stored as "John".
    QTest::newRow("within a book, other case")
        << "small-spanish.mdb"
        << "JOHN"
        << "%amó%"
        << QStringList{"John 3:16 Porque de tal manera amó Dios al mundo, que ha "
                       "dado á su Hijo unigénito, para que todo aquel que en él "
                       "cree, no se pierda, mas tenga vida eterna."};
    QTest::newRow("table order: books in the file's order") << "small-plain.mdb"
                                                            << ""
                                                            << "%the%" << QStringList();
}

void TestJetStore::searchesGiveTheStoredText()
{
    REQUIRE_JET();
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, pattern);
    QFETCH(QStringList, lines);
    writeFile(m_path, fixture(file));
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    const QStringList found = versesOf(store, title.isEmpty() ? Statement::versesMatching(pattern)
                                                              : Statement::versesInBook(title, pattern));
    if (lines.isEmpty()) {
        // Chapter and verse order, whatever the order of the rows in the file.
        QVERIFY(found.size() > 3);
        // Equal keys keep the order in which they were found, so verses of different books with
        // the same chapter and verse are not compared with each other. The two lists differ only
        // if a chapter or verse number runs backwards.
        QStringList sorted = found;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            const auto key = [](const QString& line) {
                // The first match in the line counts, so "John 3:16 Porque" gives 3 and 16, and
                // numbers later in the text have no influence.
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral(" (\\d+):(\\d+) ")).match(line);
                return std::pair(m.captured(1).toInt(), m.captured(2).toInt());
            };
            return key(a) < key(b);
        });
        QCOMPARE(found, sorted);
    } else {
        QCOMPARE(found, lines);
    }
}

// Takes the right to write away from both the file and its folder, runs the book list and a
// search, and then checks that the folder and the file's bytes are as before.
void TestJetStore::fileIsReadOnlyAndUnchanged()
{
    REQUIRE_JET();
    const QByteArray before = fixture(QStringLiteral("small-ordered.mdb"));
    writeFile(m_path, before);
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner));
    // With no right to write in the folder, the open cannot depend on a lock file or a temporary
    // file beside the database. The right to execute has to stay, or the file in it could not be
    // reached.
    QVERIFY(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner));
    // The temporary directory can remove the folder's contents only once writing is allowed again,
    // so this must run even when a check fails.
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    {
        // The scope ends the store before the folder is listed, so anything it put there only
        // while open is not what is being checked; what it leaves behind is.
        ScriptureStore store;
        store.Open(ConnectionText::forFolder(m_folder));
        QCOMPARE(titlesOf(store).size(), 6);
        QCOMPARE(versesOf(store, Statement::versesMatching(QStringLiteral("%wept%"))),
                 QStringList{"John 11:35 Jesus wept."});
        store.Close();
    }
    // Hidden entries are listed too, so a leftover with a leading dot would show.
    QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"bible.mdb"});
    QFile after(m_path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestJetStore::statementsBeforeTheVersesAreFilledGiveTheSameRows_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("ordered") << "small-ordered.mdb";
    QTest::newRow("plain") << "small-plain.mdb";
    QTest::newRow("spanish") << "small-spanish.mdb";
}

// BibleTable is filled on a thread after the open; a statement that comes first waits for it.
void TestJetStore::statementsBeforeTheVersesAreFilledGiveTheSameRows()
{
    REQUIRE_JET();
    QFETCH(QString, file);
    writeFile(m_path, fixture(file));
    // The book list comes first, then a search of everything, then one within a book, so the same
    // three statements are compared in the same order for both stores.
    const auto rows = [&](ScriptureStore& store) {
        return titlesOf(store) + versesOf(store, Statement::versesMatching(QStringLiteral("%"))) +
               versesOf(store, Statement::versesInBook(QStringLiteral("Psalms"), QStringLiteral("%o%")));
    };
    QStringList filled;
    {
        ScriptureStore store;
        store.Open(ConnectionText::forFolder(m_folder));
        // The rows to compare with, taken while nothing holds the fill back.
        filled = rows(store);
    }
    // No fixture here has more than six titles, so a longer list proves that verses were found and
    // the later comparison is not one of titles alone.
    QVERIFY(filled.size() > 6);
    // The fill held back until well after the first statements have been asked for.
    JetDatabase::holdVerseFill([] { QThread::msleep(150); });
    // The hold applies to the whole process and would slow every later test. The guard is declared
    // before the store, so it clears the hold after the store has been destroyed.
    const auto release = qScopeGuard([] { JetDatabase::holdVerseFill({}); });
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    QCOMPARE(rows(store), filled);
}

// The first column says what is at the path when it is read ahead: a fixture, an SQLite header for
// an empty text, or no file for "-". The titles belong to the second file, so rows kept from the
// first one would show.
void TestJetStore::fileReadAheadGivesTheOpenItsRows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("openedFile"); // what the file holds by the open
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("the same file") << "small-ordered.mdb"
                                   << "small-ordered.mdb"
                                   << QStringList{"Genesis", "Psalms",  "Matthew",
                                                  "John",    "Hebrews", "Revelation of John"};
    QTest::newRow("rewritten before the open")
        << "small-ordered.mdb"
        << "small-spanish.mdb" << QStringList{"Genesis", "Psalms", "John", "Revelation of John"};
    QTest::newRow("an SQLite file at first")
        << ""
        << "small-plain.mdb"
        << QStringList{"John", "Genesis", "Revelation of John", "Psalms", "Matthew", "Hebrews"};
    QTest::newRow("no file at first")
        << "-"
        << "small-spanish.mdb" << QStringList{"Genesis", "Psalms", "John", "Revelation of John"};
}

void TestJetStore::fileReadAheadGivesTheOpenItsRows()
{
    REQUIRE_JET();
    QFETCH(QString, file);
    QFETCH(QString, openedFile);
    QFETCH(QStringList, titles);
    // The header's length is given so that its closing null byte counts: 16 bytes and 4080 zeros
    // make one block of 4096.
    if (file.isEmpty())
        writeFile(m_path, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    else if (file != QLatin1String("-"))
        writeFile(m_path, fixture(file));
    // This comes before the file is replaced, so in three of the four rows whatever was learned
    // here no longer fits the file that is opened.
    JetReaderHost::readAhead(m_path);
    if (openedFile != file) {
        QThread::msleep(20); // a later change time, whatever the clock's grain
        // The file is removed so that a new one takes its place. When there was none, the removal
        // does nothing and its result does not matter.
        QFile::remove(m_path);
        writeFile(m_path, fixture(openedFile));
    }
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    QCOMPARE(titlesOf(store), titles);
    // The titles alone would not show whether the verses arrived as well.
    QVERIFY(versesOf(store, Statement::versesMatching(QStringLiteral("%"))).size() > 3);
}

// Each row changes one name inside the file and says which statements must fail. An empty text
// means that those statements must still work.
void TestJetStore::missingObjectsFailWhereTheyAreUsed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("titles"); // what the book-title list fails with, or empty
    QTest::addColumn<QString>("verses"); // what both searches fail with, or empty
    // The searches do not use the stored query, so they go on working without it.
    QTest::newRow("no qryBooktitles") << "qryBooktitles"
                                      << "qryBooktitlez"
                                      << "no such table: qryBooktitles"
                                      << "";
    QTest::newRow("no BibleTable") << "BibleTable"
                                   << "BibleTablf"
                                   << ""
                                   << "no such table: BibleTable";
    // The name with its table in front is found in the query's text, not in the table's
    // definition. The column therefore still exists, and only the query asks for one that does
    // not.
    QTest::newRow("qryBooktitles over a missing column") << "Books.BookTitle"
                                                         << "Books.BookTitlf"
                                                         << "no such column: Books.BookTitlf"
                                                         << "";
    QTest::newRow("no TextData") << "TextData"
                                 << "TextDatb"
                                 << ""
                                 << "no such column: TextData";
}

void TestJetStore::missingObjectsFailWhereTheyAreUsed()
{
    REQUIRE_JET();
    QFETCH(QString, name);
    QFETCH(QString, other);
    QFETCH(QString, titles);
    QFETCH(QString, verses);
    writeFile(m_path, renamed(fixture(QStringLiteral("small-ordered.mdb")), name, other));
    ScriptureStore store;
    // Outside any try block on purpose: the open has to succeed although an object is gone, and a
    // failure thrown here fails the test.
    store.Open(ConnectionText::forFolder(m_folder));
    // Gives the description of the failure, or an empty text when the statement opens, so that
    // both outcomes can be checked by one expression.
    const auto failureOf = [&](const Statement& statement) -> QString {
        RecordSet result;
        try {
            result.Open(statement, store, 3, 1);
        } catch (const Failure& failure) {
            return failure.description();
        }
        return QString();
    };
    const QString titleFailure = failureOf(Statement::bookTitleList());
    // An expected text that is empty demands success; otherwise it has to occur in the
    // description.
    QVERIFY2(titles.isEmpty() ? titleFailure.isEmpty() : titleFailure.contains(titles),
             qPrintable(titleFailure));
    // Both kinds of search read the verses, so both must give the same outcome.
    for (const Statement& s : {Statement::versesMatching(QStringLiteral("%")),
                               Statement::versesInBook(QStringLiteral("John"), QStringLiteral("%"))}) {
        const QString verseFailure = failureOf(s);
        QVERIFY2(verses.isEmpty() ? verseFailure.isEmpty() : verseFailure.contains(verses),
                 qPrintable(verseFailure));
    }
}

// All rows start from the same good file and spoil one thing each. The expected text is the part
// of the description that tells this kind of damage from the others.
void TestJetStore::damagedOrUnsupportedFilesFailTheOpen_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // a part of the description
    const QByteArray good = fixture(QStringLiteral("small-ordered.mdb"));
    // A file needs its header page and its catalog's page; past them, whole pages.
    for (const int cut : {100, 4096, 4097})
        QTest::addRow("truncated at %d", cut)
            << good.left(cut)
            << "truncated: " + QString::number(cut) + " bytes, shorter than two 4096-byte pages";
    // 12289 is three pages and one byte, and the other cut takes one byte off the whole file. Both
    // are longer than two pages, so the check for whole pages has to catch them.
    for (const int cut : {12289, int(good.size()) - 1})
        QTest::addRow("truncated at %d", cut)
            << good.left(cut)
            << "truncated: " + QString::number(cut) + " bytes, not a whole number of 4096-byte pages";
    // Cut at a page boundary, the file looks whole; the pages it lacks are what give it away.
    for (const int cut : {12288, int(good.size()) / 2, int(good.size()) - 4096})
        QTest::addRow("truncated at page %d", cut / 4096)
            << good.left(cut) << "cannot be read as a Jet database";
    // The file stays whole and readable in every other way, so the password must be the reason
    // that is given.
    QTest::newRow("database password")
        << JetHeader::withPassword(good, QStringLiteral("secret")) << "a password is not supported";
    QByteArray later = good;
    // The byte at 0x14 holds the file's version; the Jet 3 test below expects 0 there.
    later[0x14] = 2;
    QTest::newRow("a later version") << later << "version";
    QByteArray noCatalog = good;
    // Page 2 is overwritten with zeros of the same length. The size remains a whole number of
    // pages, so the checks on size pass and the failure has to come from reading the catalog.
    noCatalog.replace(qsizetype(2) * 4096, 4096, QByteArray(4096, '\0'));
    QTest::newRow("catalog page zeroed") << noCatalog << "cannot be read as a Jet database";
}

void TestJetStore::damagedOrUnsupportedFilesFailTheOpen()
{
    REQUIRE_JET();
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    writeFile(m_path, bytes);
    const QString failure = openFailure();
    QVERIFY2(failure.contains(expected), qPrintable(failure));
    // Whatever the damage, the user has to be told which file it is in.
    QVERIFY2(failure.contains(m_path), qPrintable(failure));
}

void TestJetStore::readerThatFailsBecomesAFailure_data()
{
    // What the tests' reader host (support/ReaderHost.cpp) does with an input that starts so.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected"); // a part of the failure's description
#ifdef _WIN32
    // At once, with the exception's own code: no error report, no debugger waiting for a user.
    QTest::newRow("crashes") << QByteArray("crash:")
                             << "the reader failed on this file (it stopped with exception 0xc0000005)";
#elif defined(__SANITIZE_ADDRESS__)
    // In the sanitizer build the sanitizer catches the crash, reports it on the reader's standard error
    // and ends it with status 1.
    QTest::newRow("crashes") << QByteArray("crash:") << "the reader failed on this file (exit status 1)";
#elif defined(__SANITIZE_THREAD__)
    // The thread sanitizer does the same, with its own status.
    QTest::newRow("crashes") << QByteArray("crash:") << "the reader failed on this file (exit status 66)";
#else
    // Outside Windows and the sanitizers the process ends by a signal, and the failure names that
    // signal instead of an exit status.
    QTest::newRow("crashes") << QByteArray("crash:")
                             << "the reader failed on this file (it stopped with SIGSEGV)";
#endif
    // The figures in these messages come from the limits that the test function sets: 2000 ms, 1
    // MB and 256 MB. Changing one there means changing its text here.
    QTest::newRow("hangs") << QByteArray("hang:") << "took longer than 2 seconds";
    QTest::newRow("says too much") << QByteArray("flood:") << "more than 1 MB";
    // The reader's own words have to reach the failure, so that a refusal by the reader is not
    // reported as a mere exit status.
    QTest::newRow("gives a reason") << QByteArray("reason:") << "its catalog cannot be read";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Under a sanitizer the reader runs without its bound on memory (the sanitizer's shadow memory).
    QTest::newRow("eats memory") << QByteArray("eat:") << "the reader ran out of memory (it may use 256 MB)";
#endif
}

// Runs the process without a store, so the failure comes from the handling of the child and not
// from what the store adds to it.
void TestJetStore::readerThatFailsBecomesAFailure()
{
#ifndef LUMENQUILL_HAVE_JET
    QSKIP("this build reads no Jet files");
#else
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    // Small limits keep the failing cases quick: the hanging reader is stopped after two seconds,
    // and the flood is cut at one megabyte.
    ChildProcess::Limits limits;
    limits.timeoutMs = 2000;
    limits.maxAnswerBytes = 1 << 20;
    limits.maxMemoryBytes = qint64(256) << 20;
    try {
        const ChildProcess::Answer answer = ChildProcess::run(JetReaderHost::executable(), input, limits);
        // An answer of any size is wrong here, and its length helps to tell a short reply from a
        // limit that did not hold.
        QFAIL(qPrintable(QStringLiteral("the reader answered %1 bytes").arg(answer.output.size())));
    } catch (const Failure& failure) {
        QVERIFY2(failure.description().contains(expected), qPrintable(failure.description()));
    }
#endif
}

void TestJetStore::readerAnswersInBinary_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("line ends") << QByteArray("a\nb\r\nc\n\rd\r");
    // The literal is split after \x1a because the "a" and "f" of "after" would otherwise be read
    // as more hex digits. The length, 6 + 1 + 5 + 1 + 3 = 16, is given because the text has a null
    // byte in the middle.
    QTest::newRow("control-Z and null") << QByteArray("before\x1a"
                                                      "after\0end",
                                                      16);
    // All 256 byte values, 64 times over, make 16384 bytes, so each value is also seen with its
    // neighbours on both sides.
    QByteArray all;
    for (int i = 0; i < 256 * 64; ++i)
        all.append(char(i % 256));
    QTest::newRow("every byte, 16 kB") << all;
    QTest::newRow("a whole fixture") << fixture(QStringLiteral("small-ordered.mdb"));
}

void TestJetStore::readerAnswersInBinary()
{
#ifndef LUMENQUILL_HAVE_JET
    QSKIP("this build reads no Jet files");
#else
    // The bytes go to the reader and come back unchanged: no line ends made CR LF, no control-Z taken
    // for the end of the input.
    QFETCH(QByteArray, bytes);
    // The prefix tells the tests' reader to send back what follows it; the prefix itself is not
    // part of the answer.
    const ChildProcess::Answer answer = ChildProcess::run(JetReaderHost::executable(), "echo:" + bytes);
    // The sizes are compared first, since a changed line end or an early stop shows there at once.
    QCOMPARE(answer.output.size(), bytes.size());
    QCOMPARE(answer.output, bytes);
    QCOMPARE(answer.errors, QByteArray());
#endif
}

// The two streams have to stay apart: a warning mixed into the standard output would become part
// of the answer.
void TestJetStore::readerWarningsComeFromItsStandardError()
{
#ifndef LUMENQUILL_HAVE_JET
    QSKIP("this build reads no Jet files");
#else
    const ChildProcess::Answer answer = ChildProcess::run(JetReaderHost::executable(), "warn:");
    QCOMPARE(answer.output, QByteArray("tables"));
    QCOMPARE(answer.errors, QByteArray("page 7 is not a data page\nand more\n"));
#endif
}

void TestJetStore::readerThatCannotStartIsAFailure()
{
#ifndef LUMENQUILL_HAVE_JET
    QSKIP("this build reads no Jet files");
#else
    writeFile(m_path, fixture(QStringLiteral("small-ordered.mdb")));
    const QString reader = JetReaderHost::executable();
    // The folder is new and holds just bible.mdb, so there is no program at this path to start.
    JetReaderHost::setExecutable(m_folder + QStringLiteral("/no-such-reader"));
    const QString failure = openFailure();
    // openFailure() turns the failure into a text, so this line is reached, and it stands before
    // the checks because a failed check returns at once.
    JetReaderHost::setExecutable(reader);
    QVERIFY2(failure.contains(QStringLiteral("cannot be read as a Jet database")), qPrintable(failure));
    QVERIFY2(failure.contains(m_path), qPrintable(failure));
#endif
}

// Changes random bytes and accepts either outcome, an open or a failure. What it demands is that
// the process survives and that a failed open names the file.
void TestJetStore::damagedBytesNeverCrashTheProgram()
{
    // A small fixed sample; tests/stress/lumenquill-jet-mutants runs thousands.
    REQUIRE_JET();
    const QByteArray good = fixture(QStringLiteral("small-ordered.mdb"));
    // The fixed seed gives the same forty files on each run, so a crash can be repeated.
    QRandomGenerator random(20261218);
    int opened = 0;
    int failed = 0;
    for (int n = 0; n < 40; ++n) {
        // Each mutant starts from the good file, so changes do not pile up from one round to the
        // next. Between one and eight bytes are changed, none of them in the first 4096, which
        // leaves the header page whole and lets the damage get past the checks made there.
        QByteArray mutant = good;
        for (int i = 0, changes = 1 + random.bounded(8); i < changes; ++i)
            mutant[4096 + random.bounded(int(good.size()) - 4096)] = char(random.bounded(256));
        writeFile(m_path, mutant);
        ScriptureStore store;
        try {
            store.Open(ConnectionText::forFolder(m_folder));
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(m_path), qPrintable(failure.description()));
            ++failed;
            // A store that failed to open has nothing to read, so the round ends here and is
            // counted once.
            continue;
        }
        ++opened;
        // A separate try, since damage may show only when rows are read; the file was opened and
        // stays counted as such.
        try {
            titlesOf(store);
            versesOf(store, Statement::versesMatching(QStringLiteral("%e%")));
        } catch (const Failure&) {
            // a damaged row may fail the walk; it must not crash it
        }
    }
    QCOMPARE(opened + failed, 40);
}

void TestJetStore::jet3FileWhenOneIsGiven()
{
    // No Jet 3 (Access 97) file is at hand; name one in LUMENQUILL_JET3_BIBLE to run this.
    const QString given = qEnvironmentVariable("LUMENQUILL_JET3_BIBLE");
    if (given.isEmpty())
        QSKIP("no Jet 3 file given (LUMENQUILL_JET3_BIBLE)");
    REQUIRE_JET();
    QFile file(given);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Makes sure that the file given really is of the older version; a Jet 4 file would pass the
    // rest without testing anything new.
    QCOMPARE(int(bytes[0x14]), 0);
    writeFile(m_path, bytes);
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(m_folder));
    const QStringList titles = titlesOf(store);
    QVERIFY(!titles.isEmpty());
    const QStringList all = versesOf(store, Statement::versesMatching(QStringLiteral("%")));
    QVERIFY(!all.isEmpty());
    // The first title of the book list is used to search within that book, which ties the stored
    // query's titles to those the verses carry.
    QVERIFY(!versesOf(store, Statement::versesInBook(titles.front(), QStringLiteral("%"))).isEmpty());
    // Text in the file's code page arrives as valid text.
    for (const QString& line : all)
        QVERIFY2(!line.contains(QChar::ReplacementCharacter), qPrintable(line));
}

// The reverse of the other tests: it runs just where Jet support is not built in, and a genuine
// Jet file must then be refused with a reason and its path.
void TestJetStore::buildWithoutLibmdbRefusesJetFiles()
{
    if (JetDatabase::available())
        QSKIP("this build reads Jet files");
    writeFile(m_path, fixture(QStringLiteral("small-ordered.mdb")));
    const QString failure = openFailure();
    QVERIFY2(failure.contains(QStringLiteral("this build of the program cannot read Jet files")),
             qPrintable(failure));
    QVERIFY2(failure.contains(m_path), qPrintable(failure));
}

QTEST_GUILESS_MAIN(TestJetStore)
#include "tst_jetstore.moc"
