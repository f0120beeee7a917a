#include "ExitCode.h"
#include "Importer.h"
#include "MdbQuery.h"
#include "SwordFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sstream>
#include <unistd.h>

namespace {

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
};

QVector<SwordFixture::Verse> cleanupVerses()
{
    QVector<SwordFixture::Verse> verses;
    int number = 1;
    for (const CleanupCase& item : cleanupCases)
        verses.push_back({QStringLiteral("Gen.1.%1").arg(number++), QString::fromUtf8(item.osis)});
    return verses;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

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
    void interruptedBySignalLeavesNothing();
    void listShowsOnlyBibles();

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run runImporter(const QStringList& arguments);
    QStringList withLibrary(const QStringList& arguments) const;

    SwordFixture m_library;
    QTemporaryDir m_cleanOutput;
    QString m_cleanDb;
};

TestImport::Run TestImport::runImporter(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(LUMENQUILL_IMPORT_EXE), arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList TestImport::withLibrary(const QStringList& arguments) const
{
    return QStringList{QStringLiteral("--sword-path"), m_library.path()} + arguments;
}

void TestImport::initTestCase()
{
    QVERIFY2(!SwordFixture::osis2modPath().isEmpty(), "osis2mod not found: install libsword-utils");
    QVERIFY2(m_library.isValid(), qPrintable(m_library.error()));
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

    m_cleanDb = m_cleanOutput.filePath(QStringLiteral("clean.mdb"));
    const Run run = runImporter(withLibrary({QStringLiteral("Clean"), m_cleanDb}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
}

void TestImport::cleanupRules_data()
{
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("expected");
    int number = 1;
    for (const CleanupCase& item : cleanupCases)
        QTest::newRow(item.name) << number++ << QString::fromUtf8(item.expected);
}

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
    QCOMPARE(text, QStringList{expected});
}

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
    QCOMPARE(query.column(
                 QStringLiteral("SELECT Verse || ':' || TextData FROM BibleTable ORDER BY Chapter, Verse")),
             (QStringList{"1:First.", "5:Both.", "7:Last."}));
}

void TestImport::booksInCanonicalOrder()
{
    SwordFixture library;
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
    QCOMPARE(query.column(QStringLiteral("SELECT Ordinal || ' ' || BookTitle FROM Books ORDER BY Ordinal")),
             (QStringList{"1 Genesis", "2 Exodus", "3 Matthew", "4 Revelation of John"}));
    const QString ordered = QStringLiteral("SELECT TextData FROM BibleTable WHERE TextData LIKE '%' "
                                           "ORDER BY Chapter, Verse");
    QCOMPARE(query.column(ordered), (QStringList{"g11", "e11", "m11", "r11", "e12", "g21"}));
    const QString plan =
        query.column(QStringLiteral("EXPLAIN QUERY PLAN ") + ordered, 3).join(QLatin1Char('\n'));
    QVERIFY2(query.error().isEmpty(), qPrintable(query.error()));
    QVERIFY2(plan.startsWith(QStringLiteral("SCAN BibleTable")), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
}

void TestImport::textOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");
    QTest::newRow("defaults") << QStringList{} << "\"The LORD's,\" 'he' said.";
    QTest::newRow("keep quotes") << QStringList{"--keep-quotes"} << "“The LORD’s,” ‘he’ said.";
    QTest::newRow("keep pilcrow") << QStringList{"--keep-pilcrow"} << "¶ \"The LORD's,\" 'he' said.";
    QTest::newRow("keep both") << QStringList{"--keep-pilcrow", "--keep-quotes"}
                               << "¶ “The LORD’s,” ‘he’ said.";
}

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
}

void TestImport::bookTitleLocale_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("default") << QStringList{} << QStringList{"Genesis", "Revelation of John"};
    QTest::newRow("spanish") << QStringList{"--locale", "es"} << QStringList{"Génesis", "Apocalipsis"};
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
    QCOMPARE(query.column(QStringLiteral("SELECT BookTitle FROM qryBooktitles")), titles);
    QCOMPARE(query.column(QStringLiteral("SELECT BookTitle FROM BibleTable ORDER BY BookOrdinal")), titles);
}

void TestImport::errors_data()
{
    QTest::addColumn<QStringList>("arguments"); // {lib} is the fixture library, {out} the output folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString lib = QStringLiteral("{lib}");
    const QString db = QStringLiteral("{out}/bible.mdb");
    QTest::newRow("unknown module") << QStringList{"--sword-path", lib, "Nope", db}
                                    << toInt(ExitCode::UnknownModule) << "no module named 'Nope'";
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
    if (::geteuid() != 0)
        QTest::newRow("read-only folder") << QStringList{"--sword-path", lib, "Clean", "{ro}/bible.mdb"}
                                          << toInt(ExitCode::FolderNotWritable) << "cannot write";
}

void TestImport::errors()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir out;
    const QString readOnly = out.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkdir(readOnly));
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("{lib}"), m_library.path())
            .replace(QStringLiteral("{out}"), out.path())
            .replace(QStringLiteral("{ro}"), readOnly);

    QFETCH(QString, message);
    const Run run = runImporter(arguments);
    QTEST(run.exitCode, "exitCode");
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(filesIn(out.path()), QStringList());
    QCOMPARE(filesIn(readOnly), QStringList());
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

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
    QCOMPARE(MdbQuery(db).value(QStringLiteral("SELECT count(*) FROM BibleTable")),
             QString::number(std::size(cleanupCases)));
    QCOMPARE(filesIn(out.path()), QStringList{"bible.mdb"});
}

void TestImport::writesIntoFolderWithoutProgressOffTerminal()
{
    QTemporaryDir out;
    const Run run = runImporter(withLibrary({QStringLiteral("Marks"), out.path()}));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.contains(QStringLiteral("2 verses in 2 books")), qPrintable(run.out));
    QCOMPARE(filesIn(out.path()), QStringList{"bible.mdb"});
    QCOMPARE(QFile::permissions(out.filePath(QStringLiteral("bible.mdb"))) & QFile::ReadOther,
             QFile::ReadOther);
}

void TestImport::cancelledRunLeavesNothing_data()
{
    QTest::addColumn<int>("cancelAtCall");
    QTest::addColumn<bool>("lastCall");
    QTest::newRow("before the first verse") << 1 << false;
    QTest::newRow("in the middle") << 4 << false;
    QTest::newRow("before the rename") << 0 << true;
}

void TestImport::cancelledRunLeavesNothing()
{
    QFETCH(int, cancelAtCall);
    QTemporaryDir out;
    ImportOptions options;
    options.swordPath = m_library.path().toStdString();
    options.moduleName = "Clean";
    options.outputPath = out.filePath(QStringLiteral("bible.mdb")).toStdString();

    QFETCH(bool, lastCall);
    if (lastCall) {
        QTemporaryDir probeOut;
        ImportOptions probe = options;
        probe.outputPath = probeOut.path().toStdString();
        std::ostringstream ignored;
        Importer counting(probe, ignored);
        int calls = 0;
        counting.setCancelCheck([&calls] { return ++calls < 0; });
        QCOMPARE(counting.run(), ExitCode::Ok);
        cancelAtCall = calls;
    }

    std::ostringstream messages;
    Importer importer(options, messages);
    int calls = 0;
    importer.setCancelCheck([&] { return ++calls == cancelAtCall; });
    QCOMPARE(importer.run(), ExitCode::Interrupted);
    QCOMPARE(calls, cancelAtCall);
    QVERIFY(QString::fromStdString(messages.str()).contains(QStringLiteral("interrupted")));
    QCOMPARE(filesIn(out.path()), QStringList());
}

void TestImport::interruptedBySignalLeavesNothing()
{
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
    for (int i = 0; i < 20000 && process.state() == QProcess::Running; ++i) {
        if (!filesIn(out.path()).isEmpty()) {
            ::kill(pid_t(process.processId()), SIGTERM);
            signalled = true;
            break;
        }
        QThread::usleep(500);
    }
    QVERIFY(process.waitForFinished(60000));
    QVERIFY(signalled);
    if (process.exitCode() == 0)
        QSKIP("the import finished before the signal arrived");
    QCOMPARE(process.exitCode(), toInt(ExitCode::Interrupted));
    QCOMPARE(filesIn(out.path()), QStringList());
}

void TestImport::listShowsOnlyBibles()
{
    const Run run = runImporter(withLibrary({QStringLiteral("--list")}));
    QCOMPARE(run.exitCode, 0);
    const QStringList names = [&] {
        QStringList result;
        for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result << line.section(QLatin1Char('\t'), 0, 0);
        return result;
    }();
    QCOMPARE(names, (QStringList{"Blank", "Clean", "Marks"}));
    QVERIFY(run.out.contains(QStringLiteral("Fixture module Clean")));
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
