#include "support/OwnXServer.h"

#include <QStandardPaths>

OwnXServer::OwnXServer()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_problem = QStringLiteral("Xvfb is not installed");
        return;
    }
    m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("640x480x24")});
    while (m_process.waitForReadyRead(30000)) {
        m_output += m_process.readAllStandardOutput();
        if (m_output.endsWith('\n')) {
            m_display = QStringLiteral(":") + QString::fromLatin1(m_output.trimmed());
            return;
        }
    }
    m_problem =
        QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
}

OwnXServer::~OwnXServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished();
}
