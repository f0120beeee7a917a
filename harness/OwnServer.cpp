// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/OwnServer.h"

#include <QByteArray>

#include <QStandardPaths>

OwnServer::OwnServer(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        m_problem = program + QStringLiteral(" is not installed");
        return;
    }
    m_process.start(path, arguments);
    QByteArray output;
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
    m_process.waitForFinished();
}
