// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// lumenquill-import --program-folder: a program folder and a menu entry of the user's own, made by the
// built importer in a temporary home from a fixture module.
#include "CommandLine.h"
#include "ExitCode.h"
#include "ImporterRun.h"
#include "MdbQuery.h"
#include "ProgramFolder.h"
#include "SwordFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace {

// A missing or unreadable file gives the same empty array as an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of key in a desktop entry's text, as written (escapes not undone).
QString entryValue(const QString& entry, const QString& key)
{
    // The equals sign is part of the match and the line must begin with the key, so Exec does not
    // find the TryExec line. The first match wins and a missing key gives an empty string. For
    // Exec the first five characters are cut off.
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

} // namespace

// The tests share one module library and one temporary home, so each uses folder names of its own
// below that home. The menu entry of a fixture import is named after the module and not after the
// folder. Two tests with the same data folder would therefore meet at the same entry file, which
// is why most pass a separate XDG_DATA_HOME.
class TestProgramFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void execLineQuotesThePath_data();
    void execLineQuotesThePath();
    void entryLaunchesFromAnyFolderName();
    void applicationsFolder_data();
    void applicationsFolder();
    void makesFolderAndEntry();
    void refusesExistingUnlessForced();
    void failedImportLeavesNothing();
    void plantedLinksAreNotFollowed();
    void forceReplacesNothingUnlessAllCanBe();
    void failedEntryLeavesWhatWasThere();
    void fromJetFile();
    void stuckRunEndsWithoutItsFolders();

private:
    using Run = ImporterRun;
    // Waits for the run to end and returns its exit code and output. Leaving out xdgDataHome means
    // the variable is not set at all, so the entry goes below the temporary home.
    Run runImporter(const QStringList& arguments, const QString& xdgDataHome = QString());

    // Filled once in initTestCase and only read afterwards; the test that needs a damaged library
    // works on a copy.
    SwordFixture m_library;
    QTemporaryDir m_home;
    QString m_programFolder; // the folder of the built program and importer

    // The Jet reader's name, for the lists of a program folder's files, where the build makes one.
    QStringList withReader() const
    {
        // The build is asked by looking beside the importer, so the same test fits builds with and
        // without the reader. Callers append the result to the end of a sorted list, which is
        // right because the name sorts directly after lumenquill.
        if (QFileInfo::exists(m_programFolder + QStringLiteral("/lumenquill-jet-reader")))
            return {QStringLiteral("lumenquill-jet-reader")};
        return {};
    }
};

void TestProgramFolder::initTestCase()
{
    // A check that fails in this function keeps the other tests from running. The tool is looked
    // for first, so that its absence is reported with the package to install and not as a module
    // that could not be made.
    QVERIFY2(!SwordFixture::osis2modPath().isEmpty(), "osis2mod not found: install libsword-utils");
    QVERIFY2(m_library.isValid(), qPrintable(m_library.error()));
    // One verse in each of two books is enough to show later that both the text and the book
    // titles arrived.
    QVERIFY2(m_library.addModule(QStringLiteral("Fixture"),
                                 {{QStringLiteral("Gen.1.1"), QStringLiteral("In the beginning.")},
                                  {QStringLiteral("Exod.1.1"), QStringLiteral("These are the names.")}}),
             qPrintable(m_library.error()));
    QVERIFY(m_home.isValid());
    // The path of the importer is set by the build. The program, the cursor file and the Jet
    // reader are expected in the same folder, and the tests compare the copies with those files.
    m_programFolder = QFileInfo(QStringLiteral(LUMENQUILL_IMPORT_EXE)).absolutePath();
    QVERIFY2(QFileInfo(m_programFolder + QStringLiteral("/lumenquill")).isExecutable(),
             "the program is not built beside the importer");
}

TestProgramFolder::Run TestProgramFolder::runImporter(const QStringList& arguments,
                                                      const QString& xdgDataHome)
{
    // The rest of the environment is kept. A value of XDG_DATA_HOME from the tester's own session
    // is removed, because it would take precedence over HOME and send the entries to the real
    // menu.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    if (!xdgDataHome.isEmpty())
        environment.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
    // The leading colons are needed: inside the class the plain name finds this member, which
    // hides the free function. The library path goes first, so the callers pass only what their
    // test is about.
    return ::runImporter(QStringList{QStringLiteral("--sword-path"), m_library.path()} + arguments,
                         environment);
}

void TestProgramFolder::commandLine_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("error");
    QTest::newRow("folder and module") << "--program-folder /b/WEB engWEB2015eb"
                                       << "/b/WEB"
                                       << "";
    QTest::newRow("inline value") << "--program-folder=/b/WEB engWEB2015eb"
                                  << "/b/WEB"
                                  << "";
    // With a program folder the name of the database is fixed, so a second name after the module
    // is an error and not an output path.
    QTest::newRow("an output as well") << "--program-folder /b/WEB engWEB2015eb x.mdb"
                                       << ""
                                       << "give no OUTPUT";
    // The equals sign with nothing after it gives a value that is empty, which is reported
    // differently from a value that is missing, as in the next row.
    QTest::newRow("empty folder") << "--program-folder= engWEB2015eb"
                                  << ""
                                  << "program folder name is empty";
    QTest::newRow("no folder") << "engWEB2015eb --program-folder"
                               << ""
                               << "--program-folder needs a value";
}

void TestProgramFolder::commandLine()
{
    QFETCH(QString, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, error);
    std::vector<std::string> words;
    // The words are split at single blanks, so no row can use a folder name with a blank in it.
    for (const QString& word : arguments.split(QLatin1Char(' ')))
        words.push_back(word.toStdString());
    const CommandLine line(words);
    // An empty error column marks a line that must be accepted. In the other rows the folder
    // column is not looked at, and the message needs to contain the given part only.
    if (error.isEmpty()) {
        QCOMPARE(QString::fromStdString(line.error()), QString());
        QCOMPARE(QString::fromStdString(line.options().programFolder), folder);
        QCOMPARE(QString::fromStdString(line.options().moduleName), QStringLiteral("engWEB2015eb"));
    } else {
        QVERIFY2(QString::fromStdString(line.error()).contains(error), line.error().c_str());
    }
}

// Exec and TryExec are escaped differently. In the row with reserved characters the path holds one
// backslash: quoting makes it two and the value's escaping four in Exec, while TryExec has no
// quotes and ends up with two. The percent sign is doubled in Exec but stays single in TryExec. A
// quotation mark gets one backslash from the quoting, which the escaping then doubles. That row
// also expects env in front of the path, which the plain ones do not have.
void TestProgramFolder::execLineQuotesThePath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("tryExec");
    QTest::newRow("plain") << "/home/u/Bibles/WEB/lumenquill"
                           << "\"/home/u/Bibles/WEB/lumenquill\""
                           << "/home/u/Bibles/WEB/lumenquill";
    QTest::newRow("space") << "/home/u/My Bibles/lumenquill"
                           << "\"/home/u/My Bibles/lumenquill\""
                           << "/home/u/My Bibles/lumenquill";
    // In the quotes ", `, $ and \ take a backslash, % is doubled; then the value's own escaping
    // doubles every backslash.
    QTest::newRow("reserved characters") << "/h/a\"b`c$d%e\\f/lumenquill"
                                         << "env \"/h/a\\\\\"b\\\\`c\\\\$d%%e\\\\\\\\f/lumenquill\""
                                         << "/h/a\"b`c$d%e\\\\f/lumenquill";
}

void TestProgramFolder::execLineQuotesThePath()
{
    QFETCH(QString, program);
    // The text is read back with entryValue, which undoes no escapes, so the columns hold exactly
    // what stands in the file.
    const QString entry =
        QString::fromStdString(ProgramFolder::desktopEntry(program.toStdString(), "World English Bible"));
    // QTEST fetches the expected column by its name, so exec and tryExec need no QFETCH.
    QTEST(entryValue(entry, QStringLiteral("Exec")), "exec");
    QTEST(entryValue(entry, QStringLiteral("TryExec")), "tryExec");
    QCOMPARE(entryValue(entry, QStringLiteral("Name")),
             QStringLiteral("Lumenquill Software — World English Bible"));
}

void TestProgramFolder::entryLaunchesFromAnyFolderName()
{
    // The entry as a desktop launches it: a stand-in program in a folder whose name needs quoting
    // and holds a %, started by gio.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // Without gio there is nothing that reads the entry as a desktop does, so the test is skipped
    // and not failed.
    if (gio.isEmpty())
        QSKIP("gio is not installed (Debian package libglib2.0-bin)");
    // Each odd character would break a careless Exec line in its own way: the percent sign starts
    // a field code, the quotation marks would end the quoted path, and $HOME could be expanded.
    const QString folder = m_home.filePath(QStringLiteral("Launch/50% \"off\" $HOME"));
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/lumenquill");
    const QString launched = m_home.filePath(QStringLiteral("launched"));
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script leaves a file behind as its sign of life, at a path outside the oddly named
    // folder. That path is in single quotes for the shell.
    script.write("#!/bin/sh\ntouch '" + launched.toUtf8() + "'\n");
    // Closing writes out the buffered script. It also matters for the launch, since the system can
    // refuse to execute a file that is still open for writing.
    script.close();
    // Without the owner's execute permission the script could not be started.
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString entryPath = m_home.filePath(QStringLiteral("launch.desktop"));
    QFile entry(entryPath);
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write(QByteArray::fromStdString(ProgramFolder::desktopEntry(program.toStdString(), "Test")));
    entry.close();
    const ProcessRun run = runWhileAnswering(gio, {QStringLiteral("launch"), entryPath});
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    // The launcher may return before the script has run, so the file is waited for and not checked
    // just once.
    QTRY_VERIFY(QFileInfo::exists(launched));
}

void TestProgramFolder::applicationsFolder_data()
{
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");
    QTest::newRow("home") << ""
                          << "/home/u"
                          << "/home/u/.local/share/applications";
    QTest::newRow("XDG_DATA_HOME") << "/data"
                                   << "/home/u"
                                   << "/data/applications";
    // A relative path is treated as if the variable were not set, so the result falls back to the
    // home folder.
    QTest::newRow("relative XDG_DATA_HOME is ignored") << "data"
                                                       << "/home/u"
                                                       << "/home/u/.local/share/applications";
    // With neither variable there is no place for an entry, and the answer is an empty path.
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void TestProgramFolder::applicationsFolder()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, home);
    // The byte arrays are kept in variables because the call below gets pointers into them. As
    // temporaries inside an expression of their own they would be gone before the call.
    const QByteArray xdg = xdgDataHome.toUtf8();
    const QByteArray h = home.toUtf8();
    // An empty column stands for a variable that is not set and is passed as a null pointer, not
    // as an empty string.
    QTEST(QString::fromStdString(
              ProgramFolder::applicationsFolderFor(xdgDataHome.isEmpty() ? nullptr : xdg.data(),
                                                   home.isEmpty() ? nullptr : h.data())
                  .string()),
          "folder");
}

void TestProgramFolder::makesFolderAndEntry()
{
    // A folder name that needs quoting in the entry's Exec line.
    const QString folder = m_home.filePath(QStringLiteral("My Bibles/F$ix%ture"));
    // Run without --quiet, because the advice it prints is checked further down, and without
    // XDG_DATA_HOME, so the entry goes to .local/share in the temporary home.
    const Run run = runImporter({QStringLiteral("--program-folder"), folder, QStringLiteral("Fixture")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    // The program is a copy, not a link: through a link it would find the installed folder's files.
    const QFileInfo program(folder + QStringLiteral("/lumenquill"));
    QVERIFY(program.isFile() && !program.isSymLink() && program.isExecutable());
    // The copy has to match the built program byte for byte.
    QCOMPARE(contents(program.filePath()), contents(m_programFolder + QStringLiteral("/lumenquill")));
    QCOMPARE(contents(folder + QStringLiteral("/HAND-M.CUR")),
             contents(m_programFolder + QStringLiteral("/HAND-M.CUR")));
    // The Jet reader the program starts comes along, where the build makes one.
    if (QFileInfo::exists(m_programFolder + QStringLiteral("/lumenquill-jet-reader"))) {
        const QFileInfo reader(folder + QStringLiteral("/lumenquill-jet-reader"));
        QVERIFY(reader.isFile() && !reader.isSymLink() && reader.isExecutable());
        QCOMPARE(contents(reader.filePath()),
                 contents(m_programFolder + QStringLiteral("/lumenquill-jet-reader")));
    }
    MdbQuery database(folder + QStringLiteral("/bible.mdb"));
    // The rows are ordered by book title and not in the order of the Bible, so Exodus comes before
    // Genesis and its verse is the first.
    QCOMPARE(database.column(QStringLiteral("SELECT TextData FROM BibleTable ORDER BY BookTitle")),
             QStringList({QStringLiteral("These are the names."), QStringLiteral("In the beginning.")}));

    const QString entryPath =
        m_home.filePath(QStringLiteral(".local/share/applications/com.example.Lumenquill.Fixture.desktop"));
    const QString entry = QString::fromUtf8(contents(entryPath));
    QCOMPARE(entryValue(entry, QStringLiteral("Name")),
             QStringLiteral("Lumenquill Software — Fixture module Fixture"));
    // The folder name holds a blank, a dollar sign and a percent sign but no backslash. TryExec
    // needs no change for these, so it equals the plain path.
    QCOMPARE(entryValue(entry, QStringLiteral("TryExec")), program.filePath());
    // The printed command for removal must name the folder and the entry, both in single quotes,
    // so that the shell takes the blank and the dollar sign as they are.
    QVERIFY2(run.out.contains(QStringLiteral("rm -r '") + folder + QStringLiteral("' '") + entryPath + "'"),
             qPrintable(run.out));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
    QProcess validate;
    // The validator can print a warning and still exit with 0. Both channels are joined so that
    // any output counts as a refusal.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entryPath});
    QVERIFY(validate.waitForFinished(30000));
    QVERIFY2(validate.exitCode() == 0 && validate.readAll().isEmpty(),
             "desktop-file-validate refused the entry");

    // XDG_DATA_HOME, when set, holds the applications folder instead.
    const QString data = m_home.filePath(QStringLiteral("data"));
    // The data folder does not exist before this run, so the importer has to make it together with
    // the applications folder in it. This run is quiet, and the last check of the test expects no
    // output at all.
    const Run second = runImporter({QStringLiteral("--quiet"), QStringLiteral("--program-folder"),
                                    m_home.filePath(QStringLiteral("Second")), QStringLiteral("Fixture")},
                                   data);
    QVERIFY2(second.exitCode == 0, qPrintable(second.err));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/applications/com.example.Lumenquill.Fixture.desktop")));
    QCOMPARE(second.out, QString());
}

void TestProgramFolder::refusesExistingUnlessForced()
{
    const QString folder = m_home.filePath(QStringLiteral("Again"));
    const QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--program-folder"), folder,
                                QStringLiteral("Fixture")};
    // A data folder of its own, so that the first run finds no entry left by another test and can
    // succeed without --force.
    const QString data = m_home.filePath(QStringLiteral("again-data"));
    QCOMPARE(runImporter(arguments, data).exitCode, 0);
    const QString entryPath = data + QStringLiteral("/applications/com.example.Lumenquill.Fixture.desktop");
    // The missing file is a probe: a run that copied files before it noticed the existing ones
    // would bring it back.
    QFile::remove(folder + QStringLiteral("/HAND-M.CUR"));

    const Run refused = runImporter(arguments, data);
    QCOMPARE(refused.exitCode, 6);
    QVERIFY2(refused.err.contains(QStringLiteral("use --force")), qPrintable(refused.err));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/HAND-M.CUR"))); // nothing was touched

    // The same arguments with --force must now succeed, and the return of the removed file shows
    // that the folder was really written again.
    QCOMPARE(runImporter(QStringList{QStringLiteral("--force")} + arguments, data).exitCode, 0);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/HAND-M.CUR")));
    QVERIFY(QFileInfo::exists(entryPath));
}

void TestProgramFolder::failedImportLeavesNothing()
{
    // Neither Missing nor Text exists beforehand. The unknown module must end the run without the
    // folder and without an applications folder for the entry.
    const QString folder = m_home.filePath(QStringLiteral("Missing/Text"));
    const QString data = m_home.filePath(QStringLiteral("missing-data"));
    const Run run =
        runImporter({QStringLiteral("--program-folder"), folder, QStringLiteral("NoSuchModule")}, data);
    QCOMPARE(run.exitCode, 3);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("/applications")));
}

void TestProgramFolder::plantedLinksAreNotFollowed()
{
    // Links planted at every name a temporary file could have had before: none is written through,
    // renamed or removed.
    const QString folder = m_home.filePath(QStringLiteral("Planted"));
    const QString data = m_home.filePath(QStringLiteral("planted-data"));
    // The folders are there before the run, as the links need a place. The import still succeeds
    // without --force, because a folder that exists is no obstacle while the names to be written
    // in it are free.
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(data + QStringLiteral("/applications")));
    const QString victim = m_home.filePath(QStringLiteral("victim.txt"));
    QFile file(victim);
    // The word has eight bytes, so the check also covers a short write.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("precious") == 8);
    file.close();
    const QStringList planted{
        folder + QStringLiteral("/.lumenquill.tmp"), folder + QStringLiteral("/.HAND-M.CUR.tmp"),
        folder + QStringLiteral("/.bible.mdb.tmp"),
        data + QStringLiteral("/applications/.com.example.Lumenquill.Fixture.desktop.tmp")};
    // All the links point to the same victim, so one look at that file afterwards covers every one
    // of them.
    for (const QString& link : planted)
        QVERIFY(QFile::link(victim, link));

    const Run run = runImporter(
        {QStringLiteral("--quiet"), QStringLiteral("--program-folder"), folder, QStringLiteral("Fixture")},
        data);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(contents(victim), QByteArray("precious"));
    // The program's copy is made executable. Had that been done through a planted link, the victim
    // would have the permission now.
    QVERIFY(QFileInfo(victim).permissions().testFlag(QFileDevice::ExeOwner) == false);
    // Still being links, they were neither replaced by files nor removed.
    for (const QString& link : planted)
        QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
    // The exact list shows that the run left no temporary file of its own beside the planted ones.
    // Sorting is by character code, so names with a dot come first and HAND-M.CUR comes before
    // bible.mdb.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             (QStringList{".HAND-M.CUR.tmp", ".bible.mdb.tmp", ".lumenquill.tmp", "HAND-M.CUR", "bible.mdb",
                          "lumenquill"} +
              withReader()));
    QVERIFY(!QFileInfo(folder + QStringLiteral("/lumenquill")).isSymLink());
}

void TestProgramFolder::forceReplacesNothingUnlessAllCanBe()
{
    const QString folder = m_home.filePath(QStringLiteral("Forced"));
    const QString data = m_home.filePath(QStringLiteral("forced-data"));
    const QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--force"),
                                QStringLiteral("--program-folder"), folder, QStringLiteral("Fixture")};
    // Also shows that --force does no harm where nothing exists yet. This run makes the folder
    // that the second one is to replace.
    QCOMPARE(runImporter(arguments, data).exitCode, 0);
    const QByteArray database = contents(folder + QStringLiteral("/bible.mdb"));
    // The program file gives way to a folder of the same name. A file cannot be moved over a
    // folder, so this one obstacle has to stop the whole replacement, including the files that
    // could have been replaced.
    QVERIFY(QFile::remove(folder + QStringLiteral("/lumenquill")));
    QVERIFY(QDir().mkdir(folder + QStringLiteral("/lumenquill"))); // the program cannot be replaced

    const Run run = runImporter(arguments, data);
    QCOMPARE(run.exitCode, toInt(ExitCode::OutputExists));
    QVERIFY2(run.err.contains(QStringLiteral("is a folder; it is never replaced")), qPrintable(run.err));
    // The database could have been replaced, yet it must hold the same bytes as before the run.
    QCOMPARE(contents(folder + QStringLiteral("/bible.mdb")), database);
    QVERIFY(QFileInfo(folder + QStringLiteral("/lumenquill")).isDir());
    // Folders are listed too, since lumenquill is one now. The list would also show temporary
    // files left by the run that gave up.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"HAND-M.CUR", "bible.mdb", "lumenquill"} + withReader()));
}

void TestProgramFolder::failedEntryLeavesWhatWasThere()
{
    // The applications folder cannot be made (a file has its name): the run fails and removes the
    // folders it made, but not the folder that was there with the user's file in it.
    const QString parent = m_home.filePath(QStringLiteral("Users"));
    QVERIFY(QDir().mkpath(parent));
    QFile mine(parent + QStringLiteral("/mine.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.close();
    const QString data = m_home.filePath(QStringLiteral("blocked-data"));
    QVERIFY(QDir().mkpath(data));
    // An empty file in the place of the applications folder is enough, because no folder can be
    // made under a name that is taken.
    QFile blocker(data + QStringLiteral("/applications"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Two levels are missing, New and Text, so the run has to remove both again and stop at Users,
    // which it did not make.
    const QString folder = parent + QStringLiteral("/New/Text");
    const Run run =
        runImporter({QStringLiteral("--program-folder"), folder, QStringLiteral("Fixture")}, data);
    QCOMPARE(run.exitCode, toInt(ExitCode::FolderNotWritable));
    // New must be gone and the user's file still there. The data folder likewise holds nothing but
    // the file that blocked the way, which must not be removed either.
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"mine.txt"});
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"applications"});
}

void TestProgramFolder::fromJetFile()
{
    const QString folder = m_home.filePath(QStringLiteral("Jet Bible"));
    const QString data = m_home.filePath(QStringLiteral("jet-data"));
    // With --from-jet the last argument is a database file and not a module name. The library path
    // that the helper puts in front is passed here as well.
    const Run run = runImporter({QStringLiteral("--quiet"), QStringLiteral("--from-jet"),
                                 QStringLiteral("--program-folder"), folder,
                                 QFINDTESTDATA("../fixtures/jet/small-plain.mdb")},
                                data);
    // Both the exit code and the message must match before the test is skipped, so that another
    // failure with the same code is still reported.
    if (run.exitCode == 1 && run.err.contains(QStringLiteral("reads no Jet")))
        QSKIP("this build reads no Jet files");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(MdbQuery(folder + QStringLiteral("/bible.mdb"))
                 .value(QStringLiteral("SELECT count(*) FROM BibleTable")),
             QStringLiteral("11"));
    // The blank in Jet Bible becomes an underscore in the entry's file name, while the Name shown
    // in the menu keeps the blank.
    const QString entry = QString::fromUtf8(
        contents(data + QStringLiteral("/applications/com.example.Lumenquill.Jet_Bible.desktop")));
    QCOMPARE(entryValue(entry, QStringLiteral("Name")), QStringLiteral("Lumenquill Software — Jet Bible"));
}

void TestProgramFolder::stuckRunEndsWithoutItsFolders()
{
    // A module library that never delivers its data (a FIFO nobody writes to) holds the run after
    // it made its folders; one signal ends it a second later, and the folders go with it.
    QTemporaryDir copy;
    // The library is copied because the FIFO added below would hold up every other test that reads
    // the shared one.
    const QString library = copy.filePath(QStringLiteral("library"));
    QVERIFY(SwordFixture::copyLibrary(m_library.path(), library));
    // Opening a FIFO to read waits until somebody opens it to write, which nobody does here. Its
    // name and place make it look like one more module description of the library.
    QVERIFY(::mkfifo((library + QStringLiteral("/mods.d/stuck.conf")).toLocal8Bit().constData(), 0600) == 0);
    const QString folder = m_home.filePath(QStringLiteral("Stuck/Text"));
    const QString data = m_home.filePath(QStringLiteral("stuck-data"));
    // The process is started by hand, since the shared helper returns only when the run has ended
    // and this test has to send a signal before that. HOME and XDG_DATA_HOME are set as the helper
    // would set them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    // Declared after the temporary copy and so destroyed before it: if a check fails early, the
    // process is ended first and its library removed afterwards.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LUMENQUILL_IMPORT_EXE),
                  {QStringLiteral("--sword-path"), library, QStringLiteral("--program-folder"), folder,
                   QStringLiteral("Fixture")});
    QVERIFY(process.waitForStarted());
    // Both folders have to exist before the signal is sent. Otherwise the run might end before it
    // made anything, and the checks for their removal would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(folder) && QFileInfo::exists(data + QStringLiteral("/applications")), 30000);
    // Nothing outside the process shows that it has begun to wait, so a short fixed pause has to
    // do.
    QTest::qWait(200); // into the read that never returns
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(30000));
    // A process that the signal had killed outright would count as crashed. The normal end with
    // the code for an interrupted run shows that the importer handled the signal and ended by
    // itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), toInt(ExitCode::Interrupted));
    // The upper folder is checked and not just Text in it, because the run made both levels. The
    // same goes for the data folder, which did not exist before the run either.
    QVERIFY(!QFileInfo::exists(m_home.filePath(QStringLiteral("Stuck"))));
    QVERIFY(!QFileInfo::exists(data));
}

// The tests start programs and compare files but show no window, so a core application without a
// display is enough.
QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
