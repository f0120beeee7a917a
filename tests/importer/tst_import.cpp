// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "AtomicOutputFile.h"
#include "BibleDatabase.h"
#include "ExitCode.h"
#include "Importer.h"
#include "ImporterRun.h"
#include "MdbQuery.h"
#include "SwordFixture.h"
#include "SwordLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds small SWORD modules, imports them with the Bible importer and checks what comes out: exit
// code, messages, files left in the output folder, and table rows read back through SQL. Most
// tests run the importer through runImporter or as a QProcess; a few call its classes directly.
// initTestCase fills two shared module libraries and makes one finished database, which later
// tests rely on. Functions ending in _data supply the rows for the test of the same name. A test
// that has to spoil a module works on its own copy of a library, so the shared ones stay intact
// for the tests after it.
struct CleanupCase {
    const char* name;
    const char* osis;
    const char* expected;
};

// Verse n+1 of Genesis 1 in the "Clean" module holds cleanupCases[n].
const CleanupCase cleanupCases[] = {
    {"strongs markup", "<w lemma=\"strong:H7225\">In</w> the <w lemma=\"strong:H0430\">beginning</w>.",
     "In the beginning."},
    {"several lemmas leak a token",
     "¿<w lemma=\"strong:H0637 H3588\">Conque</w> <w lemma=\"strong:H0430\">Dios</w>?", "¿Conque Dios?"},
    {"added words and divine name",
     "unto the <divineName><w lemma=\"strong:H3068\">LORD</w></divineName>; <transChange "
     "type=\"added\">and</transChange> the",
     "unto the LORD; and the"},
    {"whitespace", "In   the\n\tbeginning.  ", "In the beginning."},
    {"pilcrow", "¶ And God said, Let there be light", "And God said, Let there be light"},
    {"curly quotes", "“It is the LORD’s,” ‘he’ said.", "\"It is the LORD's,\" 'he' said."},
    {"footnote between words", "<w>God</w><note placement=\"foot\">The Hebrew word</note><w>created</w> the",
     "God created the"},
    {"footnote before punctuation", "the earth<note placement=\"foot\">Or, land</note>.", "the earth."},
    {"footnote after comma", "She conceived,<note placement=\"foot\">x</note>and gave birth",
     "She conceived, and gave birth"},
    {"cross reference",
     "the Word<note type=\"crossReference\"><reference osisRef=\"John.1.1\">John 1:1</reference></note>.",
     "the Word."},
    {"accents", "Porque de tal manera amó Dios al mundo", "Porque de tal manera amó Dios al mundo"},
    {"usfm marker", "The \\nd <divineName><w lemma=\"strong:H3068\">LORD</w></divineName> is slow to anger",
     "The LORD is slow to anger"},
};

// Turns the table into input verses, Gen.1.1 for the first entry, Gen.1.2 for the second and so
// on. cleanupRules_data counts through the same table in the same way, so the position of an entry
// is the only link between its markup and its expected text.
QVector<SwordFixture::Verse> cleanupVerses()
{
    QVector<SwordFixture::Verse> verses;
    int number = 1;
    for (const CleanupCase& item : cleanupCases)
        verses.push_back({QStringLiteral("Gen.1.%1").arg(number++), QString::fromUtf8(item.osis)});
    return verses;
}

// The verses of the modules that tests damage: three books of the Old Testament, one of
// the New, so that each book has a block of its own in a compressed module.
const QVector<SwordFixture::Verse> damageVerses = {
    {QStringLiteral("Gen.1.1"), QStringLiteral("In the beginning God created the heaven and the earth.")},
    {QStringLiteral("Gen.1.2"), QStringLiteral("And the earth was without form, and void.")},
    {QStringLiteral("Exod.1.1"), QStringLiteral("Now these are the names of the children of Israel.")},
    {QStringLiteral("Exod.1.2"), QStringLiteral("Reuben, Simeon, Levi, and Judah.")},
    {QStringLiteral("Mal.1.1"), QStringLiteral("The burden of the word of the LORD to Israel.")},
    {QStringLiteral("Mal.1.2"), QStringLiteral("I have loved you, saith the LORD.")},
    {QStringLiteral("Matt.1.1"), QStringLiteral("The book of the generation of Jesus Christ.")},
};

// Changes one file of a module: "truncate" to value bytes (negative: that many fewer),
// "xor" the byte at offset with value, "set" the byte at offset to value, "replace" the
// bytes from with to (same length; offset and value unused), "add" value to the
// little-endian number of to.size() bytes at offset, "zero" every byte, "remove" the file.
struct Damage {
    QString op;
    // The defaults let a row name just the leading fields it needs, as Damage{"remove"} does.
    // Since to comes last, an "add" row has to write out an empty from to reach it.
    int offset = 0;
    int value = 0;
    QByteArray from = {};
    QByteArray to = {};
};

// Reads the whole file, applies one change in memory and writes the bytes back, except for
// "truncate" and "remove", which act on the file itself. Returns false when the change doesn't fit
// the file, so that a test stops there instead of importing a module that was never damaged.
bool damageFile(const QString& path, const Damage& damage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = file.readAll();
    if (damage.op == QLatin1String("zero")) {
        data.fill('\0');
        // readAll has left the position at the end, so without the seek the new bytes would be
        // appended after the old ones.
        return file.seek(0) && file.write(data) == data.size();
    }
    if (damage.op == QLatin1String("remove")) {
        file.close();
        return file.remove();
    }
    if (damage.op == QLatin1String("add")) { // value added to the little-endian number of `to.size()` bytes
        // The whole field has to lie inside the file, since the loops below index data without
        // further checks.
        if (damage.offset < 0 || damage.offset + damage.to.size() > data.size())
            return false;
        quint64 number = 0;
        // Goes from the highest byte down to the lowest: the bytes 2C 01 become 0x012C, which is
        // 300.
        for (qsizetype i = damage.to.size(); i > 0; --i)
            number = (number << 8) | quint8(data[damage.offset + i - 1]);
        // Widening to a signed 64-bit number first makes a negative value wrap around correctly in
        // the unsigned sum: 300 with -3 gives 297.
        number += quint64(qint64(damage.value));
        // Writes the low bytes first, so 297 goes back as 29 01. Carries and borrows between bytes
        // are right, which changing a single byte would not ensure.
        for (qsizetype i = 0; i < damage.to.size(); ++i, number >>= 8)
            data[damage.offset + i] = char(number & 0xFF);
        return file.seek(0) && file.write(data) == data.size();
    }
    if (damage.op == QLatin1String("truncate")) {
        const qint64 size = damage.value < 0 ? data.size() + damage.value : damage.value;
        // The file must really get shorter: a size equal to or above the present one counts as
        // failure, and so does a negative result. A value of 0 empties the file but leaves it in
        // place.
        return size >= 0 && size < data.size() && file.resize(size);
    }
    if (damage.op == QLatin1String("replace")) {
        const qsizetype at = data.indexOf(damage.from);
        // The text to replace must occur exactly once, otherwise it would be unclear which verse
        // was hit. Equal lengths keep each later byte where the module's index expects it.
        if (at < 0 || damage.from.size() != damage.to.size() || data.indexOf(damage.from, at + 1) >= 0)
            return false;
        data.replace(at, damage.to.size(), damage.to);
    } else {
        if (damage.offset < 0 || damage.offset >= data.size())
            return false;
        char& byte = data[damage.offset];
        // Only "xor" and "set" are meant to come this far. "xor" changes the byte for any value
        // whose low eight bits are not all zero, while "set" needs a value that differs from the
        // one in the file.
        byte = damage.op == QLatin1String("xor") ? char(byte ^ damage.value) : char(damage.value);
    }
    return file.seek(0) && file.write(data) == data.size();
}

// Sets one line of a module's conf file, replacing earlier lines with the same key. A null value
// only removes the key; an empty but non-null value would still write a line with nothing after
// the equals sign.
bool setConfEntry(const QString& confPath, const QString& key, const QString& value)
{
    QFile file(confPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    // The equals sign is part of the prefix, so a longer key that merely begins with this one is
    // kept.
    lines.removeIf([&](const QString& line) { return line.startsWith(key + QLatin1Char('=')); });
    if (!value.isNull())
        lines.insert(1, key + QLatin1Char('=') + value);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(lines.join(QLatin1Char('\n')).toUtf8()) >= 0;
}

// Lists the plain files of a folder by name, hidden ones included, so that a leftover temporary
// file with a leading dot also shows up. Folders are not listed, and a folder that doesn't exist
// gives an empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// Lets a test table carry a Damage as a column type. It has to stand at global scope and after the
// struct is complete, hence its place just below the anonymous namespace.
Q_DECLARE_METATYPE(Damage)

class TestImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupRules_data();
    void cleanupRules();
    void skipsEmptyAndLinkedVerses();
    void booksInCanonicalOrder();
    void textOptions_data();
    void textOptions();
    void bookTitleLocale_data();
    void bookTitleLocale();
    void errors_data();
    void errors();
    void refusesToOverwriteUnlessForced();
    void writesIntoFolderWithoutProgressOffTerminal();
    void cancelledRunLeavesNothing_data();
    void cancelledRunLeavesNothing();
    void everyImportEndsTheSameWay_data();
    void everyImportEndsTheSameWay();
    void interruptedBySignalLeavesNothing_data();
    void interruptedBySignalLeavesNothing();
    void signalEndsStuckRun();
    void sizeLimitLeavesNothing_data();
    void sizeLimitLeavesNothing();
    void listShowsOnlyBibles();
    void psalmTitles_data();
    void psalmTitles();
    void damagedModuleFails_data();
    void damagedModuleFails();
    void blockOfAnotherSizeFails();
    void moduleOfOneTestament_data();
    void moduleOfOneTestament();
    void textEncoding_data();
    void textEncoding();
    void bookTitlesInModuleLanguage_data();
    void bookTitlesInModuleLanguage();
    void similarNames_data();
    void similarNames();
    void abbreviationGetsAHint();

private:
    using Run = ImporterRun;
    QStringList withLibrary(const QStringList& arguments) const;

    // Holds the modules Clean, Marks, Notes and Blank once initTestCase has run. Tests import from
    // it in place, and abbreviationGetsAHint copies it before editing a conf.
    SwordFixture m_library;
    SwordFixture m_damageSource; // modules that tests copy and damage; never read as they are
    // Keeps the folder of m_cleanDb alive: QTemporaryDir deletes its folder when destroyed, so it
    // has to last as long as the test object.
    QTemporaryDir m_cleanOutput;
    QString m_cleanDb;
};

// Puts the shared library in front of the given arguments, so callers add only their options, the
// module and the output path.
QStringList TestImport::withLibrary(const QStringList& arguments) const
{
    return QStringList{QStringLiteral("--sword-path"), m_library.path()} + arguments;
}

// Qt Test calls this once before the other test functions and runs none of them if it fails. That
// is why the tests can use the shared modules and m_cleanDb without checking them again.
void TestImport::initTestCase()
{
    QVERIFY2(!SwordFixture::osis2modPath().isEmpty(), "osis2mod not found: install libsword-utils");
    QVERIFY2(m_library.isValid(), qPrintable(m_library.error()));
    // The chain stops at the first module that can't be built, so the error printed below belongs
    // to that module. Marks has one verse in Genesis and one in Revelation, which later gives "2
    // verses in 2 books". Blank has entries that hold nothing once spaces and notes are gone, for
    // the import that must fail for lack of text.
    const bool built =
        m_library.addModule(QStringLiteral("Clean"), cleanupVerses()) &&
        m_library.addModule(QStringLiteral("Marks"),
                            {{QStringLiteral("Gen.1.1"), QStringLiteral("¶ “The LORD’s,” ‘he’ said.")},
                             {QStringLiteral("Rev.22.21"), QStringLiteral("Amen.")}}) &&
        m_library.addModule(QStringLiteral("Notes"),
                            {{QStringLiteral("Gen.1.1"), QStringLiteral("A comment.")}},
                            SwordFixture::Kind::Commentary) &&
        m_library.addModule(QStringLiteral("Blank"),
                            {{QStringLiteral("Gen.1.1"), QStringLiteral("  ")},
                             {QStringLiteral("Gen.1.2"), QStringLiteral("<note>x</note>")}});
    QVERIFY2(built, qPrintable(m_library.error()));
    // The same verses are stored three ways because the index entries differ in size: 10 bytes in
    // the compressed module, 6 in the raw one and 8 in the wide raw one, as the offsets in
    // damagedModuleFails_data show. Encoded has "QQ" in its first verse as a two-byte slot that
    // textEncoding overwrites.
    const bool damageBuilt =
        m_damageSource.addModule(QStringLiteral("Damage"), damageVerses, SwordFixture::Kind::Bible,
                                 QStringLiteral("en"), SwordFixture::Storage::Compressed) &&
        m_damageSource.addModule(QStringLiteral("RawDamage"), damageVerses) &&
        m_damageSource.addModule(QStringLiteral("WideDamage"), damageVerses, SwordFixture::Kind::Bible,
                                 QStringLiteral("en"), SwordFixture::Storage::RawWide) &&
        m_damageSource.addModule(QStringLiteral("Encoded"),
                                 {{QStringLiteral("Gen.1.1"), QStringLiteral("In the beginning QQ.")},
                                  {QStringLiteral("Gen.1.2"), QStringLiteral("The caf@ of Eden.")}});
    QVERIFY2(damageBuilt, qPrintable(m_damageSource.error()));

    m_cleanDb = m_cleanOutput.filePath(QStringLiteral("clean.mdb"));
    // One import serves all the rows of cleanupRules, and sizeLimitLeavesNothing later uses the
    // result as its good file.
    const Run run = runImporter(withLibrary({QStringLiteral("Clean"), m_cleanDb}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
}

void TestImport::cleanupRules_data()
{
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("expected");
    int number = 1;
    // Counts verses from 1 in table order, the same numbering that cleanupVerses gave the module.
    for (const CleanupCase& item : cleanupCases)
        QTest::newRow(item.name) << number++ << QString::fromUtf8(item.expected);
}

// Looks up a single verse of the database made in initTestCase, so a failing row points to one
// cleanup rule and not to the import as a whole.
void TestImport::cleanupRules()
{
    QFETCH(int, verse);
    QFETCH(QString, expected);
    MdbQuery query(m_cleanDb);
    const QStringList text = query.column(
        QStringLiteral(
            "SELECT TextData FROM BibleTable WHERE BookTitle = 'Genesis' AND Chapter = 1 AND Verse = %1")
            .arg(verse));
    QVERIFY2(query.error().isEmpty(), qPrintable(query.error()));
    // Comparing with a list of one entry also catches a verse that is missing or stored twice,
    // which a look at the first value alone could miss.
    QCOMPARE(text, QStringList{expected});
}

// Covers three kinds of verse that end up without text (empty, blanks only, only a note) and one
// text that spans two verses. The numbers of the verses around them must not shift.
void TestImport::skipsEmptyAndLinkedVerses()
{
    SwordFixture library;
    QVERIFY(library.addModule(QStringLiteral("Skips"),
                              {{QStringLiteral("Gen.1.1"), QStringLiteral("First.")},
                               {QStringLiteral("Gen.1.2"), QStringLiteral("")},
                               {QStringLiteral("Gen.1.3"), QStringLiteral(" \n ")},
                               {QStringLiteral("Gen.1.4"), QStringLiteral("<note>n</note>")},
                               {QStringLiteral("Gen.1.5 Gen.1.6"), QStringLiteral("Both.")},
                               {QStringLiteral("Gen.1.7"), QStringLiteral("Last.")}}));
    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    const Run run =
        runImporter({QStringLiteral("--sword-path"), library.path(), QStringLiteral("Skips"), db});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    MdbQuery query(db);
    // Verses 2, 3 and 4 have no row. The text shared by verses 5 and 6 is stored once, under 5, so
    // 6 has no row either.
    QCOMPARE(query.column(
                 QStringLiteral("SELECT Verse || ':' || TextData FROM BibleTable ORDER BY Chapter, Verse")),
             (QStringList{"1:First.", "5:Both.", "7:Last."}));
}

void TestImport::booksInCanonicalOrder()
{
    SwordFixture library;
    // The verses are added out of order, Matthew before Genesis and Revelation before Exodus, so
    // the order checked below can't come from the order of adding.
    QVERIFY(
        library.addModule(QStringLiteral("Order"), {{QStringLiteral("Matt.1.1"), QStringLiteral("m11")},
                                                    {QStringLiteral("Gen.1.1"), QStringLiteral("g11")},
                                                    {QStringLiteral("Gen.2.1"), QStringLiteral("g21")},
                                                    {QStringLiteral("Rev.1.1"), QStringLiteral("r11")},
                                                    {QStringLiteral("Exod.1.1"), QStringLiteral("e11")},
                                                    {QStringLiteral("Exod.1.2"), QStringLiteral("e12")}}));
    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    const Run run =
        runImporter({QStringLiteral("--sword-path"), library.path(), QStringLiteral("Order"), db});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    MdbQuery query(db);
    const QStringList books{"Genesis", "Exodus", "Matthew", "Revelation of John"};
    QCOMPARE(query.column(QStringLiteral("SELECT * FROM qryBooktitles")), books);
    // Ordinals count the books that are present, without gaps: Matthew is 3 here because only
    // Genesis and Exodus come before it in this module.
    QCOMPARE(query.column(QStringLiteral("SELECT Ordinal || ' ' || BookTitle FROM Books ORDER BY Ordinal")),
             (QStringList{"1 Genesis", "2 Exodus", "3 Matthew", "4 Revelation of John"}));
    // The query sorts by chapter and verse only and leaves ties between books open. What is
    // checked here is therefore the order in which the table itself hands out rows that tie.
    const QString ordered = QStringLiteral("SELECT TextData FROM BibleTable WHERE TextData LIKE '%' "
                                           "ORDER BY Chapter, Verse");
    // Chapter 1 verse 1 of all four books comes first, in canonical book order, then verse 2 of
    // chapter 1, which only Exodus has, then chapter 2 of Genesis.
    QCOMPARE(query.column(ordered), (QStringList{"g11", "e11", "m11", "r11", "e12", "g21"}));
    const QString plan =
        query.column(QStringLiteral("EXPLAIN QUERY PLAN ") + ordered, 3).join(QLatin1Char('\n'));
    QVERIFY2(query.error().isEmpty(), qPrintable(query.error()));
    // A plan that scans the table without a temporary B-tree shows that SQLite gets the order from
    // the way the rows are stored. With a sorting step the result above could still be right, but
    // the stored order would no longer be what provides it.
    QVERIFY2(plan.startsWith(QStringLiteral("SCAN BibleTable")), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
}

void TestImport::textOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("keepQuotes"); // Metadata, which tells the program how to treat a typed quote
    QTest::addColumn<QString>("keepPilcrow");
    // All four rows import the same verse, which has a pilcrow, curly double and single quotes and
    // a curly apostrophe. The two options are tried alone and together to show that neither
    // switches the other on or off.
    QTest::newRow("defaults") << QStringList{} << "\"The LORD's,\" 'he' said."
                              << "0"
                              << "0";
    QTest::newRow("keep quotes") << QStringList{"--keep-quotes"} << "“The LORD’s,” ‘he’ said."
                                 << "1"
                                 << "0";
    QTest::newRow("keep pilcrow") << QStringList{"--keep-pilcrow"} << "¶ \"The LORD's,\" 'he' said."
                                  << "0"
                                  << "1";
    QTest::newRow("keep both") << QStringList{"--keep-pilcrow", "--keep-quotes"}
                               << "¶ “The LORD’s,” ‘he’ said."
                               << "1"
                               << "1";
}

// Checks the verse and the two metadata values together, since a text with its quotes kept but
// recorded as "0" would mislead whoever reads the database later.
void TestImport::textOptions()
{
    QFETCH(QStringList, options);
    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    const Run run = runImporter(withLibrary(options + QStringList{QStringLiteral("Marks"), db}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QTEST(
        MdbQuery(db).value(QStringLiteral("SELECT TextData FROM BibleTable WHERE Chapter = 1 AND Verse = 1")),
        "expected");
    QTEST(MdbQuery(db).value(QStringLiteral("SELECT Value FROM Metadata WHERE Key = 'KeepQuotes'")),
          "keepQuotes");
    QTEST(MdbQuery(db).value(QStringLiteral("SELECT Value FROM Metadata WHERE Key = 'KeepPilcrow'")),
          "keepPilcrow");
}

void TestImport::bookTitleLocale_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("default") << QStringList{} << QStringList{"Genesis", "Revelation of John"};
    QTest::newRow("spanish") << QStringList{"--locale", "es"} << QStringList{"Génesis", "Apocalipsis"};
    // Written with an equals sign, while the Spanish row passes the value as a separate argument,
    // so both spellings of the option are covered.
    QTest::newRow("german") << QStringList{"--locale=de"} << QStringList{"1. Mose", "Offenbarung"};
}

void TestImport::bookTitleLocale()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, titles);
    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    const Run run = runImporter(withLibrary(options + QStringList{QStringLiteral("Marks"), db}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    MdbQuery query(db);
    // The titles are read from the book list and from the verse rows. Both must carry the
    // translated name, because the rows hold the title itself besides the ordinal.
    QCOMPARE(query.column(QStringLiteral("SELECT BookTitle FROM qryBooktitles")), titles);
    QCOMPARE(query.column(QStringLiteral("SELECT BookTitle FROM BibleTable ORDER BY BookOrdinal")), titles);
}

// Each row is a command line that must fail, with its exit code and a part of the message. The
// placeholders are needed because the output folder doesn't exist until errors() runs the row.
void TestImport::errors_data()
{
    QTest::addColumn<QStringList>("arguments"); // {lib} is the fixture library, {out} the output folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString lib = QStringLiteral("{lib}");
    const QString db = QStringLiteral("{out}/bible.mdb");
    QTest::newRow("unknown module") << QStringList{"--sword-path", lib, "Nope", db}
                                    << toInt(ExitCode::UnknownModule) << "no module named 'Nope'";
    // Module names are matched with their case, so 'clean' is refused, but the right spelling is
    // offered on a second line. The expected text spans both lines to fix their order.
    QTest::newRow("module name in other case")
        << QStringList{"--sword-path", lib, "clean", db} << toInt(ExitCode::UnknownModule)
        << "no module named 'clean' is installed (--list shows the Bible modules)\n"
           "lumenquill-import: did you mean 'Clean'?";
    // Two neighbouring pairs are swapped, "ar" and "ks". Each swap counts as one step, which keeps
    // Marks close enough to be suggested.
    QTest::newRow("module name two letters off") << QStringList{"--sword-path", lib, "Mrask", db}
                                                 << toInt(ExitCode::UnknownModule) << "did you mean 'Marks'?";
    // The output path is a folder that itself contains a folder called bible.mdb. Even --force
    // must not replace that one.
    QTest::newRow("output is a folder, forced")
        << QStringList{"--sword-path", lib, "--force", "Clean", "{out}/taken"}
        << toInt(ExitCode::OutputExists) << "/taken/bible.mdb is a folder; it is never replaced";
    QTest::newRow("commentary") << QStringList{"--sword-path", lib, "Notes", db} << toInt(ExitCode::NotABible)
                                << "not a Bible text";
    QTest::newRow("missing folder") << QStringList{"--sword-path", lib, "Clean", "{out}/missing/bible.mdb"}
                                    << toInt(ExitCode::FolderNotWritable) << "does not exist";
    QTest::newRow("no library at sword path")
        << QStringList{"--sword-path", "{out}/nowhere", "Clean", db} << toInt(ExitCode::Usage) << "no mods.d";
    QTest::newRow("unknown locale") << QStringList{"--sword-path", lib, "--locale", "xx", "Clean", db}
                                    << toInt(ExitCode::Usage) << "unknown locale 'xx'";
    QTest::newRow("bad option") << QStringList{"--bogus", "Clean"} << toInt(ExitCode::Usage) << "--help";
    QTest::newRow("module without text") << QStringList{"--sword-path", lib, "Blank", db}
                                         << toInt(ExitCode::ImportFailed) << "has no verse text";
    // Permission bits don't stop the superuser from writing, so as root this import would succeed
    // and the row would fail for no good reason.
    if (::geteuid() != 0)
        QTest::newRow("read-only folder") << QStringList{"--sword-path", lib, "Clean", "{ro}/bible.mdb"}
                                          << toInt(ExitCode::FolderNotWritable) << "cannot write";
}

// Sets up the same surroundings for every row, a read-only folder and one holding a folder named
// bible.mdb, whether the row uses them or not. That way the checks at the end can be the same for
// all rows.
void TestImport::errors()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir out;
    const QString readOnly = out.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkdir(readOnly));
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    const QString taken = out.filePath(QStringLiteral("taken"));
    QVERIFY(QDir().mkpath(taken + QStringLiteral("/bible.mdb")));
    // Taken by reference, so the paths are filled in within the fetched list that is then handed
    // to runImporter.
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("{lib}"), m_library.path())
            .replace(QStringLiteral("{out}"), out.path())
            .replace(QStringLiteral("{ro}"), readOnly);

    QFETCH(QString, message);
    const Run run = runImporter(arguments);
    QTEST(run.exitCode, "exitCode");
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A suggestion may appear only in rows that expect one. Without this, a stray hint would go
    // unnoticed, as the check above only looks for a part of the text.
    if (!message.contains(QStringLiteral("did you mean")))
        QVERIFY2(!run.err.contains(QStringLiteral("did you mean")), qPrintable(run.err));
    // filesIn leaves out folders, so "ro" and "taken" don't count here, while any file the failed
    // run left behind does.
    QCOMPARE(filesIn(out.path()), QStringList());
    QCOMPARE(filesIn(readOnly), QStringList());
    QCOMPARE(filesIn(taken), QStringList());
    QVERIFY(QFileInfo(taken + QStringLiteral("/bible.mdb")).isDir());
    // Restores write permission before the temporary folder is cleaned up.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Runs the same import twice on a path that is already taken, first without and then with --force.
// The old file isn't a database, so its eight bytes show plainly whether the first run touched it.
void TestImport::refusesToOverwriteUnlessForced()
{
    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    QFile existing(db);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("precious");
    existing.close();

    const Run refused = runImporter(withLibrary({QStringLiteral("Clean"), db}));
    QCOMPARE(refused.exitCode, toInt(ExitCode::OutputExists));
    QVERIFY2(refused.err.contains(QStringLiteral("--force")), qPrintable(refused.err));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("precious"));
    existing.close();

    const Run forced = runImporter(withLibrary({QStringLiteral("--force"), QStringLiteral("Clean"), db}));
    QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
    // One row for each entry of cleanupCases proves that the whole module was written in place of
    // the old content. The listing below then shows that no temporary or backup file stays beside
    // it.
    QCOMPARE(MdbQuery(db).value(QStringLiteral("SELECT count(*) FROM BibleTable")),
             QString::number(std::size(cleanupCases)));
    QCOMPARE(filesIn(out.path()), QStringList{"bible.mdb"});
}

// Gives a folder as the output, for which the importer picks the name bible.mdb itself.
void TestImport::writesIntoFolderWithoutProgressOffTerminal()
{
    QTemporaryDir out;
    const Run run = runImporter(withLibrary({QStringLiteral("Marks"), out.path()}));
    QCOMPARE(run.exitCode, 0);
    // The run's error output is captured and so is no terminal. It must be entirely empty on
    // success, or scripts would find progress lines in their logs.
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.contains(QStringLiteral("2 verses in 2 books")), qPrintable(run.out));
    QCOMPARE(filesIn(out.path()), QStringList{"bible.mdb"});
    // The finished file must be readable by other users. A file that kept the owner-only
    // permissions usual for temporary files would fail here.
    QCOMPARE(QFile::permissions(out.filePath(QStringLiteral("bible.mdb"))) & QFile::ReadOther,
             QFile::ReadOther);
}

void TestImport::cancelledRunLeavesNothing_data()
{
    QTest::addColumn<int>("cancelAtCall");
    QTest::addColumn<bool>("lastCall");
    QTest::newRow("before the first verse") << 1 << false;
    QTest::newRow("in the middle") << 4 << false;
    // The 0 is only a filler: the number of the last call depends on the importer and is measured
    // in the test.
    QTest::newRow("before the rename") << 0 << true;
}

// Runs the importer inside the test process, where a callback can cancel it at an exact point that
// a signal from outside couldn't hit reliably.
void TestImport::cancelledRunLeavesNothing()
{
    QFETCH(int, cancelAtCall);
    QTemporaryDir out;
    ImportOptions options;
    options.swordPath = m_library.path().toStdString();
    options.moduleName = "Clean";
    options.outputPath = out.filePath(QStringLiteral("bible.mdb")).toStdString();

    QFETCH(bool, lastCall);
    // To cancel at the very last question, a first run into another folder counts how often the
    // importer asks. With the same module and options the second run asks equally often, so that
    // count is the number of the last call.
    if (lastCall) {
        QTemporaryDir probeOut;
        ImportOptions probe = options;
        probe.outputPath = probeOut.path().toStdString();
        std::ostringstream ignored;
        Importer counting(probe, ignored);
        int calls = 0;
        // Counts and never cancels, as a counter that goes up from 0 is not below 0.
        counting.setCancelCheck([&calls] { return ++calls < 0; });
        QCOMPARE(counting.run(), ExitCode::Ok);
        cancelAtCall = calls;
    }

    std::ostringstream messages;
    Importer importer(options, messages);
    int calls = 0;
    // Says yes at exactly one call and no at all others, so an importer that dropped that answer
    // would carry on and end with Ok.
    importer.setCancelCheck([&] { return ++calls == cancelAtCall; });
    QCOMPARE(importer.run(), ExitCode::Interrupted);
    // Shows that the cancel came at the planned call and that the importer didn't ask again
    // afterwards.
    QCOMPARE(calls, cancelAtCall);
    QVERIFY(QString::fromStdString(messages.str()).contains(QStringLiteral("interrupted")));
    QCOMPARE(filesIn(out.path()), QStringList());
}

// Both imports end through Importer::complete: the database is finished, a cancel that came after the
// last verse still leaves nothing, and only then is the file put in place.
void TestImport::everyImportEndsTheSameWay_data()
{
    QTest::addColumn<bool>("metadataWritten");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("written") << true << false << int(ExitCode::Ok) << "";
    QTest::newRow("cancelled after the last verse")
        << true << true << int(ExitCode::Interrupted) << "interrupted; no file written";
    QTest::newRow("metadata not written")
        << false << false << int(ExitCode::ImportFailed) << "cannot write the database: ";
}

// Calls the closing step directly with a small hand-made database, which makes it possible to
// claim that the metadata failed or that a cancel came late without having to bring either about.
void TestImport::everyImportEndsTheSameWay()
{
    QFETCH(bool, metadataWritten);
    QFETCH(bool, cancelled);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir out;
    AtomicOutputFile output;
    // Has to come before complete, which is given this prepared output. The false stands for not
    // overwriting, and nothing is there to overwrite.
    QCOMPARE(output.prepare(out.path().toStdString(), false), AtomicOutputFile::Status::Ready);
    BibleDatabase database;
    QVERIFY(database.open());
    QVERIFY(database.addBook(1, "Genesis"));
    QVERIFY(database.addVerse(1, "Genesis", 1, 1, "In the beginning"));
    std::string said;
    QCOMPARE(Importer::complete(
                 database, metadataWritten, output, [cancelled] { return cancelled; }, said),
             ExitCode(code));
    // Compares the whole message, not a part of it. In the metadata row nothing follows the colon,
    // because only the flag says that a write failed and every call on the database itself
    // succeeded.
    QCOMPARE(QString::fromStdString(said), message);
    const QStringList expected =
        ExitCode(code) == ExitCode::Ok ? QStringList{QStringLiteral("bible.mdb")} : QStringList();
    // Called in every row on purpose: after a successful complete it must leave the finished
    // bible.mdb alone, and after a failure nothing may remain once it has run.
    output.discard();
    QCOMPARE(filesIn(out.path()), expected);
}

void TestImport::interruptedBySignalLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// Sends a real signal to a running import. The module has to be long enough for the signal to
// arrive before the end, so it gets 5 books of 27 chapters with 12 verses each, 1620 verses with
// markup to clean.
void TestImport::interruptedBySignalLeavesNothing()
{
    QFETCH(int, signal);
    SwordFixture library;
    QVector<SwordFixture::Verse> verses;
    const QString text = QStringLiteral("<w lemma=\"strong:H1\">And</w> <w lemma=\"strong:H2\">the</w> "
                                        "<w lemma=\"strong:H3\">word</w><note>n</note> of the <w>LORD</w>.");
    for (const QString book : {"Gen", "Exod", "Lev", "Num", "Deut"})
        for (int chapter = 1; chapter <= 27; ++chapter)
            for (int verse = 1; verse <= 12; ++verse)
                verses.push_back({QStringLiteral("%1.%2.%3").arg(book).arg(chapter).arg(verse), text});
    QVERIFY2(library.addModule(QStringLiteral("Long"), verses), qPrintable(library.error()));

    QTemporaryDir out;
    QProcess process;
    process.start(QStringLiteral(LUMENQUILL_IMPORT_EXE),
                  {QStringLiteral("--sword-path"), library.path(), QStringLiteral("Long"), out.path()});
    QVERIFY(process.waitForStarted());
    bool signalled = false;
    // Looks for the first file about every half millisecond. The 20000 rounds limit the wait to
    // somewhat over ten seconds, so a run that never writes ends in a failed check and not in an
    // endless loop.
    for (int i = 0; i < 20000 && process.state() == QProcess::Running; ++i) {
        // A file in the output folder shows that the run has begun its output and so has something
        // to clean up. An earlier signal could pass the test without proving that.
        if (!filesIn(out.path()).isEmpty()) {
            ::kill(pid_t(process.processId()), signal);
            signalled = true;
            break;
        }
        QThread::usleep(500);
    }
    QVERIFY(process.waitForFinished(60000));
    QVERIFY(signalled);
    // The import may finish between the look into the folder and the signal. That says nothing
    // about interruption, so the row is skipped and not failed.
    if (process.exitCode() == 0)
        QSKIP("the import finished before the signal arrived");
    // A process killed by the signal itself would be reported as a crash. A normal exit means that
    // the importer caught it and ended on its own terms, with its own exit code.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), toInt(ExitCode::Interrupted));
    QCOMPARE(filesIn(out.path()), QStringList());
}

void TestImport::signalEndsStuckRun()
{
    // A module file that never delivers its data (a FIFO nobody writes to) holds the run
    // in a read that no signal interrupts; one signal must still end it, with nothing left.
    QTemporaryDir libraryCopy;
    const QString library = libraryCopy.filePath(QStringLiteral("library"));
    QVERIFY(SwordFixture::copyLibrary(m_damageSource.path(), library));
    const QString fifo = library + QStringLiteral("/mods.d/stuck.conf");
    // The FIFO lies among the conf files, which are read to learn what modules exist, so the run
    // gets stuck even though it asks for the healthy module Damage.
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);

    QTemporaryDir out;
    QProcess process;
    process.start(QStringLiteral(LUMENQUILL_IMPORT_EXE),
                  {QStringLiteral("--sword-path"), library, QStringLiteral("Damage"), out.path()});
    QVERIFY(process.waitForStarted());
    // Opening the writing end succeeds once the importer has opened the FIFO to read it.
    int writer = -1;
    for (int i = 0; i < 200000 && writer < 0 && process.state() == QProcess::Running; ++i) {
        // With O_NONBLOCK the open fails at once while no reader is there, where a plain open
        // would wait. Success therefore tells that the importer has reached the FIFO, and the open
        // writing end then keeps its read waiting for data.
        writer = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (writer < 0)
            QThread::usleep(100);
    }
    QVERIFY2(writer >= 0, "the importer never opened the FIFO");
    ::kill(pid_t(process.processId()), SIGTERM);
    // The writing end must stay open during this wait. Closing it would give the reader an end of
    // file, and the run could go on without the signal having done anything.
    const bool finished = process.waitForFinished(30000);
    ::close(writer);
    // With the writer closed the stuck read returns, which gives a run that ignored the signal the
    // chance to end by itself before the check below reports the failure.
    if (!finished)
        process.waitForFinished(30000);
    QVERIFY2(finished, "one SIGTERM did not end a stuck import");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), toInt(ExitCode::Interrupted));
    QCOMPARE(filesIn(out.path()), QStringList());
}

void TestImport::sizeLimitLeavesNothing_data()
{
    QTest::addColumn<bool>("overGoodFile"); // with --force, over a bible.mdb already there
    QTest::newRow("a new file") << false;
    QTest::newRow("over a good file") << true;
}

// A file-size limit (ulimit -f) the database passes: the write fails in the system's words, and the
// run ends with nothing of its own left, as on a full disk. The importer, not this test, keeps the
// limit's signal from ending it.
void TestImport::sizeLimitLeavesNothing()
{
    QFETCH(bool, overGoodFile);
    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    QByteArray good;
    if (overGoodFile) {
        // Starts from a real database, so that the comparison at the end shows that a failed
        // forced run leaves the earlier import byte for byte as it was.
        QVERIFY(QFile::copy(m_cleanDb, db));
        QFile file(db);
        QVERIFY(file.open(QIODevice::ReadOnly));
        good = file.readAll();
    }
    constexpr rlim_t limit = 1024; // the marker line fits, the database does not
    // Guards the premise: if the database were ever to fit into 1024 bytes, the limit would not be
    // reached and the test would check nothing.
    QVERIFY(QFileInfo(m_cleanDb).size() > qint64(limit));
    QProcess process;
    process.setProgram(QStringLiteral(LUMENQUILL_IMPORT_EXE));
    QStringList arguments = withLibrary({QStringLiteral("Clean"), db});
    if (overGoodFile)
        arguments.prepend(QStringLiteral("--force"));
    process.setArguments(arguments);
    // Runs in the child between fork and exec, so the limit holds for the importer alone and not
    // for the test process.
    process.setChildProcessModifier([] {
        // Sets the soft and the hard limit alike, so an importer without special privileges can't
        // raise it again.
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        // An ignored signal stays ignored across exec. Going back to the default action makes sure
        // that nothing inherited from the test's surroundings shields the importer from SIGXFSZ.
        std::signal(SIGXFSZ, SIG_DFL);
    });
    process.start();
    QVERIFY(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), toInt(ExitCode::ImportFailed));
    // The system's own error text has to reach the user, as it is what tells this cause apart from
    // other failed writes.
    QVERIFY2(err.contains(QStringLiteral(": File too large")), qPrintable(err));
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QString());
    if (overGoodFile) {
        QCOMPARE(filesIn(out.path()), QStringList{"bible.mdb"});
        QFile file(db);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), good);
    } else {
        QCOMPARE(filesIn(out.path()), QStringList());
    }
}

void TestImport::listShowsOnlyBibles()
{
    const Run run = runImporter(withLibrary({QStringLiteral("--list")}));
    QCOMPARE(run.exitCode, 0);
    const QStringList names = [&] {
        QStringList result;
        // Each line holds fields separated by tabs, and the first is the module name.
        for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result << line.section(QLatin1Char('\t'), 0, 0);
        return result;
    }();
    // Notes is missing because it is a commentary. Blank is listed although importing it fails, so
    // the list goes by the kind of module and not by its text. The names come sorted, not in the
    // order they were added.
    QCOMPARE(names, (QStringList{"Blank", "Clean", "Marks"}));
    QVERIFY(run.out.contains(QStringLiteral("Fixture module Clean")));
}

void TestImport::psalmTitles_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("verses");
    QTest::addColumn<QString>("keepTitles");
    const QString psalm3 = QStringLiteral("LORD, how are they increased that trouble me!");
    const QString psalm4 = QStringLiteral("Hear me when I call, O God of my righteousness:");
    const QString aleph = QStringLiteral("Blessed are the undefiled in the way.");
    const QString beth = QStringLiteral("Wherewithal shall a young man cleanse his way?");
    QTest::newRow("left out") << QStringList{} << QStringList{psalm3, psalm4, aleph, beth} << "0";
    // A kept title stands in front of verse 1, followed by one space. The headings of Psalm 119
    // appear in neither row, so --keep-titles brings back only real psalm titles.
    QTest::newRow("kept") << QStringList{"--keep-titles"}
                          << QStringList{"A Psalm of David, when he fled from Absalom his son. " + psalm3,
                                         "To the chief Musician on Neginoth, A Psalm of David. " + psalm4,
                                         aleph, beth}
                          << "1";
}

void TestImport::psalmTitles()
{
    // Titles as the modules have them: above verse 1 (osis2mod stores them in the verse
    // entry, before the verse's own words), inside verse 1, and the acrostic headings of
    // Psalm 119, which are headings and never part of a verse.
    SwordFixture library;
    // The canonical and type attributes mark a title that belongs to the psalm. The headings of
    // Psalm 119 below have neither.
    const QString title = QStringLiteral("<title canonical=\"true\" type=\"psalm\">%1</title>");
    QVERIFY2(
        library.addModule(
            QStringLiteral("Psalter"),
            {{QStringLiteral("Ps.3.1"),
              QStringLiteral("<w lemma=\"strong:H3068\">LORD</w>, how are they increased that trouble me!"),
              title.arg(QStringLiteral(
                  "A <w lemma=\"strong:H4210\">Psalm</w> of David, when he fled from Absalom his son."))},
             {QStringLiteral("Ps.4.1"),
              title.arg(QStringLiteral("To the chief Musician on Neginoth, A Psalm of David.")) +
                  QStringLiteral("Hear me when I call, O God of my righteousness:")},
             {QStringLiteral("Ps.119.1"), QStringLiteral("Blessed are the undefiled in the way."),
              QStringLiteral("<title><foreign>א ALEPH.</foreign></title>")},
             {QStringLiteral("Ps.119.9"), QStringLiteral("Wherewithal shall a young man cleanse his way?"),
              QStringLiteral("<title><foreign>ב BETH.</foreign></title>")}}),
        qPrintable(library.error()));
    QFETCH(QStringList, options);
    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    const Run run = runImporter(QStringList{QStringLiteral("--sword-path"), library.path()} + options +
                                QStringList{QStringLiteral("Psalter"), db});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    MdbQuery query(db);
    QTEST(query.column(QStringLiteral("SELECT TextData FROM BibleTable ORDER BY Chapter, Verse")), "verses");
    QTEST(query.value(QStringLiteral("SELECT Value FROM Metadata WHERE Key = 'KeepTitles'")), "keepTitles");
}

// Each row damages one file of a module in one way and names the verse and the reason that the
// message must give. Offsets are written as entry number times entry size plus the position within
// the entry. They rest on the layout of the modules built from damageVerses, so a change to those
// verses can call for new numbers.
void TestImport::damagedModuleFails_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("file");
    QTest::addColumn<Damage>("damage");
    // The verse where the import has to stop. When a whole compressed block is bad, this is the
    // first verse of the book in that block, whichever byte was changed.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("reason");

    // Damage (compressed): Genesis in block 1, Exodus in 2, Malachi in 3, the last of ot.bzz.
    // Verse entries (ot.bzv, ot.vss): Exodus 1:1 is entry 1588, Malachi 1:1 entry 24057; the
    // entries before them hold the book's and the chapter's introductions.
    const QString z = QStringLiteral("Damage");
    QTest::newRow("ot.bzz one byte short") << z << "ot.bzz" << Damage{"truncate", 0, -1} << "Malachi 1:1"
                                           << "ot.bzz holds";
    // Byte 2315 lies in the block of Exodus. Genesis before it can still be read, so the failure
    // has to be placed at Exodus and not at the start of the module.
    QTest::newRow("ot.bzz changed byte") << z << "ot.bzz" << Damage{"xor", 2275 + 40, 0x55} << "Exodus 1:1"
                                         << "";
    // An entry of ot.bzs has 12 bytes: where the block starts, its compressed size and its
    // uncompressed size, four bytes each. This flips the lowest bit of the start of block 2, so
    // reading begins one byte off.
    QTest::newRow("ot.bzs block moved") << z << "ot.bzs" << Damage{"xor", 2 * 12, 0x01} << "Exodus 1:1"
                                        << "libsword reports";
    // Byte 5 is the second byte of the compressed size. Its top bit adds 32768, which puts the end
    // of block 3 beyond the end of ot.bzz.
    QTest::newRow("ot.bzs block past the end")
        << z << "ot.bzs" << Damage{"xor", 3 * 12 + 5, 0x80} << "Malachi 1:1"
        << "places block 3";
    // Byte 7 is the highest byte of the compressed size. With 0xB0 there, the size is at least
    // 2952790016, more than a signed 32-bit number can hold, so it also tests that the size isn't
    // taken for a negative one.
    QTest::newRow("ot.bzs block 3 GB long")
        << z << "ot.bzs" << Damage{"set", 1 * 12 + 7, 0xB0} << "Genesis 1:1"
        << "places block 1 at bytes 1110-";
    // The same for byte 11, the top of the uncompressed size. The run must refuse such a block in
    // plain words and not try to unpack it.
    QTest::newRow("ot.bzs block of 3 GB uncompressed")
        << z << "ot.bzs" << Damage{"set", 1 * 12 + 11, 0xB0} << "Genesis 1:1"
        << "more than any book";
    // 24 bytes leave room for blocks 0 and 1 only. Genesis in block 1 still works, and Exodus in
    // block 2 is the first to fail.
    QTest::newRow("ot.bzs cut short") << z << "ot.bzs" << Damage{"truncate", 0, 2 * 12} << "Exodus 1:1"
                                      << "lists 2 blocks";
    // An entry of ot.bzv has 10 bytes: the block, the start within it and a two-byte size. Cutting
    // at 15890 keeps entries 0 to 1588, so Exodus 1:1 is the last verse listed and 1:2 the first
    // without an entry.
    QTest::newRow("ot.bzv cut short") << z << "ot.bzv" << Damage{"truncate", 0, 1589 * 10} << "Exodus 1:2"
                                      << "ot.bzv ends at byte 15890";
    // Byte 8 is the low byte of the verse's size. The sentence has 50 characters, so a size of 90
    // reaches into Exodus 1:2.
    QTest::newRow("ot.bzv verse grown into the next")
        << z << "ot.bzv" << Damage{"set", 1588 * 10 + 8, 90} << "Exodus 1:1"
        << "overlapping";
    // Points Malachi at block 9, while ot.bzs lists blocks 0 to 3.
    QTest::newRow("ot.bzv block out of range")
        << z << "ot.bzv" << Damage{"set", 24057 * 10, 9} << "Malachi 1:1"
        << "lists 4 blocks";
    QTest::newRow("nt.bzz missing") << z << "nt.bzz" << Damage{"truncate", 0, 0} << "Matthew 1:1"
                                    << "nt.bzz holds 0 bytes";
    // A testament's index missing or empty while its text is there: the module is damaged, not a
    // module of the other testament alone (that one has an empty text file).
    QTest::newRow("ot.bzv missing") << z << "ot.bzv" << Damage{"remove"} << "Genesis 1:1"
                                    << "ot.bzv is missing, but ot.bzz holds";
    QTest::newRow("nt.bzv empty") << z << "nt.bzv" << Damage{"truncate", 0, 0} << "Matthew 1:1"
                                  << "nt.bzv is empty, but nt.bzz holds";
    QTest::newRow("ot.bzs missing") << z << "ot.bzs" << Damage{"remove"} << "Genesis 1:1"
                                    << "ot.bzs is missing, but ot.bzz holds";
    // The size is lowered by 3 as a two-byte number, so the last three bytes of the verse are
    // claimed by no entry. Without a check for such gaps the verse would be imported with its end
    // cut off. The contents of to don't matter here, only its length of 2.
    QTest::newRow("ot.bzv verse cut short")
        << z << "ot.bzv" << Damage{"add", 1588 * 10 + 8, -3, {}, QByteArray(2, 0)} << "Exodus 1:1"
        << "belong to no verse";
    // Entry 1586 is the book's introduction, two places before Exodus 1:1. It is no verse, so the
    // message names the verse that follows and adds the entry itself.
    QTest::newRow("ot.bzv book heading cut short")
        << z << "ot.bzv" << Damage{"add", 1586 * 10 + 8, -2, {}, QByteArray(2, 0)} << "Exodus 1:1"
        << "ot.bzv entry 1586, before this verse: ot.bzv gives that entry";

    const QString raw = QStringLiteral("RawDamage");
    // A raw module keeps its text uncompressed, so only the last verse, Malachi 1:2, loses bytes.
    // In the compressed module a single missing byte spoils all of Malachi.
    QTest::newRow("ot two bytes short") << raw << "ot" << Damage{"truncate", 0, -2} << "Malachi 1:2"
                                        << "ot holds";
    QTest::newRow("nt.vss missing") << raw << "nt.vss" << Damage{"remove"} << "Matthew 1:1"
                                    << "nt.vss is missing, but nt holds";
    QTest::newRow("ot.vss zeroed") << raw << "ot.vss" << Damage{"zero"} << "Genesis 1:1"
                                   << "ot.vss gives no verse any text, but ot holds";
    // Entries of the raw module have 6 bytes, a four-byte start and a two-byte size, so the size
    // is at byte 4.
    QTest::newRow("ot.vss verse cut short")
        << raw << "ot.vss" << Damage{"add", 1588 * 6 + 4, -1, {}, QByteArray(2, 0)} << "Exodus 1:1"
        << "belong to no verse";
    // The wide module has four-byte sizes and thus 8 bytes to an entry. The field to change is
    // four bytes wide, hence the longer to.
    QTest::newRow("ot.vss verse of four bytes cut short")
        << QStringLiteral("WideDamage") << "ot.vss" << Damage{"add", 1588 * 8 + 4, -2, {}, QByteArray(4, 0)}
        << "Exodus 1:1"
        << "belong to no verse";
    // Flips a bit worth 4 in the start of the verse, which shifts its text four bytes against its
    // neighbours while its size stays the same.
    QTest::newRow("ot.vss verse moved") << raw << "ot.vss" << Damage{"xor", 1588 * 6, 0x04} << "Exodus 1:1"
                                        << "overlapping";
    // Byte 7 is the highest byte of the four-byte size, so a 1 there makes it at least 16777216,
    // far beyond the length of the file.
    QTest::newRow("ot.vss verse of 16 MB")
        << QStringLiteral("WideDamage") << "ot.vss" << Damage{"set", 1588 * 8 + 7, 0x01} << "Exodus 1:1"
        << "more than any verse holds";
    // The length 6 has to be given, since a plain C string would end at the NUL after "Reu".
    // damageFile would then refuse the replacement because its length differs from that of
    // "Reuben".
    QTest::newRow("NUL byte in ot") << raw << "ot"
                                    << Damage{"replace", 0, 0, "Reuben", QByteArray("Reu\0en", 6)}
                                    << "Exodus 1:2"
                                    << "NUL byte";
}

// Copies the library for each row, damages one file in the copy and imports from there. The rows
// therefore don't influence each other, and each run meets exactly one fault.
void TestImport::damagedModuleFails()
{
    QFETCH(QString, module);
    QFETCH(QString, file);
    QFETCH(Damage, damage);
    QTemporaryDir copy;
    const QString library = copy.filePath(QStringLiteral("library"));
    QVERIFY(SwordFixture::copyLibrary(m_damageSource.path(), library));
    QVERIFY(damageFile(SwordFixture::dataPath(library, module) + QLatin1Char('/') + file, damage));

    QTemporaryDir out;
    const Run run = runImporter({QStringLiteral("--sword-path"), library, module, out.path()});
    QCOMPARE(run.exitCode, toInt(ExitCode::ImportFailed));
    QFETCH(QString, place);
    QFETCH(QString, reason);
    const QString expected =
        QStringLiteral("lumenquill-import: module '%1' is damaged at %2: ").arg(module, place);
    QVERIFY2(run.err.startsWith(expected), qPrintable(run.err));
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QVERIFY2(run.err.trimmed().endsWith(QStringLiteral("no file written")), qPrintable(run.err));
    // Exactly one line break means that the whole report is one line, without extra lines from
    // libsword or a second error.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(filesIn(out.path()), QStringList());
}

void TestImport::blockOfAnotherSizeFails()
{
    // Exodus's block and its last verse made one byte longer together: every entry agrees with the
    // block list, but the block decompresses to a byte less than the list says.
    QTemporaryDir copy;
    const QString library = copy.filePath(QStringLiteral("library"));
    QVERIFY(SwordFixture::copyLibrary(m_damageSource.path(), library));
    const QString data = SwordFixture::dataPath(library, QStringLiteral("Damage"));
    // Position 32 is the uncompressed size of block 2, a four-byte number. Raising it by one makes
    // ot.bzs promise a byte that the block doesn't hold.
    QVERIFY(damageFile(data + QStringLiteral("/ot.bzs"), Damage{"add", 2 * 12 + 8, 1, {}, QByteArray(4, 0)}));
    // Position 15898 is the size of Exodus 1:2, the last verse in that block. Without this second
    // change the verse entries and the block list would already disagree, and the import would
    // fail before the size after unpacking came into play.
    QVERIFY(
        damageFile(data + QStringLiteral("/ot.bzv"), Damage{"add", 1589 * 10 + 8, 1, {}, QByteArray(2, 0)}));
    QTemporaryDir out;
    const Run run =
        runImporter({QStringLiteral("--sword-path"), library, QStringLiteral("Damage"), out.path()});
    QCOMPARE(run.exitCode, toInt(ExitCode::ImportFailed));
    QVERIFY2(run.err.contains(QStringLiteral("damaged at Exodus 1:1: block 2 decompresses to ")),
             qPrintable(run.err));
    QCOMPARE(filesIn(out.path()), QStringList());
}

// A module of one testament has the other's text file empty: it is whole, not damaged.
void TestImport::moduleOfOneTestament_data()
{
    // The storage goes through the table as an int and is cast back in the test, which spares the
    // enum a metatype of its own.
    QTest::addColumn<int>("storage");
    QTest::addColumn<QString>("book");
    QTest::newRow("raw, New Testament") << int(SwordFixture::Storage::Raw) << "Matt";
    QTest::newRow("compressed, New Testament") << int(SwordFixture::Storage::Compressed) << "Matt";
    QTest::newRow("compressed, Old Testament") << int(SwordFixture::Storage::Compressed) << "Gen";
}

// The counterpart of the rows in damagedModuleFails_data where an index is missing or empty: there
// the text file of that testament holds something, here it is empty and the import must succeed.
void TestImport::moduleOfOneTestament()
{
    QFETCH(int, storage);
    QFETCH(QString, book);
    SwordFixture library;
    QVERIFY2(library.addModule(QStringLiteral("Half"),
                               {{book + QStringLiteral(".1.1"), QStringLiteral("The first.")},
                                {book + QStringLiteral(".1.2"), QStringLiteral("The second.")}},
                               SwordFixture::Kind::Bible, QStringLiteral("en"),
                               SwordFixture::Storage(storage)),
             qPrintable(library.error()));
    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    const Run run = runImporter({QStringLiteral("--sword-path"), library.path(), QStringLiteral("Half"), db});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(MdbQuery(db).column(QStringLiteral("SELECT TextData FROM BibleTable ORDER BY Verse")),
             (QStringList{"The first.", "The second."}));
}

void TestImport::textEncoding_data()
{
    QTest::addColumn<QString>("encoding"); // Encoding= in the conf; null: no such line
    // Must always be two bytes long, since damageFile only replaces "QQ" with something of the
    // same length. That is why the single byte E9 is followed by an exclamation mark.
    QTest::addColumn<QByteArray>("bytes"); // in place of "QQ" in Genesis 1:1
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result"); // Genesis 1:1 as imported, or the message

    QTest::newRow("utf-8") << "UTF-8" << QByteArray("\xC3\xA9") << 0 << "In the beginning é.";
    QTest::newRow("latin-1 converted") << "Latin-1" << QByteArray("\xE9!") << 0 << "In the beginning é!.";
    // A null QString makes setConfEntry remove the line, so the module says nothing about its
    // encoding. The result must equal that of the row above, which names Latin-1.
    QTest::newRow("no encoding means latin-1")
        << QString() << QByteArray("\xE9!") << 0 << "In the beginning é!.";
    // In strict Latin-1 these two bytes are control characters, while Windows-1252 has curly
    // double quotes there. The import reads them as quotes and then straightens them like any
    // others.
    QTest::newRow("windows-1252 quotes in latin-1")
        << "Latin-1" << QByteArray("\x93\x94") << 0 << "In the beginning \"\".";
    QTest::newRow("latin-1 bytes declared utf-8")
        << "UTF-8" << QByteArray("\xE9!") << 1
        << "module 'Encoded' is damaged at Genesis 1:1: the text is not valid UTF-8 (byte 0xE9 at offset";
    // ED A0 is how the encoding of a surrogate would begin. UTF-8 allows only 80 to 9F after ED,
    // so the text is invalid from the byte ED on.
    QTest::newRow("surrogate in utf-8")
        << "UTF-8" << QByteArray("\xED\xA0\x80", 3).left(2) << 1 << "not valid UTF-8 (byte 0xED";
    // Genesis 1:1 has 20 bytes, which pair up into ten valid if meaningless UTF-16 units. Genesis
    // 1:2 has 17, an odd number, so it is the first verse that can be recognised as wrong.
    QTest::newRow("utf-8 declared utf-16") << "UTF-16" << QByteArray("\xC3\xA9") << 1
                                           << "is damaged at Genesis 1:2: the text is not valid UTF-16";
}

void TestImport::textEncoding()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);
    QTemporaryDir copy;
    const QString library = copy.filePath(QStringLiteral("library"));
    QVERIFY(SwordFixture::copyLibrary(m_damageSource.path(), library));
    // Works because this module is stored raw: its text lies in the file ot as plain bytes, and
    // "QQ" can be found there.
    QVERIFY(damageFile(SwordFixture::dataPath(library, QStringLiteral("Encoded")) + QStringLiteral("/ot"),
                       Damage{"replace", 0, 0, "QQ", bytes}));
    QVERIFY(setConfEntry(SwordFixture::confPath(library, QStringLiteral("Encoded")),
                         QStringLiteral("Encoding"), encoding));

    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    const Run run = runImporter({QStringLiteral("--sword-path"), library, QStringLiteral("Encoded"), db});
    QTEST(run.exitCode, "exitCode");
    QFETCH(QString, result);
    if (run.exitCode == 0) {
        QCOMPARE(MdbQuery(db).column(QStringLiteral("SELECT TextData FROM BibleTable ORDER BY Verse")),
                 (QStringList{result, "The caf@ of Eden."}));
    } else {
        QVERIFY2(run.err.contains(result), qPrintable(run.err));
        QCOMPARE(filesIn(out.path()), QStringList());
    }
}

void TestImport::bookTitlesInModuleLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("locale"); // BookTitleLocale in the metadata

    const QStringList english{"Genesis", "Leviticus", "II Chronicles"};
    const QStringList spanish{"Génesis", "Levítico", "2 Crónicas"};
    QTest::newRow("spanish module") << "es" << QStringList{} << spanish << "es";
    QTest::newRow("german module") << "de" << QStringList{} << QStringList{"1. Mose", "3. Mose", "2. Chronik"}
                                   << "de";
    // There is no need for a separate Mexican Spanish set of titles: the region is dropped, and
    // the metadata records the locale really used, es, not the language of the module.
    QTest::newRow("regional language falls back") << "es-MX" << QStringList{} << spanish << "es";
    QTest::newRow("english module") << "en" << QStringList{} << english << "";
    QTest::newRow("language without locale") << "xx" << QStringList{} << english << "";
    // An explicit --locale beats the language in the module's conf, both for the titles and for
    // the locale recorded in the metadata.
    QTest::newRow("option wins") << "es" << QStringList{"--locale", "de"}
                                 << QStringList{"1. Mose", "3. Mose", "2. Chronik"} << "de";
}

void TestImport::bookTitlesInModuleLanguage()
{
    QFETCH(QString, language);
    SwordFixture library;
    // Genesis, Leviticus and Second Chronicles are chosen because their titles differ clearly
    // between the languages, and the numbered book also shows how each language writes the number.
    QVERIFY2(library.addModule(QStringLiteral("Tongue"),
                               {{QStringLiteral("Gen.1.1"), QStringLiteral("a")},
                                {QStringLiteral("Lev.1.1"), QStringLiteral("b")},
                                {QStringLiteral("2Chr.1.1"), QStringLiteral("c")}},
                               SwordFixture::Kind::Bible, language),
             qPrintable(library.error()));
    QFETCH(QStringList, options);
    QTemporaryDir out;
    const QString db = out.filePath(QStringLiteral("bible.mdb"));
    const Run run = runImporter(QStringList{QStringLiteral("--sword-path"), library.path()} + options +
                                QStringList{QStringLiteral("Tongue"), db});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    MdbQuery query(db);
    QTEST(query.column(QStringLiteral("SELECT BookTitle FROM qryBooktitles")), "titles");
    QTEST(query.value(QStringLiteral("SELECT Value FROM Metadata WHERE Key = 'BookTitleLocale'")), "locale");
}

void TestImport::similarNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("suggested");
    QTest::newRow("other case") << "engkjv2006eb" << QStringList{"engKJV2006eb"};
    QTest::newRow("letter missing") << "engWEB205eb" << QStringList{"engWEB2015eb"};
    QTest::newRow("letter changed") << "engKJV2006xb" << QStringList{"engKJV2006eb"};
    // Two neighbouring letters in the wrong order count as one step, and the row below has two
    // such pairs and is still accepted.
    QTest::newRow("letters swapped") << "engKVJ2006eb" << QStringList{"engKJV2006eb"};
    QTest::newRow("two pairs swapped") << "engKVJ2006be" << QStringList{"engKJV2006eb"};
    QTest::newRow("two letters changed") << "engWEB2016ea" << QStringList{"engWEB2015eb"};
    // Both kjv and KJVA are near. A name that differs only in case wins outright, so the one with
    // an additional letter is not offered beside it.
    QTest::newRow("case beats an edit") << "KJV" << QStringList{"kjv"};
    // Two names are equally far away, each with two more letters, so both are given. They come
    // back in alphabetical order, although the installed list has them the other way round.
    QTest::newRow("equally close") << "engKJV2006" << QStringList{"engKJV2006ea", "engKJV2006eb"};
    QTest::newRow("three letters off") << "engWEB2019xx" << QStringList{};
    QTest::newRow("short name, one off") << "KJ" << QStringList{"kjv"};
    // Swapping the letters and adding the v makes two steps. That is allowed for long names but
    // too much for one of two letters, where almost anything would match.
    QTest::newRow("short name, two off") << "JK" << QStringList{};
    QTest::newRow("unrelated") << "Vulgate" << QStringList{};
}

// Calls the name search directly with a fixed list, so the limits on distance can be tested
// without building a module for each name.
void TestImport::similarNames()
{
    QFETCH(QString, typed);
    const std::vector<std::string> installed{"engKJV2006eb", "engKJV2006ea", "engWEB2015eb",
                                             "kjv",          "KJVA",         "spaRV1909eb"};
    QStringList suggested;
    for (const std::string& name : SwordLibrary::similarNames(typed.toStdString(), installed))
        suggested << QString::fromStdString(name);
    QTEST(suggested, "suggested");
}

void TestImport::abbreviationGetsAHint()
{
    // A module's own abbreviation (Abbreviation= in its conf) is what a user knows it by.
    QTemporaryDir copy;
    const QString library = copy.filePath(QStringLiteral("library"));
    QVERIFY(SwordFixture::copyLibrary(m_library.path(), library));
    // Edits the conf in the copy only, as the other tests still use the shared library.
    QVERIFY(setConfEntry(SwordFixture::confPath(library, QStringLiteral("Marks")),
                         QStringLiteral("Abbreviation"), QStringLiteral("MKS")));
    // The abbreviation is typed in lower case although the conf has it in capitals. It is good for
    // a hint but not for an import: the run still ends with UnknownModule, and the hint gives the
    // module's real name.
    const Run run =
        runImporter({QStringLiteral("--sword-path"), library, QStringLiteral("mks"), copy.path()});
    QCOMPARE(run.exitCode, toInt(ExitCode::UnknownModule));
    QVERIFY2(run.err.contains(QStringLiteral("did you mean 'Marks'?")), qPrintable(run.err));
}

// Starts the tests with a QCoreApplication, which QProcess can work with and which needs no
// display. The moc output is included below because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
