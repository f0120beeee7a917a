// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// The real clipboard under X11, read from outside the process with xclip. The test starts its own Xvfb
// (never the user's display) and skips when Xvfb or xclip is missing.

#include "common/Failure.h"
#include "export/ExportForm.h"
#include "export/ExportProcedures.h"
#include "harness/OwnXServer.h"
#include "platform/core/CommonDialog.h"
#include "platform/widgets/QtServices.h"
#include "platform/widgets/ResultsBox.h"
#include "support/FakePlatform.h"
#include "support/ProcessRun.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

OwnXServer* xServer = nullptr;

// The export procedures' view of a window, with the real clipboard behind it.
class ClipboardForm : public ExportForm {
public:
    MessageBoxService& messages() override { return fake.messages; }
    bool programEnded() const override { return false; }
    QString resultsText() const override { return results; }
    void setMousePointer(int) override {}
    CommonDialog& commonDialog() override { return dialog; }
    ClipboardService& clipboard() override { return real; }
    FileService& files() override { return fake.files; }

    FakePlatform fake;
    CommonDialog dialog{fake.fileDialog};
    QtClipboard real;
    QString results;
};

// Runs xclip with `arguments` while the event loop runs, so that this process answers its requests.
struct XclipRun {
    int exitCode = -1;
    QByteArray output;
};

XclipRun runXclip(const QStringList& arguments)
{
    const ProcessRun run = runWhileAnswering(QStringLiteral("xclip"), arguments);
    return {run.exitCode, run.output};
}

XclipRun paste()
{
    return runXclip({QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

} // namespace

class TestClipboardX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pastingElsewhereGivesTheResultsExactly_data();
    void pastingElsewhereGivesTheResultsExactly();
    void takesTheClipboardFromAnotherProgram();
    void clearGivesTheClipboardUp();
    void setTextFailsWhenAnotherProgramKeepsTheClipboard();
    void resultsBoxSelectionReachesOtherPrograms();
};

void TestClipboardX11::initTestCase()
{
    if (!xServer || xServer->display().isEmpty())
        QSKIP(qPrintable(QStringLiteral("No X server: ") + (xServer ? xServer->problem() : QString())));
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        QSKIP("xclip is not installed");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestClipboardX11::pastingElsewhereGivesTheResultsExactly_data()
{
    QTest::addColumn<QString>("results");
    const QString line = QStringLiteral("John 11:35 Jesus wept.\r\n");
    QTest::newRow("lines with CR LF") << QStringLiteral("John 1:1 In the beginning was the Word\r\n") + line;
    QTest::newRow("non-ASCII") << QStringLiteral(
        "Ἰωάννης 11:35 ἐδάκρυσεν ὁ Ἰησοῦς.\r\nБытие 1:1 В начале\r\n");
    QTest::newRow("empty box") << QString();
    QTest::newRow("large result") << line.repeated(4500000 / line.size());
}

void TestClipboardX11::pastingElsewhereGivesTheResultsExactly()
{
    QFETCH(QString, results);
    ClipboardForm form;
    form.results = results;

    ExportProcedures::copyResultsToClipboard(form);

    QCOMPARE(form.fake.messages.shown.size(), std::size_t(1));
    const XclipRun pasted = paste();
    QCOMPARE(pasted.exitCode, 0);
    QVERIFY(pasted.output == results.toUtf8());
}

void TestClipboardX11::takesTheClipboardFromAnotherProgram()
{
    // xclip -quiet stays in the foreground, holding the clipboard until another program takes it.
    QProcess other;
    other.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-quiet"),
                                          QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QVERIFY(other.waitForStarted());
    other.write("another program's text");
    other.closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(paste().output, QByteArray("another program's text"), 30000);

    ClipboardForm form;
    form.results = QStringLiteral("John 11:35 Jesus wept.\r\n");
    ExportProcedures::copyResultsToClipboard(form);

    QCOMPARE(paste().output, QByteArray("John 11:35 Jesus wept.\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(other.state(), QProcess::NotRunning, 30000);
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
}

void TestClipboardX11::clearGivesTheClipboardUp()
{
    QtClipboard clipboard;
    clipboard.setText(QStringLiteral("John 11:35 Jesus wept.\r\n"));
    QCOMPARE(paste().exitCode, 0);

    clipboard.clear();

    const XclipRun pasted = paste();
    QVERIFY(pasted.exitCode != 0);
    QCOMPARE(pasted.output, QByteArray());
}

// The X server ignores a claim on the clipboard that is older than the current owner's. The program
// claims it with the last server time it has seen; here another program takes the clipboard while the
// program sees no event, so the program's claim is refused and the other program keeps the clipboard.
void TestClipboardX11::setTextFailsWhenAnotherProgramKeepsTheClipboard()
{
    QtClipboard clipboard;
    clipboard.setText(QStringLiteral("the program's first text"));
    clipboard.clear();
    QThread::msleep(20); // the server's clock moves on

    QProcess other;
    other.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-quiet"),
                                          QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QVERIFY(other.waitForStarted());
    const auto endOther = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });
    other.write("another program's text");
    QVERIFY(other.waitForBytesWritten());
    other.closeWriteChannel();
    // Wait without an event pass, so that the program learns nothing of the new owner.
    QByteArray held;
    for (int attempt = 0; attempt < 300 && held != "another program's text"; ++attempt) {
        QProcess reader;
        reader.start(QStringLiteral("xclip"),
                     {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        reader.waitForFinished(10000);
        held = reader.readAllStandardOutput();
    }
    QCOMPARE(held, QByteArray("another program's text"));

    QTest::ignoreMessage(QtWarningMsg, "QXcbClipboard::setMimeData: Cannot set X11 selection owner");
    QVERIFY_THROWS_EXCEPTION(Failure, clipboard.setText(QStringLiteral("John 11:35 Jesus wept.\r\n")));

    QCOMPARE(paste().output, QByteArray("another program's text"));
}

// A mouse selection in the results box is the X primary selection; Ctrl+C puts it on the clipboard.
void TestClipboardX11::resultsBoxSelectionReachesOtherPrograms()
{
    ResultsBox box;
    box.resize(500, 200);
    box.setResults(QStringLiteral("John 11:35 Jesus wept.\r\nJohn 3:16 For God so loved the world.\r\n"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(QGuiApplication::clipboard()->supportsSelection());
    const QPoint from = box.caretRect(5).center();
    const QPoint to = box.caretRect(32).center();
    QTest::mousePress(box.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, box.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &move);
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    const QByteArray expected("11:35 Jesus wept.\nJohn 3:16");
    QCOMPARE(box.selectedText().toUtf8(), expected);
    const XclipRun primary =
        runXclip({QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
    QCOMPARE(primary.exitCode, 0);
    QCOMPARE(primary.output, expected);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(paste().output, expected);
}

int main(int argc, char* argv[])
{
    auto server = std::make_unique<OwnXServer>();
    xServer = server.get();
    if (server->display().isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", server->display().toLatin1());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(server->runtimeFolder()));
    }
    int code = 0;
    {
        QApplication application(argc, argv);
        TestClipboardX11 test;
        code = QTest::qExec(&test, argc, argv);
    }
    server.reset();
    return code;
}

#include "tst_clipboard_x11.moc"
