// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// The program itself, started from a folder without bible.mdb on the test's own X server: it shows the
// not-found box and nothing else, and once the box is dismissed it ends without showing its window.
// It reads no command line: Qt's own options on it change nothing (one naming a platform plugin or a
// display that does not exist would otherwise end it before the box).
// Skips when Xvfb, xdotool or xprop is missing.

#include "harness/OwnXServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

// Borrowed from main, which owns the server and sets this before any test runs. The helpers below
// use it unchecked, because initTestCase skips the whole run when it is null or has no display.
OwnXServer* xServer = nullptr;

// Runs an X tool on the test's display and gives its standard output, trimmed.
QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), xServer->display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), xServer->runtimeFolder());
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The program's windows that are on screen.
QStringList visibleWindows(qint64 pid)
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

#ifdef Q_OS_LINUX
// The signals the process ignores, as a mask of bit (signal - 1).
quint64 ignoredSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
    return 0;
}
#endif

QString describe(const QStringList& windows)
{
    QStringList names;
    for (const QString& window : windows)
        names << QLatin1Char('"') +
                     runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}) +
                     QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

} // namespace

class TestProgramStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutTheDatabaseOnlyTheBoxShowsAndTheProgramEnds_data();
    void withoutTheDatabaseOnlyTheBoxShowsAndTheProgramEnds();
};

// Qt Test runs this slot first, and a skip here skips the test function too.
void TestProgramStart::initTestCase()
{
    if (!xServer || xServer->display().isEmpty())
        QSKIP(qPrintable(QStringLiteral("No X server: ") + (xServer ? xServer->problem() : QString())));
    for (const char* tool : {"xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
}

void TestProgramStart::withoutTheDatabaseOnlyTheBoxShowsAndTheProgramEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("Qt's -platform") << QStringList{QStringLiteral("-platform"),
                                                   QStringLiteral("no-such-plugin")};
    QTest::newRow("Qt's -display") << QStringList{QStringLiteral("-display"),
                                                  QStringLiteral(":no-such-display")};
}

void TestProgramStart::withoutTheDatabaseOnlyTheBoxShowsAndTheProgramEnds()
{
    QFETCH(const QStringList, arguments);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(QStringLiteral(LUMENQUILL_EXECUTABLE), folder + QStringLiteral("/lumenquill")));
    for (const char* sub : {"home", "runtime"})
        QVERIFY(QDir().mkpath(dir.path() + QLatin1Char('/') + QLatin1String(sub)));
    QFile::setPermissions(dir.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Its own home and runtime folders: nothing of the user's is read or written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), xServer->display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/home/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.path() + QStringLiteral("/home/.cache"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(folder + QStringLiteral("/lumenquill"), arguments);
    QVERIFY(program.waitForStarted());
    const auto endProgram = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });

    QStringList windows;
    for (int i = 0; i < 300 && windows.isEmpty() && program.state() == QProcess::Running; ++i) {
        QThread::msleep(100);
        windows = visibleWindows(program.processId());
    }
    QCOMPARE(windows.size(), 1);
    const QString box = windows.constFirst();
    QCOMPARE(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), box}),
             QStringLiteral("Lumenquill Software"));
    QVERIFY(
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), box, QStringLiteral("_NET_WM_WINDOW_TYPE")})
            .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")));
#ifdef Q_OS_LINUX
    // The program ignores the file-size limit's signal, so that a save past the limit fails with a
    // report instead of ending it.
    QVERIFY2((ignoredSignals(program.processId()) >> (SIGXFSZ - 1)) & 1, "SIGXFSZ is not ignored");
#endif

    // OK is the box's default button.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});

    // Now the program ends; a window that shows meanwhile is the main window, which must never show.
    QStringList shown;
    for (int i = 0; i < 300 && shown.isEmpty() && !program.waitForFinished(100); ++i)
        shown = visibleWindows(program.processId());
    QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("shown after the box: ") + describe(shown)));
    QVERIFY(program.state() == QProcess::NotRunning || program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

int main(int argc, char* argv[])
{
    auto server = std::make_unique<OwnXServer>();
    xServer = server.get();
    int code = 0;
    {
        // A core application is enough, since only the child process opens windows. The inner
        // block destroys it and the test before the server they use goes away.
        QCoreApplication application(argc, argv);
        TestProgramStart test;
        code = QTest::qExec(&test, argc, argv);
    }
    server.reset();
    return code;
}

#include "tst_programstart.moc"
