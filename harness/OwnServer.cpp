// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/OwnServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

// Runs a program and blocks until its output ends in a newline, recording either that output or a
// problem text. A missing program or runtime folder returns before anything is started, and the
// destructor then finds no process to end.
OwnServer::OwnServer(const QString& program, const QStringList& arguments)
    : m_runtime(QDir::tempPath() + QStringLiteral("/lumenquill-runtime-XXXXXX"))
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        m_problem = program + QStringLiteral(" is not installed");
        return;
    }
    if (!m_runtime.isValid() ||
        !QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_problem = program + QStringLiteral(" has no runtime folder: ") + m_runtime.errorString();
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_process.setProcessEnvironment(environment);
    m_process.start(path, arguments);
    QByteArray output;
    // The line may arrive in pieces, so output gathers until a newline ends it. The 30 s limit
    // applies to each wait, not to the whole start.
    while (m_process.waitForReadyRead(30000)) {
        output += m_process.readAllStandardOutput();
        if (output.endsWith('\n')) {
            m_readyLine = QString::fromLocal8Bit(output.trimmed());
            return;
        }
    }
    m_problem = program + QStringLiteral(" did not start: ") +
                QString::fromLocal8Bit(m_process.readAllStandardError());
}

OwnServer::~OwnServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    // Lets a kill take effect before the members go and the runtime folder is removed.
    m_process.waitForFinished();
}
