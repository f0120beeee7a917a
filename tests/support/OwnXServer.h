#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// An X server of the test's own, on the first free display (Xvfb picks it and reports it when ready),
// stopped when the object goes. problem() says why there is none.
class OwnXServer {
public:
    OwnXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_problem = QStringLiteral("Xvfb is not installed");
            return;
        }
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1024x768x24")});
        QByteArray output;
        while (m_process.waitForReadyRead(30000)) {
            output += m_process.readAllStandardOutput();
            if (output.endsWith('\n')) {
                m_display = QStringLiteral(":") + QString::fromLatin1(output.trimmed());
                return;
            }
        }
        m_problem =
            QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
    }
    ~OwnXServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    const QString& display() const { return m_display; }
    const QString& problem() const { return m_problem; }

private:
    QProcess m_process;
    QString m_display;
    QString m_problem;
};
