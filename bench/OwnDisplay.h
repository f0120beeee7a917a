#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// An Xvfb of the bench's own on the first free display, for the runs on a real X platform.
class OwnDisplay {
public:
    OwnDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24")});
        QByteArray output;
        while (m_process.waitForReadyRead(30000)) {
            output += m_process.readAllStandardOutput();
            if (output.endsWith('\n')) {
                m_display = QStringLiteral(":") + QString::fromLatin1(output.trimmed());
                return;
            }
        }
    }
    ~OwnDisplay()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // ":N", or empty when Xvfb is missing or did not start.
    const QString& display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};
