// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/ErrorReport.h"
#include "common/Failure.h"
#include "export/ExportForm.h"
#include "export/ExportProcedures.h"
#include "platform/core/AnsiText.h"
#include "platform/core/CommonDialog.h"
#include "platform/widgets/PushButton.h"
#include "support/ExportFormDouble.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <vector>

namespace {

const QString confirmation =
    QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area where "
                   "you normally type and press Ctrl+V to paste the clipboard.");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

QString reportLine(int line)
{
    return ErrorReport::locationOf("PushButton2_Click") + QStringLiteral("at line ") + QString::number(line) +
           QStringLiteral("\r\r");
}

// True when the file system stops this process from writing to `path` (not so for root).
bool writesAreRefused(const QString& path)
{
    QFile probe(path);
    const bool opened = probe.open(QIODevice::Append);
    probe.close();
    return !opened;
}

const std::vector<int> hourglassThenDefault{11, 0};

// Set in the process that savedFileUnderALatin1Locale starts.
[[maybe_unused]] const char* const latin1Run = "LUMENQUILL_TEST_LATIN1_LOCALE";

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void savedFileHoldsTheResultsAndCrLf_data();
    void savedFileHoldsTheResultsAndCrLf();
    void savedFileUnderALatin1Locale();
    void savesALargeResultInOnePiece();
    void dialogIsSetUpForSaving();
    void cancelWritesNothingAndLeavesThePointer();
    void replacesAnExistingFileWithoutAsking();
    void addsNoExtension();
    void uncreatableFileGivesTwoReports_data();
    void uncreatableFileGivesTwoReports();
    void failingWriteIsReportedAtItsLine();
    void failingDialogDoesNotWriteToTheEarlierChoice();
    void copyTriesAndConfirms_data();
    void copyTriesAndConfirms();
    void unreadableResultsAreReportedAndConfirmed();
    void buttonsOfTheWindowSaveAndCopyItsResults();
};

void TestExport::savedFileHoldsTheResultsAndCrLf_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<QByteArray>("expected"); // under a UTF-8 locale
    QTest::addColumn<QByteArray>("latin1");   // under a Latin-1 locale
    QTest::newRow("empty box") << QString() << QByteArray("\r\n") << QByteArray("\r\n");
    QTest::newRow("one line") << QStringLiteral("John 11:35 Jesus wept.\r\n")
                              << QByteArray("John 11:35 Jesus wept.\r\n\r\n")
                              << QByteArray("John 11:35 Jesus wept.\r\n\r\n");
    const QByteArray many(
        "Genesis 1:1 In the beginning\r\nGenesis 1:2 And the earth\r\nExodus 1:1 Now these\r\n");
    QTest::newRow("many lines") << QString::fromLatin1(many) << many + "\r\n" << many + "\r\n";
    QTest::newRow("non-ASCII")
        << QStringLiteral("Ἰωάννης 1:1 Ἐν ἀρχῇ\r\nБытие 1:1 В начале\r\nÉxode 1:1 Été\r\n")
        << QStringLiteral("Ἰωάννης 1:1 Ἐν ἀρχῇ\r\nБытие 1:1 В начале\r\nÉxode 1:1 Été\r\n\r\n").toUtf8()
        << QByteArray("??????? 1:1 ?? ????\r\n????? 1:1 ? ??????\r\n\xC9xode 1:1 \xC9t\xE9\r\n\r\n");
}

void TestExport::savedFileHoldsTheResultsAndCrLf()
{
    QFETCH(QString, results);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, latin1);
#ifdef Q_OS_WIN
    bool known = false; // the ANSI code page: tst_windows covers it
#else
    bool known = AnsiText::fileCodeset().toUpper().replace("-", "") == "UTF8";
    // Run again by savedFileUnderALatin1Locale, under a locale whose set is Latin-1.
    if (qEnvironmentVariable(latin1Run) == QLatin1String("1")) {
        QCOMPARE(AnsiText::localeCodeset(), QByteArray("ISO-8859-1"));
        expected = latin1;
        known = true;
    }
#endif
    const bool ascii = std::all_of(expected.begin(), expected.end(), [](char c) { return c >= 0; });
    if (!known && !ascii)
        QSKIP("The files are written in neither UTF-8 nor Latin-1 here");
    QTemporaryDir dir;
    ExportFormDouble form;
    form.results = results;
    form.fake.fileDialog.nextFileName = dir.filePath(QStringLiteral("results.txt"));

    ExportProcedures::saveResultsAsTextFile(form);

    QCOMPARE(form.fake.messages.prompts(), QStringList());
    QCOMPARE(readAll(form.fake.fileDialog.nextFileName), expected);
    QCOMPARE(form.pointerSettings, hourglassThenDefault);
}

// The saved files' set follows the locale: the table above again, in a process whose locale, made here
// with localedef, is Latin-1.
void TestExport::savedFileUnderALatin1Locale()
{
#ifdef Q_OS_WIN
    QSKIP("Windows writes in its ANSI code page: tst_windows covers it");
#else
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        QSKIP("localedef is missing (Debian's libc-bin): the saved file's set is not tested under Latin-1");
    QTemporaryDir locales;
    const QString name = QStringLiteral("en_US.ISO-8859-1");
    QProcess make;
    make.start(localedef, {QStringLiteral("-i"), QStringLiteral("en_US"), QStringLiteral("-f"),
                           QStringLiteral("ISO-8859-1"), locales.filePath(name)});
    QVERIFY(make.waitForFinished(120000));
    if (!QFileInfo(locales.filePath(name)).isDir())
        QSKIP(qPrintable(
            QStringLiteral("localedef made no Latin-1 locale (are Debian's locales installed?): ") +
            QString::fromLocal8Bit(make.readAllStandardError()).trimmed()));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCPATH"), locales.path());
    environment.insert(QStringLiteral("LC_ALL"), name);
    environment.insert(QString::fromLatin1(latin1Run), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("savedFileHoldsTheResultsAndCrLf")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(!output.contains("SKIP"), output.constData());
#endif
}

void TestExport::savesALargeResultInOnePiece()
{
    QTemporaryDir dir;
    ExportFormDouble form;
    const QString line =
        QStringLiteral("Psalms 119:176 I have gone astray like a lost sheep; seek thy servant; "
                       "for I do not forget thy commandments.\r\n");
    form.results = line.repeated(4500000 / line.size());
    form.fake.fileDialog.nextFileName = dir.filePath(QStringLiteral("large.txt"));

    ExportProcedures::saveResultsAsTextFile(form);

    QCOMPARE(form.fake.messages.prompts(), QStringList());
    QVERIFY(readAll(form.fake.fileDialog.nextFileName) == form.results.toLatin1() + "\r\n");
}

void TestExport::dialogIsSetUpForSaving()
{
    ExportFormDouble form;
    ExportProcedures::saveResultsAsTextFile(form);

    QCOMPARE(form.dialog.Flags, 2621953);
    QCOMPARE(form.dialog.DialogTitle, QStringLiteral("Save"));
    QCOMPARE(form.dialog.Filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
    QCOMPARE(form.fake.fileDialog.shows, 1);
    QCOMPARE(form.fake.fileDialog.lastTitle, QStringLiteral("Save"));
    QCOMPARE(form.fake.fileDialog.lastFilters,
#ifdef Q_OS_WIN
             QStringList({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")}));
#else
             QStringList({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")}));
#endif
    QCOMPARE(form.fake.fileDialog.lastSelectedFilter, QStringLiteral("Text Files (*.txt)"));
}

void TestExport::cancelWritesNothingAndLeavesThePointer()
{
    QTemporaryDir dir;
    ExportFormDouble form;
    form.results = QStringLiteral("John 3:16 For God so loved the world\r\n");
    form.pointer = 99;
    form.fake.fileDialog.nextFileName.clear();

    ExportProcedures::saveResultsAsTextFile(form);

    QCOMPARE(form.fake.fileDialog.shows, 1);
    QCOMPARE(form.dialog.FileName, QString());
    QCOMPARE(form.fake.messages.prompts(), QStringList());
    QVERIFY(form.pointerSettings.empty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestExport::replacesAnExistingFileWithoutAsking()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    writeFile(path, QByteArray(10000, 'x'));
    ExportFormDouble form;
    form.results = QStringLiteral("John 11:35 Jesus wept.\r\n");
    form.fake.fileDialog.nextFileName = path;

    ExportProcedures::saveResultsAsTextFile(form);

    QCOMPARE(form.fake.messages.prompts(), QStringList());
    QCOMPARE(readAll(path), QByteArray("John 11:35 Jesus wept.\r\n\r\n"));
}

void TestExport::addsNoExtension()
{
    QTemporaryDir dir;
    ExportFormDouble form;
    form.results = QStringLiteral("John 11:35 Jesus wept.\r\n");
    form.fake.fileDialog.nextFileName = dir.filePath(QStringLiteral("my results für Römer"));

    ExportProcedures::saveResultsAsTextFile(form);

    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("my results für Römer")});
    QCOMPARE(readAll(form.fake.fileDialog.nextFileName), QByteArray("John 11:35 Jesus wept.\r\n\r\n"));
}

void TestExport::uncreatableFileGivesTwoReports_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder that does not exist") << QStringLiteral("missing folder");
    QTest::newRow("name of a folder") << QStringLiteral("folder");
    QTest::newRow("folder without write access") << QStringLiteral("locked folder");
    QTest::newRow("read-only file") << QStringLiteral("read-only file");
}

void TestExport::uncreatableFileGivesTwoReports()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path;
    if (kind == QLatin1String("missing folder")) {
        path = dir.filePath(QStringLiteral("no such folder/results.txt"));
    } else if (kind == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("a folder"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a folder")));
    } else if (kind == QLatin1String("locked folder")) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        path = dir.filePath(QStringLiteral("results.txt"));
    } else {
        path = dir.filePath(QStringLiteral("kept.txt"));
        writeFile(path, "kept");
        QFile::setPermissions(path, QFile::ReadOwner);
    }
    if (!writesAreRefused(path)) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(path);
        QSKIP("Permission bits do not stop this user from writing (root)");
    }
    const bool existed = QFileInfo::exists(path);
    ExportFormDouble form;
    form.results = QStringLiteral("John 11:35 Jesus wept.\r\n");
    form.fake.fileDialog.nextFileName = path;

    ExportProcedures::saveResultsAsTextFile(form);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const std::vector<ShownMessage>& shown = form.fake.messages.shown;
    QCOMPARE(shown.size(), std::size_t(2));
    QVERIFY2(shown[0].prompt.contains(QStringLiteral("\r\n") + reportLine(120)), qPrintable(shown[0].prompt));
    QVERIFY2(shown[1].prompt.startsWith(QStringLiteral("The file is not open.\r\n") + reportLine(122)),
             qPrintable(shown[1].prompt));
    QCOMPARE(shown[0].style, 48);
    QCOMPARE(form.pointerAtReports, std::vector<int>({11, 11}));
    QCOMPARE(form.pointerSettings, hourglassThenDefault);
    QCOMPARE(QFileInfo::exists(path), existed);
    if (kind == QLatin1String("read-only file"))
        QCOMPARE(readAll(path), QByteArray("kept"));
}

void TestExport::failingWriteIsReportedAtItsLine()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("No /dev/full on this system");
    ExportFormDouble form;
    form.results = QStringLiteral("John 11:35 Jesus wept.\r\n");
    form.fake.fileDialog.nextFileName = QStringLiteral("/dev/full");

    ExportProcedures::saveResultsAsTextFile(form);

    QCOMPARE(form.fake.messages.shown.size(), std::size_t(1));
    const QString prompt = form.fake.messages.shown[0].prompt;
    QVERIFY2(prompt.startsWith(QStringLiteral("No space left on device\r\n") + reportLine(122)),
             qPrintable(prompt));
    QCOMPARE(form.pointerSettings, hourglassThenDefault);
}

void TestExport::failingDialogDoesNotWriteToTheEarlierChoice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("first.txt"));
    writeFile(path, "kept");
    ExportFormDouble form;
    form.fake.faults.failAt(FaultPlan::Op::ShowSaveDialog, 1, 1,
                            QStringLiteral("The dialog could not be shown"));
    form.results = QStringLiteral("John 11:35 Jesus wept.\r\n");
    form.dialog.FileName = path; // still held from an earlier save

    ExportProcedures::saveResultsAsTextFile(form);

    QCOMPARE(form.fake.messages.shown.size(), std::size_t(1));
    const QString prompt = form.fake.messages.shown[0].prompt;
    QVERIFY2(prompt.startsWith(QStringLiteral("The dialog could not be shown\r\n") + reportLine(112)),
             qPrintable(prompt));
    QVERIFY(form.pointerSettings.empty());
    QCOMPARE(readAll(path), QByteArray("kept"));
}

void TestExport::copyTriesAndConfirms_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<int>("refuseClears");
    QTest::addColumn<int>("refuseSets");
    QTest::addColumn<int>("clearTries");
    QTest::addColumn<int>("setTries");
    QTest::addColumn<QVariant>("content"); // the clipboard afterwards; null: empty

    const QString lines =
        QStringLiteral("John 1:1 In the beginning was the Word\r\nJohn 11:35 Jesus wept.\r\n");
    QTest::newRow("free clipboard") << lines << 0 << 0 << 1 << 1 << QVariant(lines);
    QTest::newRow("empty box") << QString() << 0 << 0 << 1 << 1 << QVariant(QString());
    QTest::newRow("held for the first tries") << lines << 3 << 5 << 4 << 6 << QVariant(lines);
    QTest::newRow("set refused every time") << lines << 0 << 1000 << 1 << 1000 << QVariant();
    QTest::newRow("set refused beyond the bound") << lines << 0 << 5000 << 1 << 1000 << QVariant();
    QTest::newRow("held throughout") << lines << 1000 << 1000 << 1000 << 1000
                                     << QVariant(QStringLiteral("earlier content"));
}

void TestExport::copyTriesAndConfirms()
{
    QFETCH(QString, results);
    QFETCH(int, refuseClears);
    QFETCH(int, refuseSets);
    QFETCH(int, clearTries);
    QFETCH(int, setTries);
    QFETCH(QVariant, content);
    ExportFormDouble form;
    form.results = results;
    form.fake.clipboard.refuseClears = refuseClears;
    form.fake.clipboard.refuseSets = refuseSets;

    ExportProcedures::copyResultsToClipboard(form);

    QCOMPARE(form.fake.clipboard.clearTries, clearTries);
    QCOMPARE(form.fake.clipboard.setTries, setTries);
    QCOMPARE(form.fake.clipboard.content.has_value(), !content.isNull());
    if (!content.isNull())
        QCOMPARE(*form.fake.clipboard.content, content.toString());
    QCOMPARE(form.fake.messages.shown.size(), std::size_t(1));
    QCOMPARE(form.fake.messages.shown[0].prompt, confirmation);
    QCOMPARE(form.fake.messages.shown[0].style, 0);
    QVERIFY(!form.fake.messages.shown[0].title.has_value());
    QVERIFY(form.pointerSettings.empty());
}

void TestExport::unreadableResultsAreReportedAndConfirmed()
{
    ExportFormDouble form;
    form.resultsUnreadable = true;

    ExportProcedures::copyResultsToClipboard(form);

    QCOMPARE(form.fake.clipboard.setTries, 0);
    QCOMPARE(form.fake.messages.shown.size(), std::size_t(2));
    QVERIFY(form.fake.messages.shown[0].prompt.startsWith(QStringLiteral("Text1 cannot be read\r\n") +
                                                          ErrorReport::locationOf("PushButton18_Click") +
                                                          QStringLiteral("at line 108\r\r")));
    QCOMPARE(form.fake.messages.shown[1].prompt, confirmation);
}

void TestExport::buttonsOfTheWindowSaveAndCopyItsResults()
{
    TestWindow window({.database = nullptr, .load = false});
    const QString results = QStringLiteral("John 11:35 Jesus wept.\r\n");
    window.form.setResultsText(results);
    window.fake.fileDialog.nextFileName = window.folder.filePath(QStringLiteral("saved.txt"));

    QTest::mouseClick(window.control<PushButton>(QStringLiteral("PushButton2")), Qt::LeftButton);
    QTest::mouseClick(window.control<PushButton>(QStringLiteral("PushButton18")), Qt::LeftButton);

    QCOMPARE(readAll(window.fake.fileDialog.nextFileName), results.toUtf8() + "\r\n");
    QCOMPARE(window.form.mousePointer(), 0);
    QCOMPARE(window.fake.clipboard.content, std::optional<QString>(results));
    QCOMPARE(window.fake.messages.prompts(), QStringList{confirmation});
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
