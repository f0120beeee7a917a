// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/ProcessRun.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

// Runs a program under a local event loop that the program's end, a process error or a timer can
// quit. The shorter overload hands this process's environment to the other, which does the work.
// After the loop, the process state decides between killing the program and collecting its
// results.
ProcessRun runWhileAnswering(const QString& program, const QStringList& arguments, int timeoutMs)
{
    return runWhileAnswering(program, arguments, QProcessEnvironment::systemEnvironment(), timeoutMs);
}

ProcessRun runWhileAnswering(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    process.start(program, arguments);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        // A default result has ended false and exitCode -1; output written before the kill is
        // dropped.
        return {};
    }
    ProcessRun run;
    run.ended = true;
    // A crash leaves exitCode at -1.
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}
