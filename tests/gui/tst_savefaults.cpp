// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/CommonDialog.h"
#include "support/FaultPlan.h"
#include "support/TestWindow.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// Every numbered line of Save Results As Text File made to fail in turn: the reports that follow, in
// order, and what the lines after the failing one still do.

namespace {

using Op = FaultPlan::Op;

// Ends in its own CR LF on purpose. The saved file carries one more, so the 24 characters here
// become the 26 bytes of the next constant.
const QString results = QStringLiteral("John 11:35 Jesus wept.\r\n");
const QByteArray written = "John 11:35 Jesus wept.\r\n\r\n";
const QByteArray absent = "<no file>";

// Builds the text of an injected fault's box, so report(106) gives "report 106: Injected failure".
// Errors that arise by themselves have other words and are spelled out in their rows.
QString report(int line)
{
    return QStringLiteral("report ") + QString::number(line) + QStringLiteral(": Injected failure");
}

QByteArray contents(const QString& path)
{
    // Opened without the Text flag, so CR LF pairs reach the comparison as they are on disk.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return absent;
    return file.readAll();
}

} // namespace

// Lets a list of faults be a data column, which QtTest passes through the meta-type system. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

class TestSaveFaults : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs this with saveResults by its _data suffix and runs that test once for each row.
    void saveResults_data();
    void saveResults();
    void writeCutShortIsReportedInTheSystemsWords();
};

void TestSaveFaults::saveResults_data()
{
    QTest::addColumn<QList<Fault>>("faults");
    QTest::addColumn<bool>("cancel");        // the user cancels the dialog
    QTest::addColumn<QStringList>("log");    // the boxes shown, in order
    QTest::addColumn<QString>("dialog");     // Flags|DialogTitle|filters the dialog showed, or "not shown"
    QTest::addColumn<QList<int>>("pointer"); // the pointer settings made
    QTest::addColumn<QByteArray>("file");    // the chosen file afterwards
    QTest::addColumn<int>("closes");         // closes of the file tried

    const QList<int> both{11, 0};
    const QString full = QStringLiteral("2621953|Save|Text Files (*.txt);All Files (*)");
    const QString notShown = QStringLiteral("not shown");
    const QString notOpen = QStringLiteral("report 122: The file is not open.");

    // The run without faults, which the other rows vary: no reports, the file written and one
    // close.
    QTest::newRow("none") << QList<Fault>{} << false << QStringList{} << full << both << written << 1;
    QTest::newRow("106 Flags") << QList<Fault>{{.op = Op::ReachCommonDialog}} << false
                               << QStringList{report(106)}
                               << QStringLiteral("0|Save|Text Files (*.txt);All Files (*)") << both << written
                               << 1;
    QTest::newRow("108 DialogTitle") << QList<Fault>{{.op = Op::ReachCommonDialog, .nth = 2}} << false
                                     << QStringList{report(108)}
                                     << QStringLiteral("2621953||Text Files (*.txt);All Files (*)") << both
                                     << written << 1;
    QTest::newRow("110 Filter") << QList<Fault>{{.op = Op::ReachCommonDialog, .nth = 3}} << false
                                << QStringList{report(110)} << QStringLiteral("2621953|Save|") << both
                                << written << 1;
    QTest::newRow("112 dialog unreachable")
        << QList<Fault>{{.op = Op::ReachCommonDialog, .nth = 4}} << false << QStringList{report(112)}
        << notShown << QList<int>{} << absent << 0;
    QTest::newRow("112 dialog fails to show")
        << QList<Fault>{{.op = Op::ShowSaveDialog}} << false << QStringList{report(112)} << notShown
        << QList<int>{} << absent << 0;
    QTest::newRow("114 FileName unreadable: nothing chosen")
        << QList<Fault>{{.op = Op::ReachCommonDialog, .nth = 5}} << false << QStringList{report(114)} << full
        << QList<int>{} << absent << 0;
    QTest::newRow("116 test fails: the save goes on")
        << QList<Fault>{{.line = 116}} << false << QStringList{report(116)} << full << both << written << 1;
    QTest::newRow("116 test fails after a cancel: the save goes on, and 120 and 122 fail")
        << QList<Fault>{{.line = 116}} << true
        << QStringList{report(116), QStringLiteral("report 120: No file name specified"), notOpen} << full
        << both << absent << 1;
    QTest::newRow("118 hourglass") << QList<Fault>{{.op = Op::SetPointer}} << false
                                   << QStringList{report(118)} << full << QList<int>{0} << written << 1;
    QTest::newRow("120 open: 122 finds no file")
        << QList<Fault>{{.op = Op::OpenFile}} << false << QStringList{report(120), notOpen} << full << both
        << absent << 1;
    QTest::newRow("122 write") << QList<Fault>{{.op = Op::PrintFile}} << false << QStringList{report(122)}
                               << full << both << QByteArray() << 1;
    QTest::newRow("122 Text1 unreadable") << QList<Fault>{{.op = Op::ReadText1}} << false
                                          << QStringList{report(122)} << full << both << QByteArray() << 1;
    // The close counts as tried although it fails, and the text is in the file all the same.
    QTest::newRow("124 close") << QList<Fault>{{.op = Op::CloseFile}} << false << QStringList{report(124)}
                               << full << both << written << 1;
    QTest::newRow("126 pointer back ends the procedure")
        << QList<Fault>{{.op = Op::SetPointer, .nth = 2}} << false << QStringList{report(126)} << full
        << QList<int>{11} << written << 1;
    // Two faults in one click: the first must neither end the procedure nor keep the second from
    // being reported.
    QTest::newRow("106 and 124") << QList<Fault>{{.op = Op::ReachCommonDialog}, {.op = Op::CloseFile}}
                                 << false << QStringList{report(106), report(124)}
                                 << QStringLiteral("0|Save|Text Files (*.txt);All Files (*)") << both
                                 << written << 1;
}

void TestSaveFaults::saveResults()
{
    QFETCH(QList<Fault>, faults);
    QFETCH(bool, cancel);
    QFETCH(QStringList, log);
    QFETCH(QString, dialog);
#ifdef Q_OS_WIN
    // "*.*" stays as it is on Windows, where it is every file (tst_export checks the filter itself).
    dialog.replace(QStringLiteral("All Files (*)"), QStringLiteral("All Files (*.*)"));
#endif
    QFETCH(QList<int>, pointer);
    QFETCH(QByteArray, file);
    QFETCH(int, closes);

    FaultyWindow window;
    window.form.setResultsText(results);
    const QString path = window.folder.filePath(QStringLiteral("saved.txt"));
    // An empty name is how the scripted dialog plays a cancel.
    window.fake.fileDialog.nextFileName = cancel ? QString() : path;
    // Faults have to be in place before the click, which runs the whole procedure.
    for (const Fault& fault : faults)
        inject(window.fake.faults, fault);
    // Only a cancel that a fault lets through gets as far as opening an empty name. QtTest fails
    // the row if an announced message never comes, so it is announced for that case alone.
    if (cancel && !faults.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "QFSFileEngine::open: No file name specified");

    window.form.PushButton2_Click();

    QCOMPARE(window.reportLog("PushButton2_Click"), log);
    const ScriptedFileDialog& shown = window.fake.fileDialog;
    // The qualified call takes Form1's own commonDialog, whatever a derived form may override.
    QCOMPARE(shown.shows == 0 ? QStringLiteral("not shown")
                              : QStringLiteral("%1|%2|%3")
                                    .arg(window.form.Form1::commonDialog().Flags)
                                    .arg(shown.lastTitle, shown.lastFilters.join(QLatin1Char(';'))),
             dialog);
    QCOMPARE(window.form.pointerSettings, pointer);
    // Reads the path even after a cancel, to show that no file was made there.
    QCOMPARE(contents(path), file);
    QCOMPARE(window.fake.faults.calls(Op::CloseFile), closes);
}

namespace {

const char* const saveInChild = "--save-in-child";
// Used only in the Unix branch, hence the attribute. It has to stay below the 10,000 characters
// saved, or no write would be cut short.
[[maybe_unused]] constexpr int sizeLimit = 4096;

// Run as a child of the test below: saves 10,000 characters to `path` and prints the reports shown.
int saveTenThousandCharacters(const QString& path)
{
    TestWindow<> window({.database = {}, .load = false});
    window.form.setResultsText(QString(10000, QLatin1Char('x')));
    window.fake.fileDialog.nextFileName = path;
    window.form.PushButton2_Click();
    // The temporary stream flushes at the end of the statement. No line end is added, as the
    // parent compares the whole output.
    QTextStream(stdout) << window.reportLog("PushButton2_Click").join(QLatin1Char('\n'));
    return 0;
}

} // namespace

// A write the file system takes only in part: the child may not make a file larger than 4 KB, and
// ignores the signal that would end it, so its write stops at 4,096 bytes and the next one fails.
void TestSaveFaults::writeCutShortIsReportedInTheSystemsWords()
{
#ifndef Q_OS_UNIX
    QSKIP("A file size limit is set on Unix only");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QString::fromLatin1(saveInChild), path});
    // Runs in the child between fork and exec, so the test's own process keeps its limits. Both
    // the limit and the ignored signal outlast the exec.
    child.setChildProcessModifier([] {
        const rlimit limit{sizeLimit, sizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    });
    child.start();
    QVERIFY(child.waitForFinished(60000));
    // Checked first, since an exit code means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("report 122: File too large"));
    // The part taken before the failure stays in the file: 4,096 characters and no line end.
    QCOMPARE(contents(path), QByteArray(sizeLimit, 'x'));
#endif
}

// Written out because the child's arguments must be caught before QtTest parses them as its own.
int main(int argc, char* argv[])
{
    // Comes first, as both the forms and applicationFilePath need an application object.
    QApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], saveInChild) == 0)
        return saveTenThousandCharacters(QString::fromLocal8Bit(argv[2]));
    TestSaveFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_savefaults.moc"
